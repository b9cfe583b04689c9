// dump: a finished editor's payload as a description, verified to build back
// to the same bytes before anything is written.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <span>

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PictureFormat.h"
#include "tools/pack/Commands.h"
#include "tools/pack/DescriptionParser.h"
#include "tools/pack/DescriptionPrinter.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/OutputFile.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/Source.h"
#include "tools/pack/StructureParser.h"
#include "tools/pack/StructurePrinter.h"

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

// A picture's file name stays far inside a folder's limit, with room for the
// temporary name made beside it and a "-2" that tells two apart.
constexpr std::size_t kMaxPictureName = 100;  // bytes, extension included

// The name's start and a hash of all of it, when it is too long: two cut
// names differ wherever the whole names do.
std::string cutName(const std::string& base, std::size_t room) {
  if (base.size() <= room) return base;
  std::uint32_t hash = 2166136261u;
  for (char c : base) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char tail[10];
  std::snprintf(tail, sizeof tail, "-%08x", hash);
  std::size_t keep = room - (sizeof tail - 1);
  while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;  // whole characters
  return base.substr(0, keep) + tail;
}

// Names that one file system tells apart and another may not: compared
// without regard to case.
std::string folded(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

using PictureBytes = std::map<std::string, const std::vector<std::uint8_t>*>;

// Whether the description encodes to the editor's payload, compared piece by
// piece with the payload where it lies; false with error set when the file
// cannot be read.
bool encodesToPayload(const Description& d, const PictureBytes& pictures, const EditorPayload& editor,
                      std::string& error) {
  std::uint64_t at = 0;
  std::vector<std::uint8_t> chunk;
  const BagSink compare = [&](std::span<const std::uint8_t> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const std::size_t n = std::min<std::size_t>(bytes.size() - done, 1 << 20);
      if (n > editor.place.size - at) return false;
      chunk.resize(n);
      if (!editor.file.readAt(editor.place.offset + at, chunk, error) ||
          !std::equal(chunk.begin(), chunk.end(), bytes.begin() + static_cast<std::ptrdiff_t>(done)))
        return false;
      at += n;
      done += n;
    }
    return true;
  };
  BagStreamedPictures streamed;
  streamed.size = [&](std::size_t entry) -> std::optional<std::uint32_t> {
    const auto it = d.pictureFiles.find(entry);
    if (it == d.pictureFiles.end()) return std::nullopt;
    return static_cast<std::uint32_t>(it->second.size);
  };
  streamed.write = [&](std::size_t entry) {
    const auto it = pictures.find(pathToUtf8(d.pictureFiles.at(entry).path));
    return it != pictures.end() && compare(*it->second);
  };
  return encodeBag(d.entries, compare, streamed) && compare(d.trailing) && at == editor.place.size;
}

// The exact form of the description, in text; true when build would give
// back the same payload. The promise of dump is that it does; check it here
// rather than let an author find out later. The pictures are named, not
// copied: as build does with picture files, the encoder is handed each one's
// bytes where it belongs.
bool dumpsToSamePayload(const Description& description, const std::vector<std::string>& pictureFiles,
                        const PictureBytes& pictures, const EditorPayload& editor, std::string& text,
                        std::string& error) {
  text = printDescription(description, pictureFiles);
  const PictureLoader byName = [&](const std::string& name) -> std::optional<PictureSource> {
    auto it = pictures.find(name);
    if (it == pictures.end()) return std::nullopt;
    return PictureSource{PictureFile{pathFromUtf8(name), it->second->size(), 0, 0}};
  };
  auto reparsed = parseDescription(text, "(dump)", byName);
  return std::holds_alternative<Description>(reparsed) &&
         encodesToPayload(std::get<Description>(reparsed), pictures, editor, error);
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
  const auto editor = openEditorPayload(editorPath, error);
  if (!editor) {
    err << "savepane-pack dump: " << error << "\n";
    return kFailed;
  }
  // Decoded where it lies, so the payload is held once, as the description.
  const auto description = decodePayload(editor->file, editor->place.offset, editor->place.size, error);
  if (!description) {
    if (!error.empty()) {
      err << "savepane-pack dump: " << error << "\n";
      return kFailed;
    }
    err << "savepane-pack dump: " << pathToUtf8(editorPath)
        << ": the payload is not property-bag contents; 'port' still moves it unchanged\n";
    return kFailed;
  }

  const std::filesystem::path folder =
      outPath && outPath->has_parent_path() ? outPath->parent_path() : std::filesystem::path(".");
  const std::string stem = pathToUtf8(outPath ? outPath->stem() : editorPath.filename());
  // Every name is decided before anything is written.
  std::vector<std::string> pictureFiles(description->entries.size());
  PictureBytes pictures;
  std::set<std::string> taken;
  std::string iconFile;
  for (std::size_t i = 0; i < description->entries.size(); ++i) {
    const BagEntry& e = description->entries[i];
    const Picture* p = e.value.pictureValue();
    if (!p || p->data.empty()) continue;
    // The structure form holds the icon alone; any other picture it refuses.
    const bool icon = e.name == u"formico";
    if (structure && !icon) continue;
    const std::string ext = pictureExtension(p->data);
    const std::string base = cutName(stem + "-" + safeFilePart(e.name), kMaxPictureName - ext.size() - 4);
    std::string name = base + ext;
    for (int n = 2; taken.count(folded(name)); ++n) name = base + "-" + std::to_string(n) + ext;
    taken.insert(folded(name));
    pictureFiles[i] = name;
    pictures[name] = &p->data;
    if (icon) iconFile = name;
  }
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
    const PictureLoader fromMemory = [&](const std::string& name) -> std::optional<PictureSource> {
      auto it = pictures.find(name);
      if (it == pictures.end()) return std::nullopt;
      return PictureSource{*it->second};
    };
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
  } else if (!dumpsToSamePayload(*description, pictureFiles, pictures, *editor, text, error)) {
    if (!error.empty()) {
      err << "savepane-pack dump: " << error << "\n";
      return kFailed;
    }
    err << "savepane-pack dump: " << pathToUtf8(editorPath)
        << ": this payload cannot be written as a description without loss; 'port' moves it unchanged\n";
    return kFailed;
  }

  for (const auto& [name, data] : pictures)
    if (const auto clash = outputOverInput(folder / pathFromUtf8(name), {{editorPath, "the editor"}})) {
      err << "savepane-pack dump: " << *clash << "\n";
      return kFailed;
    }
  // Whole or not at all: every file is written and flushed under a
  // temporary name before any takes its own, so a failure or a kill leaves
  // none of them; then all are renamed together, the description last, so
  // that it never names a missing picture.
  std::vector<OutputFile> files;
  const auto stage = [&](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    auto file = OutputFile::create(path, 0644, error);
    if (!file || !file->write(bytes, error)) return false;
    files.push_back(std::move(*file));
    return true;
  };
  const auto failed = [&] {
    err << "savepane-pack dump: " << error << "\n";
    return kFailed;
  };
  for (const auto& [name, data] : pictures)
    if (!stage(folder / pathFromUtf8(name), *data)) return failed();
  const std::span<const std::uint8_t> textBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (outPath && !stage(*outPath, textBytes)) return failed();
  for (OutputFile& file : files)
    if (!file.prepare(error)) return failed();
  for (OutputFile& file : files)
    if (!file.commit(error)) return failed();
  if (!outPath) {
    out << text;
    return out ? kOk : kFailed;
  }
  return kOk;
}

}  // namespace savepane::pack
