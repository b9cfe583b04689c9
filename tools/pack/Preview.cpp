/*
 * Draws an editor's window without a display and stores the picture as a PNG file. runPreview
 * loads the source, encodes its description into a payload and puts that into a temporary file,
 * from which the window loads it. Qt is started only after this has worked; the window is then
 * shown, given a save file if one was named, and grabbed as an image. The command row at
 * previewCommand is what a caller lends to runPack to offer this command.
 */
#include "tools/pack/Preview.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include "app/AppSetup.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/qt/QtAccess.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/Source.h"
#include "window/MainWindow.h"

namespace savepane::pack {
namespace {

// The window reads its payload from a file, as a running editor does; a
// description gets a stand-in editor in a scratch folder for that.
class ScratchEditor {
 public:
  bool create(const std::vector<std::uint8_t>& payload, std::string& error) {
    std::string templ = (std::filesystem::temp_directory_path() / "savepane-preview-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, so templ holds the real name
    // afterwards and two previews running at once get separate folders.
    if (!::mkdtemp(templ.data())) {
      error = "cannot create a scratch folder";
      return false;
    }
    // Set only when the folder exists: the destructor takes an empty folder_ to mean that there is
    // nothing to delete.
    folder_ = templ;
    path_ = folder_ / "editor";
    const std::vector<std::uint8_t> image{0};
    return writeFileAtomically(path_, appendPayload(image, payload), 0644, error);
  }
  ~ScratchEditor() {
    // With an error code a failed removal is ignored instead of thrown; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path folder_, path_;
};

// The window as preview draws it: a refused save file is reported on the
// command line, not in a message box nobody can close.
class PreviewWindow : public MainWindow {
 public:
  // Keeps the reason for runPreview, which looks at refusal right after openFile.
  void fileRefused(const NativePath&, const std::u16string& reason) override { refusal = reason; }
  std::optional<std::u16string> refusal;
};

// Qt's own diagnostics (fonts, platform plugins) mean nothing to an author.
void dropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

const Command& previewCommand() {
  static const Command c{"preview", "render the editor's window into a PNG (no display needed)",
                         "Usage: savepane-pack preview EDITOR|DESCRIPTION -o PNG [--save FILE]\n"
                         "Builds the window of EDITOR or DESCRIPTION (a structure file, .toml, or an\n"
                         "exact one) offscreen, as the editor shows it\n"
                         "when started, and writes a picture of it to PNG. With --save the window shows\n"
                         "FILE opened, as after the OPEN button; a file the editor would refuse fails.\n",
                         runPreview};
  return c;
}

// The PNG is written last, so a failure in an earlier step leaves an older picture at that path as
// it was.
int runPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("preview", args, {"-o", "--save"}, 1, out, err, status);
  if (!a) return status;
  if (!a->option("-o")) {
    err << "savepane-pack preview: -o PNG is required\n" << previewCommand().usage;
    return kUsage;
  }
  if (const auto clash = outputOverInput(*a->option("-o"), {{a->operands[0], "the editor or description"}})) {
    err << "savepane-pack preview: " << *clash << "\n";
    return kFailed;
  }
  std::string error;
  const auto source = loadSource(a->operands[0], error);
  if (!source) {
    err << "savepane-pack preview: " << error << "\n";
    return kFailed;
  }
  ScratchEditor scratch;
  if (!scratch.create(encodePayload(source->description), error)) {
    err << "savepane-pack preview: " << error << "\n";
    return kFailed;
  }

  // Always offscreen: the point is a picture without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Like the platform setting, this has to come before QApplication, whose constructor loads the
  // platform plugin and can already print messages.
  qInstallMessageHandler(dropQtMessages);
  // QApplication refers to argc and argv for as long as it lives and does not copy them, so they
  // are kept in static storage.
  static int argc = 1;
  static char name[] = "savepane-pack";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  setUpApplication(app);
  QImage image;
  {
    // The block ends the window's life before the picture is encoded; image holds its own pixels
    // and stays valid.
    PreviewWindow window;
    window.load(scratch.path());
    window.show();
    // Handles the waiting show and layout events, so that the window is laid out before it is used
    // or grabbed.
    QApplication::processEvents();
    if (const std::string* save = a->option("--save")) {
      if (!std::filesystem::is_regular_file(*save)) {
        err << "savepane-pack preview: " << *save << ": no such file\n";
        return kFailed;
      }
      window.openFile(NativePath::fromUtf8(*save));
      if (window.refusal) {
        err << "savepane-pack preview: " << *save << ": " << toUtf8(*window.refusal) << "\n";
        return kFailed;
      }
      QApplication::processEvents();
    }
    image = qt::widget(window)->grab().toImage();
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded in memory first, so the output path is not touched unless the PNG is
  // complete.
  if (image.isNull() || !image.save(&buffer, "PNG")) {
    err << "savepane-pack preview: the window could not be rendered\n";
    return kFailed;
  }
  if (!writeFileAtomically(*a->option("-o"), std::vector<std::uint8_t>(png.begin(), png.end()), 0644, error)) {
    err << "savepane-pack preview: " << error << "\n";
    return kFailed;
  }
  out << a->option("-o")->c_str() << ": " << image.width() << " x " << image.height() << " pixels\n";
  return kOk;
}

}  // namespace savepane::pack
