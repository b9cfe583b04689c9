#include "app/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>

#include <filesystem>

#include "app/QtTranslations.h"
#include "runtime/core/Messages.h"

namespace savepane {

void setUpApplication(QApplication& app) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }
  // Song-style faces (宋体 and its Latin name) go to the installed Song face;
  // the sans face stands behind it for glyphs it lacks.
  const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                         QStringLiteral("WenQuanYi Micro Hei")};
  QFont::insertSubstitutions(QStringLiteral("\u5B8B\u4F53"), song);
  QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
  QFont::insertSubstitutions(QStringLiteral("NSimSun"), song);
  QFont base(QStringLiteral("WenQuanYi Micro Hei"));
  base.setPointSizeF(9);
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
  if (argc > 1 && argv[1] && argv[1][0]) args.saveFile = std::string(argv[1]);
  args.qtArgv = {name, nullptr};
  return args;
}

}  // namespace savepane
