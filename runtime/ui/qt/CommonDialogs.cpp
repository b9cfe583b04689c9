/*
 * Runs the platform's common dialogs on Qt's own widgets, with the caller's records as input and
 * output. Each record dialog checks its record, sets up a modal Qt dialog from it, and writes
 * results back only after the user accepts; 0 means cancelled or failed. The folder chooser
 * instead returns a number that stands for the chosen path in itemLists, which
 * SHGetPathFromIDListA looks up and ILFree removes. GiveBackActivation is shared by the dialogs
 * and returns activation to the owner window on every way out.
 */
#include "runtime/ui/CommonDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/Messages.h"
#include "runtime/core/RawValue.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/common/DialogRecords.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {
namespace {

using namespace dialog_records;

QString textOf(const char* text) { return text ? QString::fromUtf8(text) : QString(); }
bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Qt reads "*.*" as "names with a dot"; the filter means every file.
QString qtPatterns(const QString& patterns) {
  // Semicolons become the spaces Qt expects: "*.txt; *.*" turns into "*.txt *". A list with no
  // usable pattern matches every file.
  QStringList out;
  for (QString p : patterns.split(u';', Qt::SkipEmptyParts)) {
    p = p.trimmed();
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    if (!p.isEmpty()) out << p;
  }
  return out.isEmpty() ? QStringLiteral("*") : out.join(u' ');
}

// The record's filter is a list of NUL-terminated texts ending with an empty
// one: description, pattern, description, pattern, ...
QStringList nameFilters(const char* list) {
  QStringList filters;
  if (!list) return filters;
  std::vector<QString> texts;
  // Each step skips one text and its NUL, so the walk ends only at an empty text; a list without
  // that second closing NUL would be read past its end.
  for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) texts.push_back(QString::fromUtf8(p));
  // Texts are taken in pairs, and a last description without a pattern is dropped.
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    const QString& description = texts[i];
    const QString patterns = qtPatterns(texts[i + 1]);
    // A description that already shows its patterns is not given them twice.
    const bool shown = description.endsWith(u'(' + texts[i + 1] + u')') ||
                       description.endsWith(u'(' + patterns + u')');
    // "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)", as Qt takes the patterns from the
    // parentheses.
    filters << (shown ? description : description + QStringLiteral(" (") + patterns + u')');
  }
  return filters;
}

// As a closing modal dialog hands activation back to its owner before the
// call returns, the next dialog finds its owner active again. Declared before
// the dialog, so that it acts once the dialog is gone.
class GiveBackActivation {
 public:
  explicit GiveBackActivation(std::int32_t owner) : owner_(owner) {}
  ~GiveBackActivation() {
    // The owner is looked up again by handle, not kept as a pointer, because it may have been
    // destroyed while the dialog's event loop ran.
    QWidget* owner = qt::widgetOfHandle(owner_);
    if (!owner || !owner->isVisible()) return;
    owner->window()->activateWindow();
    // Activation arrives as a window-system event; let it land now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  GiveBackActivation(const GiveBackActivation&) = delete;
  GiveBackActivation& operator=(const GiveBackActivation&) = delete;

 private:
  std::int32_t owner_;
};

std::int32_t runFileDialog(OPENFILENAMEA* r, bool save) {
  if (!fileRecordUsable(r)) return 0;
  const bool multi = (r->Flags & OFN_ALLOWMULTISELECT) != 0;

  GiveBackActivation activation(r->hwndOwner);
  QFileDialog dlg(qt::widgetOfHandle(r->hwndOwner));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    dlg.setFileMode(QFileDialog::AnyFile);
  else if (multi)
    dlg.setFileMode(QFileDialog::ExistingFiles);
  else
    dlg.setFileMode((r->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (save && !(r->Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  dlg.setWindowTitle(r->lpstrTitle ? textOf(r->lpstrTitle)
                                   : (save ? QStringLiteral("Save As") : QStringLiteral("Open")));

  const QStringList filters = nameFilters(r->lpstrFilter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // The record counts filters from 1; 0 or a number past the end selects the first.
    const int index = (r->nFilterIndex >= 1 && r->nFilterIndex <= filters.size()) ? r->nFilterIndex : 1;
    dlg.selectNameFilter(filters[index - 1]);
  }
  if (!isEmpty(r->lpstrInitialDir)) dlg.setDirectory(textOf(r->lpstrInitialDir));
  if (!isEmpty(r->lpstrDefExt)) {
    QString ext = textOf(r->lpstrDefExt);
    while (ext.startsWith(u'.')) ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
  }
  // Whatever the buffer holds before its first NUL is offered as the name.
  const QString offered = QString::fromUtf8(r->lpstrFile, static_cast<qsizetype>(strnlen(r->lpstrFile, r->nMaxFile)));
  if (!offered.isEmpty()) dlg.selectFile(offered);

  if (dlg.exec() != QDialog::Accepted) return 0;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return 0;

  // Several files come as folder, NUL, each name, NUL, and a closing NUL.
  std::string content;
  std::string name;
  std::size_t nameOffset = 0;
  if (multi && files.size() > 1) {
    const std::string folder = QFileInfo(files.front()).absolutePath().toStdString();
    content = folder;
    content.push_back('\0');
    // For b.txt and c.txt in /home/a the content is "/home/a", NUL, "b.txt", NUL, "c.txt", NUL,
    // and the offset is 8, where the first name starts. putText adds the closing NUL.
    nameOffset = content.size();
    for (const QString& f : files) {
      content += QFileInfo(f).fileName().toStdString();
      content.push_back('\0');
    }
    name = QFileInfo(files.front()).fileName().toStdString();
  } else {
    content = QDir::cleanPath(files.front()).toStdString();
    const std::size_t slash = content.rfind('/');
    nameOffset = slash == std::string::npos ? 0 : slash + 1;
    name = content.substr(nameOffset);
    // A caller that allows several files reads up to a double NUL, so a single path gets one as
    // well: this NUL and the one from putText.
    if (multi) content.push_back('\0');
  }
  // A choice that does not fit the buffer is a failure, not a cut path.
  if (!putText(r->lpstrFile, bufferSize(r->nMaxFile), content)) return 0;

  const std::size_t dot = name.rfind('.');
  r->nFileOffset = static_cast<std::int16_t>(nameOffset);
  // Points just past the last dot: in "/tmp/a.txt" the name starts at 5, its dot is at 1 within
  // the name, and the extension is at 7. 0 means there is no dot.
  r->nFileExtension = static_cast<std::int16_t>(dot == std::string::npos ? 0 : nameOffset + dot + 1);
  // The title is a convenience: one that does not fit leaves its buffer alone and the call still
  // succeeds.
  if (r->lpstrFileTitle) putText(r->lpstrFileTitle, bufferSize(r->nMaxFileTitle), name);
  if (!filters.isEmpty()) {
    const int chosen = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
    if (chosen >= 0) r->nFilterIndex = chosen + 1;
  }
  return 1;
}


double dotsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Chosen folder paths by the number handed to the caller. An entry stays until ILFree, so a caller
// that skips it keeps the path in memory.
std::map<std::int32_t, std::string>& itemLists() {
  static std::map<std::int32_t, std::string> lists;
  return lists;
}

}  // namespace

std::int32_t GetOpenFileNameA(OPENFILENAMEA* record) { return runFileDialog(record, false); }
std::int32_t GetSaveFileNameA(OPENFILENAMEA* record) { return runFileDialog(record, true); }

std::int32_t ChooseColorA(CHOOSECOLORA* r) {
  if (!colorRecordUsable(r)) return 0;
  GiveBackActivation activation(r->hwndOwner);
  QColorDialog dlg(qt::widgetOfHandle(r->hwndOwner));
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  // Qt keeps one set of custom colours for the process; the record's table
  // is what this dialog offers.
  if (r->lpCustColors)
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
      QColorDialog::setCustomColor(i, qt::qColorFromRgb(r->lpCustColors[i]));
  dlg.setCurrentColor((r->Flags & CC_RGBINIT) ? qt::qColorFromRgb(r->rgbResult) : QColor(Qt::black));
  if (dlg.exec() != QDialog::Accepted) return 0;
  if (r->lpCustColors)
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
      r->lpCustColors[i] = qt::rgbFromQColor(QColorDialog::customColor(i));
  // The result and the caller's colour table are touched only past the accept check, so cancelling
  // leaves the record as it was.
  r->rgbResult = qt::rgbFromQColor(dlg.selectedColor());
  return 1;
}

std::int32_t ChooseFontA(CHOOSEFONTA* r) {
  if (!fontRecordUsable(r)) return 0;
  LOGFONTA& lf = *r->lpLogFont;
  GiveBackActivation activation(r->hwndOwner);
  QFontDialog dlg(qt::widgetOfHandle(r->hwndOwner));
  dlg.setOption(QFontDialog::DontUseNativeDialog);
  if (r->Flags & CF_FIXEDPITCHONLY) dlg.setOption(QFontDialog::MonospacedFonts);
  if (r->Flags & CF_SCALABLEONLY) dlg.setOption(QFontDialog::ScalableFonts);
  if (r->Flags & CF_INITTOLOGFONTSTRUCT) {
    // A name that fills the whole field has no NUL, so its length is bounded by the field's size.
    QFont start(QString::fromUtf8(lf.lfFaceName.data(), static_cast<qsizetype>(strnlen(lf.lfFaceName.data(), lf.lfFaceName.size()))));
    // The last dialog's point size is exact; the height is rounded to pixels.
    if (r->iPointSize > 0)
      start.setPointSizeF(r->iPointSize / 10.0);
    else if (lf.lfHeight != 0)
      start.setPointSizeF(std::abs(lf.lfHeight) * 72.0 / dotsPerInch());
    // A weight of 0 means no preference and keeps the font's own; others are held between 100 and
    // 900.
    if (lf.lfWeight > 0) start.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
    start.setItalic(lf.lfItalic != 0);
    start.setUnderline(lf.lfUnderline != 0);
    start.setStrikeOut(lf.lfStrikeOut != 0);
    dlg.setCurrentFont(start);
  }
  if (dlg.exec() != QDialog::Accepted) return 0;

  const QFont chosen = dlg.selectedFont();
  // A font sized in pixels reports no positive point size, so its points are worked out from the
  // pixels.
  const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / dotsPerInch();
  // Clears what the caller passed in, so that no old value survives in a field not set below. The
  // start font has to be read before this.
  lf = LOGFONTA{};
  // Negative by the platform's convention, meaning character height without internal leading: 12
  // points at 96 dots per inch give -16.
  lf.lfHeight = -static_cast<std::int32_t>(std::lround(points * dotsPerInch() / 72.0));
  lf.lfWeight = chosen.weight();
  lf.lfItalic = chosen.italic() ? 1 : 0;
  lf.lfUnderline = chosen.underline() ? 1 : 0;
  lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
  lf.lfCharSet = static_cast<std::uint8_t>(PersistedFont::kDefaultCharset);
  // The platform's pitch values: 1 is fixed, 2 is variable.
  lf.lfPitchAndFamily = chosen.fixedPitch() ? 1 : 2;
  putFaceName(lf.lfFaceName, chosen.family().toStdString());
  // Tenths of a point, so 10.5 is stored as 105 and can be offered exactly the next time.
  r->iPointSize = static_cast<std::int32_t>(std::lround(points * 10.0));
  r->nFontType = static_cast<std::int16_t>(SCREEN_FONTTYPE | (chosen.bold() ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                           (chosen.italic() ? ITALIC_FONTTYPE : 0));
  // Qt's font dialog has no colour choice: the colour offered is the result.
  return 1;
}

// The folder chooser's title when the caller gives none.
constexpr Message kBrowseForFolder{u"Browse for Folder", u"浏览文件夹"};

std::int32_t SHBrowseForFolder(BROWSEINFOA* r) {
  if (!r) return 0;
  GiveBackActivation activation(r->hwndOwner);
  QFileDialog dlg(qt::widgetOfHandle(r->hwndOwner));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  const std::u16string_view untitled = localized(kBrowseForFolder);
  dlg.setWindowTitle(r->lpszTitle ? textOf(r->lpszTitle)
                                  : QString::fromUtf16(untitled.data(), static_cast<qsizetype>(untitled.size())));
  dlg.setDirectory(QDir::homePath());
  if (dlg.exec() != QDialog::Accepted) return 0;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return 0;
  const QString path = QDir::cleanPath(chosen.front());
  if (r->pszDisplayName) {
    const QString name = QFileInfo(path).fileName();
    // The root folder has no name of its own, so its path is shown instead.
    putText(r->pszDisplayName, kMaxPath, (name.isEmpty() ? path : name).toStdString());
  }
  static std::int32_t last = 0;
  // Counting starts at 1 because 0 means no choice, and a freed number is not handed out again by
  // this counter.
  const std::int32_t id = ++last;
  itemLists()[id] = path.toStdString();
  return id;
}

std::int32_t SHGetPathFromIDListA(std::int32_t itemList, char* path) {
  if (!path) return 0;
  // Emptied first, so that an unknown number or a path too long for the buffer leaves an empty
  // text, not old contents.
  path[0] = '\0';
  auto found = itemLists().find(itemList);
  if (found == itemLists().end()) return 0;
  return putText(path, kMaxPath, found->second) ? 1 : 0;
}

// 0 or a number already freed is simply not found, and nothing happens.
void ILFree(std::int32_t itemList) { itemLists().erase(itemList); }

std::int32_t ShellAboutA(std::int32_t hWnd, const char* szApp, const char* szOtherStuff, std::int32_t /*hIcon*/) {
  const QString app = textOf(szApp);
  // "Editor#Version 2" gives the title "About Editor" and the first line "Version 2"; without a
  // '#' the whole text serves as both.
  const qsizetype hash = app.indexOf(u'#');
  const QString title = hash < 0 ? app : app.left(hash);
  const QString firstLine = hash < 0 ? app : app.mid(hash + 1);

  GiveBackActivation activation(hWnd);
  QMessageBox box(qt::widgetOfHandle(hWnd));
  box.setWindowTitle(QStringLiteral("About ") + title);
  box.setText(firstLine);
  box.setInformativeText(textOf(szOtherStuff));
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull())
    box.setIconPixmap(icon.pixmap(48, 48));
  else
    box.setIcon(QMessageBox::Information);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return 1;
}

}  // namespace savepane
