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
#include "tools/pack/StructureParser.h"
#include "tools/pack/StructurePrinter.h"

namespace savepane::pack {
namespace {

std::string pictureExtension(const std::vector<std::uint8_t>& d) {
  return std::string(pictureFileExtension(pictureFormatOf(d)));
}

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

int runDump(const std::vector<std::string>& allArgs, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args = allArgs;
  const bool structure = takeSwitch(args, "--toml");
  int status = kOk;
  auto a = commandArguments("dump", args, {"-o"}, 1, out, err, status);
  if (!a) return status;
  const std::filesystem::path editorPath = pathFromUtf8(a->operands[0]);
  const std::string* outText = a->option("-o");
  const std::optional<std::filesystem::path> outPath =
      outText ? std::optional(pathFromUtf8(*outText)) : std::nullopt;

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

  const std::filesystem::path folder =
      outPath && outPath->has_parent_path() ? outPath->parent_path() : std::filesystem::path(".");
  const std::string stem = pathToUtf8(outPath ? outPath->stem() : editorPath.filename());
  std::vector<std::string> pictureFiles(description->entries.size());
  std::map<std::string, const std::vector<std::uint8_t>*> pictures;
  std::string iconFile;
  for (std::size_t i = 0; i < description->entries.size(); ++i) {
    const BagEntry& e = description->entries[i];
    const Picture* p = e.value.pictureValue();
    if (!p || p->data.empty()) continue;
    // The structure form holds the icon alone; any other picture it refuses.
    const bool icon = e.name == u"formico";
    if (structure && !icon) continue;
    const std::string base = stem + "-" + safeFilePart(e.name);
    const std::string ext = pictureExtension(p->data);
    std::string name = base + ext;
    for (int n = 2; pictures.count(name); ++n) name = base + "-" + std::to_string(n) + ext;
    pictureFiles[i] = name;
    pictures[name] = &p->data;
    if (icon) iconFile = name;
  }
  const PictureLoader fromMemory = [&](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    auto it = pictures.find(name);
    if (it == pictures.end()) return std::nullopt;
    return *it->second;
  };
  std::string text;
  if (structure) {
    auto printed = printStructure(*description, iconFile);
    if (auto* refused = std::get_if<StructureRefusal>(&printed)) {
      err << "savepane-pack dump: " << pathToUtf8(editorPath) << ": no structure file says this editor: "
          << refused->reason << "; 'dump' without --toml writes it exactly\n";
      return kFailed;
    }
    text = std::get<std::string>(printed);
    // Built again, the structure file must give the same window reading and
    // writing the same bytes; the payload itself differs (other slot order).
    auto rebuilt = parseStructure(text, "(dump)", fromMemory);
    const std::string why = std::holds_alternative<ParseError>(rebuilt) ? std::get<ParseError>(rebuilt).message
                            : editorBehaviour(std::get<Description>(rebuilt)) != editorBehaviour(*description)
                                ? "built again, it would not be the same editor"
                                : "";
    if (!why.empty()) {
      err << "savepane-pack dump: " << pathToUtf8(editorPath) << ": no structure file says this editor (" << why
          << "); 'dump' without --toml writes it exactly\n";
      return kFailed;
    }
  } else {
    text = printDescription(*description, pictureFiles);
    // The promise of dump is that build gives back the same payload; check it
    // here rather than let an author find out later.
    auto reparsed = parseDescription(text, "(dump)", fromMemory);
    if (!std::holds_alternative<Description>(reparsed) || encodePayload(std::get<Description>(reparsed)) != *payload) {
      err << "savepane-pack dump: " << pathToUtf8(editorPath)
          << ": this payload cannot be written as a description without loss; 'port' moves it unchanged\n";
      return kFailed;
    }
  }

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
