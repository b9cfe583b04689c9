// dump: a finished editor's payload as a description, verified to build back
// to the same bytes before anything is written.
#include <map>
#include <set>

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PictureFormat.h"
#include "tools/pack/Commands.h"
#include "tools/pack/DescriptionParser.h"
#include "tools/pack/DescriptionPrinter.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/Source.h"

namespace savepane::pack {
namespace {

std::string pictureExtension(const std::vector<std::uint8_t>& d) {
  return std::string(pictureFileExtension(pictureFormatOf(d)));
}

// Maps each UTF-16 unit outside ASCII letters, digits, '-' and '_' to one underscore, so
// "Form1.Icon" gives "Form1_Icon" and a character stored as a surrogate pair gives two. Different
// names can therefore come out equal; runDump numbers those apart.
std::string safeFilePart(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                    c == u'_';
    out += ok ? static_cast<char>(c) : '_';
  }
  return out.empty() ? "picture" : out;
}

}  // namespace

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("dump", args, {"-o"}, 1, out, err, status);
  if (!a) return status;
  const std::filesystem::path editorPath = pathFromUtf8(a->operands[0]);
  const std::string* outText = a->option("-o");
  const std::optional<std::filesystem::path> outPath =
      outText ? std::optional(pathFromUtf8(*outText)) : std::nullopt;

  // Compared before the editor is loaded, so a refused command has read and written nothing.
  if (outPath)
    if (const auto clash = outputOverInput(*outPath, {{editorPath, "the editor"}})) {
      err << "savepane-pack dump: " << *clash << "\n";
      return kFailed;
    }
  std::string error;
  const auto payload = loadEditorPayload(editorPath, error);
  if (!payload) {
    err << "savepane-pack dump: " << error << "\n";
    return kFailed;
  }
  const auto description = decodePayload(*payload);
  if (!description) {
    err << "savepane-pack dump: " << pathToUtf8(editorPath)
        << ": the payload is not property-bag contents; 'port' still moves it unchanged\n";
    return kFailed;
  }

  // Pictures go beside the description: "-o out/app.txt" gives folder "out" and stem "app". A bare
  // "-o app.txt" has no parent path, so the folder is ".". Without -o the folder is also ".", and
  // the stem is the editor's whole file name, extension included.
  const std::filesystem::path folder =
      outPath && outPath->has_parent_path() ? outPath->parent_path() : std::filesystem::path(".");
  const std::string stem = pathToUtf8(outPath ? outPath->stem() : editorPath.filename());
  // Runs parallel to the entries; an empty string marks an entry that has no picture file.
  std::vector<std::string> pictureFiles(description->entries.size());
  // The map points into description's own picture data, so description must stay alive and
  // unchanged until the last picture is written.
  std::map<std::string, const std::vector<std::uint8_t>*> pictures;
  for (std::size_t i = 0; i < description->entries.size(); ++i) {
    const BagEntry& e = description->entries[i];
    const Picture* p = e.value.pictureValue();
    if (!p || p->data.empty()) continue;
    const std::string base = stem + "-" + safeFilePart(e.name);
    const std::string ext = pictureExtension(p->data);
    std::string name = base + ext;
    // The first taker keeps the plain name and later ones count from 2: "app-Icon.bmp", then
    // "app-Icon-2.bmp".
    for (int n = 2; pictures.count(name); ++n) name = base + "-" + std::to_string(n) + ext;
    pictureFiles[i] = name;
    pictures[name] = &p->data;
  }
  const std::string text = printDescription(*description, pictureFiles);

  // The promise of dump is that build gives back the same payload; check it
  // here rather than let an author find out later.
  const PictureLoader fromMemory = [&](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    auto it = pictures.find(name);
    if (it == pictures.end()) return std::nullopt;
    return *it->second;
  };
  // Pictures come from memory because none is on disk yet; a failed check thus leaves no files
  // behind.
  auto reparsed = parseDescription(text, "(dump)", fromMemory);
  // The alternative is tested first, as std::get would throw if the parse had failed. Comparing
  // encoded bytes rather than descriptions also catches a difference that only the encoding shows.
  if (!std::holds_alternative<Description>(reparsed) || encodePayload(std::get<Description>(reparsed)) != *payload) {
    err << "savepane-pack dump: " << pathToUtf8(editorPath)
        << ": this payload cannot be written as a description without loss; 'port' moves it unchanged\n";
    return kFailed;
  }

  // A separate pass before the first write: a clash on the last picture must not be found after
  // earlier ones were written.
  for (const auto& [name, data] : pictures)
    if (const auto clash = outputOverInput(folder / pathFromUtf8(name), {{editorPath, "the editor"}})) {
      err << "savepane-pack dump: " << *clash << "\n";
      return kFailed;
    }
  // Pictures first, so that a written description never names a missing file.
  for (const auto& [name, data] : pictures) {
    if (!writeFileAtomically(folder / pathFromUtf8(name), *data, 0644, error)) {
      err << "savepane-pack dump: " << error << "\n";
      return kFailed;
    }
  }
  // Only the text goes to the stream; the pictures have already been written as files. The
  // stream's state decides the result, so a failed write is reported through the status.
  if (!outPath) {
    out << text;
    return out ? kOk : kFailed;
  }
  if (!writeFileAtomically(*outPath, std::vector<std::uint8_t>(text.begin(), text.end()), 0644, error)) {
    err << "savepane-pack dump: " << error << "\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace savepane::pack
