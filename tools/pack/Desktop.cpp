/*
 * Gives a built editor a freedesktop menu entry, with PNG icons made from the picture in its
 * payload. runDesktop loads the editor, reads caption and icon from its description, and derives
 * one id from the file name for both the entry and the icon files. largestImage picks the source
 * picture and pngOf fits it to one size at a time. The icons are written before the entry, so a
 * failure among them ends the run before an entry can name them.
 */
#include "tools/pack/Desktop.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdlib>

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/Source.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {
namespace {

// Keep these ascending: runDesktop takes the last file it writes as the largest one when the entry
// names its icon by path.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A string value: control characters would break the line, and the format's
// own escapes are backslash sequences.
std::string entryString(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Without the cast a signed char would make UTF-8 bytes negative, so they would pass for
    // control characters and turn into spaces.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (u < 0x20 || u == 0x7F)
      out += ' ';
    else
      out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Text of nothing but spaces and control characters is empty by now, which runDesktop relies on
  // to fall back to the file name.
  std::size_t lead = 0;
  while (lead < out.size() && out[lead] == ' ') ++lead;
  return out.substr(lead);
}

// A desktop file id: letters, digits, '-' and '_'.
std::string entryId(const std::filesystem::path& editor) {
  std::string id = "savepane-";
  for (char c : editor.filename().string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // Bytes are replaced one for one, so "My Editor.x" gives "savepane-My-Editor-x" and a two-byte
    // UTF-8 letter gives two dashes.
    id += plain ? c : '-';
  }
  return id;
}

std::filesystem::path dataHome() {
  // A relative or empty XDG_DATA_HOME is passed over, since the base directory standard accepts
  // absolute paths only.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "") / ".local" / "share";
}

// The largest picture in the icon data (an icon file holds several).
QImage largestImage(const std::vector<std::uint8_t>& data) {
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  // The buffer only points at bytes, and the reader at the buffer, so the three must stay in this
  // order and scope.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage best;
  for (int i = 0, n = std::max(1, reader.imageCount()); i < n; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage img = reader.read();
    // A null image measures 0 by 0, so the first readable picture beats it; among equal areas the
    // earlier one stays.
    if (!img.isNull() && img.width() * img.height() > best.width() * best.height()) best = img;
  }
  return best;
}

// Scales to fit and centres the result on a transparent square: a 32x16 picture at size 48 becomes
// 48x24 and starts at row (48 - 24) / 2 = 12. Nullopt means PNG encoding failed.
std::optional<std::vector<std::uint8_t>> pngOf(const QImage& source, int size) {
  // Pixel-art icons stay crisp when enlarged; reductions are smoothed.
  const bool enlarge = size > std::max(source.width(), source.height());
  const QImage img = source.convertToFormat(QImage::Format_ARGB32)
                         .scaled(size, size, Qt::KeepAspectRatio, enlarge ? Qt::FastTransformation : Qt::SmoothTransformation);
  QImage square(size, size, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, and the copy below leaves the margins untouched.
  square.fill(Qt::transparent);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      square.setPixel(x + (size - img.width()) / 2, y + (size - img.height()) / 2, img.pixel(x, y));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!square.save(&buffer, "PNG")) return std::nullopt;
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

}  // namespace

std::string desktopExec(const std::string& program) {
  // Reserved characters make the program a quoted argument, inside which ",
  // `, $ and \ take a backslash; '%' is always doubled.
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quote = program.find_first_of(reserved) != std::string::npos;
  std::string arg;
  for (char c : program) {
    if (c == '%') {
      arg += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
    arg += c;
  }
  if (quote) arg = "\"" + arg + "\"";
  // The whole value is a string, whose own escape for a backslash applies on top.
  std::string value;
  // For /opt/a$b the argument is "/opt/a\$b" with its quotes, and the value holds "/opt/a\\$b"; a
  // backslash in the program ends up as four.
  for (char c : arg) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // Field codes are not allowed inside a quoted argument, so %f stays outside the closing quote.
  return value + " %f";
}

const Command& desktopCommand() {
  static const Command c{
      "desktop", "put a finished editor on the desktop menu, with its icon",
      "Usage: savepane-pack desktop EDITOR [-o FOLDER]\n"
      "Writes a desktop entry for EDITOR: named by the editor's caption, starting\n"
      "EDITOR with the chosen file, and showing the editor's own icon, taken from its\n"
      "payload and written as PNG files in the hicolor sizes. Without -o the entry\n"
      "goes to ~/.local/share/applications and the icons to ~/.local/share/icons/hicolor\n"
      "(under $XDG_DATA_HOME when that is set), where the desktop menu finds them. With\n"
      "-o the entry goes to FOLDER, the icons to FOLDER/icons/hicolor, and the entry\n"
      "names its icon by path. An editor without an icon gets an entry without one.\n"
      "A description (.toml or .spd) is refused: the entry starts a program, so build\n"
      "the editor first.\n",
      runDesktop};
  return c;
}

int runDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("desktop", args, {"-o"}, 1, out, err, status);
  if (!a) return status;
  std::string error;
  const std::filesystem::path editorArg = a->operands[0];
  const auto source = loadSource(editorArg, error);
  if (!source) {
    err << "savepane-pack desktop: " << error << "\n";
    return kFailed;
  }
  if (!source->fromEditor) {
    err << "savepane-pack desktop: " << editorArg.string()
        << ": not a finished editor; build one first with 'savepane-pack build'\n";
    return kFailed;
  }
  std::error_code ec;
  // The entry may be started from any working directory, so it needs an absolute path. Links are
  // resolved too, so the id comes from the target's name rather than the link's.
  const std::filesystem::path editor = std::filesystem::canonical(editorArg, ec);
  if (ec) {
    err << "savepane-pack desktop: " << editorArg.string() << ": " << ec.message() << "\n";
    return kFailed;
  }
  const bool folderGiven = a->option("-o") != nullptr;
  const std::filesystem::path entryFolder =
      folderGiven ? std::filesystem::absolute(*a->option("-o")) : dataHome() / "applications";
  const std::filesystem::path iconRoot = folderGiven ? entryFolder / "icons" / "hicolor" : dataHome() / "icons" / "hicolor";
  const std::string id = entryId(editor);
  const EditorDescription d = buildEditorDescription(toBag(source->description));

  // Image decoding finds its format plug-ins through the application object.
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) {
    // QCoreApplication keeps a reference to argc and the argv pointer, so they must outlive it. A
    // process may have one such object, hence the check above.
    static int argc = 1;
    static char name[] = "savepane-pack";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  std::string iconKey;
  if (!d.window.icon.data.empty()) {
    const QImage icon = largestImage(d.window.icon.data);
    if (icon.isNull()) {
      err << "savepane-pack desktop: warning: the editor's icon cannot be read; the entry has none\n";
    } else {
      std::filesystem::path largest;
      for (int size : kIconSizes) {
        const auto png = pngOf(icon, size);
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = iconRoot / dims / "apps" / (id + ".png");
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!png || ec || !writeFileAtomically(file, *png, 0644, error)) {
          err << "savepane-pack desktop: " << (png ? (ec ? file.string() + ": " + ec.message() : error) : "cannot encode the icon")
              << "\n";
          return kFailed;
        }
        largest = file;
      }
      // Under the data folder the bare id lets the desktop pick a size from the theme; a folder
      // given with -o need not be searched that way, so the path goes in.
      iconKey = folderGiven ? largest.string() : id;
    }
  }

  std::string name = entryString(toUtf8(d.window.caption));
  if (name.empty()) name = entryString(editor.filename().string());
  std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.4\nName=" + name +
                      "\nComment=A savepane save-file editor\nExec=" + desktopExec(editor.string()) + "\n";
  if (!iconKey.empty()) entry += "Icon=" + entryString(iconKey) + "\n";
  entry += "Terminal=false\nCategories=Utility;\n";
  std::filesystem::create_directories(entryFolder, ec);
  const std::filesystem::path entryFile = entryFolder / (id + ".desktop");
  if (ec || !writeFileAtomically(entryFile, std::vector<std::uint8_t>(entry.begin(), entry.end()), 0644, error)) {
    err << "savepane-pack desktop: " << (ec ? entryFolder.string() + ": " + ec.message() : error) << "\n";
    return kFailed;
  }
  out << entryFile.string() << "\n";
  return kOk;
}

}  // namespace savepane::pack
