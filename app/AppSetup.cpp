#include "app/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>

#include <filesystem>
#include <string_view>

#include "app/QtTranslations.h"
#include "runtime/core/Messages.h"
#include "runtime/ui/DesignValues.h"

namespace savepane {

void setUpApplication(QApplication& app) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }
  // The faces payloads name, mapped to the installed ones: Song and Ming
  // (serif) faces to the Song face, the others to the sans face; the sans
  // face stands behind both for glyphs they lack.
  const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                         QStringLiteral("WenQuanYi Micro Hei")};
  const QStringList sans{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
  const char16_t* const songFaces[] = {u"\u5B8B\u4F53", u"SimSun", u"NSimSun", u"\u65B0\u5B8B\u4F53",
                                       u"\u4EFF\u5B8B", u"\u6977\u4F53", u"\u7D30\u660E\u9AD4",
                                       u"\u65B0\u7D30\u660E\u9AD4", u"MingLiU", u"PMingLiU", u"\u6A19\u6977\u9AD4",
                                       u"\uFF2D\uFF33 \u660E\u671D", u"\uFF2D\uFF33 \uFF30\u660E\u671D",
                                       u"\uBC14\uD0D5", u"\uBC14\uD0D5\uCCB4", u"\uAD81\uC11C"};
  const char16_t* const sansFaces[] = {u"\u9ED1\u4F53", u"SimHei", u"\u5FAE\u8F6F\u96C5\u9ED1",
                                       u"Microsoft YaHei", u"\u5FAE\u8EDF\u6B63\u9ED1\u9AD4",
                                       u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF",
                                       u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", u"\u30E1\u30A4\u30EA\u30AA",
                                       u"\uAD74\uB9BC", u"\uAD74\uB9BC\uCCB4", u"\uB3CB\uC6C0",
                                       u"\uB3CB\uC6C0\uCCB4", u"\uB9D1\uC740 \uACE0\uB515"};
  for (const char16_t* face : songFaces) QFont::insertSubstitutions(QString::fromUtf16(face), song);
  for (const char16_t* face : sansFaces) QFont::insertSubstitutions(QString::fromUtf16(face), sans);
  QFont base(QStringLiteral("WenQuanYi Micro Hei"));
  base.setPointSizeF(kDefaultFontPoints);
  base.setStyleHint(QFont::SansSerif);
  QApplication::setFont(base);
  // Dialogs and messages speak the user's language where a translation exists.
  const QLocale locale = QLocale::system();
  installQtTranslations(app, locale);
  setMessageLanguage(languageOfLocale(locale.name().toStdString()));
}

}  // namespace savepane

namespace savepane {

StartupArguments readStartupArguments(int argc, char** argv) {
  static char fallbackName[] = "savepane";
  StartupArguments args;
  char* name = argc > 0 && argv[0] && argv[0][0] ? argv[0] : fallbackName;
  args.programName = std::filesystem::path(name).filename().string();
  if (argc > 1 && argv[1] && argv[1][0]) {
    // A save file of that very name is opened as ./--help.
    if (std::string_view(argv[1]) == "--help") args.help = true;
    else args.saveFile = NativePath::fromNative(argv[1]);
  }
  args.qtArgv = {name, nullptr};
  return args;
}

}  // namespace savepane
