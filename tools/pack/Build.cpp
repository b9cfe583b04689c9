// build and port: the savepane program followed by a payload, built from a
// description or taken unchanged from another editor.
#include <algorithm>

#include "editor/BitToggle.h"
#include "editor/DescriptionKeys.h"
#include "editor/EditorDescription.h"
#include "editor/FieldKind.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "tools/pack/Commands.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/ProgramImage.h"
#include "tools/pack/Source.h"

namespace savepane::pack {
namespace {

std::filesystem::path programPath(const Arguments& a) {
  const std::string* p = a.option("--program");
  return p ? pathFromUtf8(*p) : defaultProgramPath();
}

// A picture left in its file, opened again to be copied: it must still be the
// file the description was read with, at the size the payload states.
bool copyPicture(const PictureFile& picture, OutputFile& out, std::string& error) {
  auto input = InputFile::open(picture.path, error);
  if (!input) return false;
  // The checks run on the opened input that is copied from below, not on the path alone. Device
  // and inode tell a different file under the same name, and the size must match because the
  // payload's lengths were computed from it.
  if (input->device() != picture.device || input->inode() != picture.inode || input->size() != picture.size) {
    error = pathToUtf8(picture.path) + ": the picture file changed while the editor was being built";
    return false;
  }
  return out.copyFrom(*input, 0, picture.size, error);
}

// Why a payload is refused whose entries the format's links cannot span,
// with the entries that take the most room.
std::string linksMessage(const Description& d, const std::vector<std::uint64_t>& sizes) {
  std::uint64_t total = 8;
  for (std::uint64_t s : sizes) total += s;
  std::vector<std::size_t> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  std::string largest;
  for (std::size_t k = 0; k < std::min<std::size_t>(3, order.size()); ++k)
    largest += (k ? ", " : "") + toUtf8(d.entries[order[k]].name) + " (" + std::to_string(sizes[order[k]]) + " bytes)";
  return "the payload would be " + std::to_string(total) +
         " bytes, more than its 32-bit links can span (its last entry must start within 2 GiB, and all of it "
         "fit in 4 GiB); the largest entries: " + largest;
}

// The payload streamed: the bag's entries piece by piece, each picture copied
// from its file, so no picture is ever held whole.
bool writeBuiltEditor(const std::filesystem::path& output, const Description& d, const InputFile& image,
                      std::string& error) {
  BagStreamedPictures streamed;
  streamed.size = [&](std::size_t entry) -> std::optional<std::uint32_t> {
    const auto it = d.pictureFiles.find(entry);
    if (it == d.pictureFiles.end()) return std::nullopt;
    return static_cast<std::uint32_t>(it->second.size);  // the parser kept it under 2 GiB
  };
  const std::vector<std::uint64_t> sizes = encodedEntrySizes(d.entries, streamed);
  if (!bagLinksReach(sizes)) {
    error = linksMessage(d, sizes);
    return false;
  }
  const std::uint64_t bagSize = encodedBagSize(d.entries, streamed);
  const auto writePayload = [&](OutputFile& out, std::string& error) {
    streamed.write = [&](std::size_t entry) { return copyPicture(d.pictureFiles.at(entry), out, error); };
    const BagSink sink = [&](std::span<const std::uint8_t> b) { return out.write(b, error); };
    return encodeBag(d.entries, sink, streamed) && out.write(d.trailing, error);
  };
  return writeEditor(output, image, bagSize + d.trailing.size(), writePayload, error);
}

// Runtimes that ignore TextKind and CheckBit read TextT and CheckV instead. An
// author who leaves those out gets the closest ones, right after the entry
// they stand in for: such a runtime then reads the field's first bytes as
// the nearest old width, and a bit toggle writes its bit's value alone.
// Entries the author wrote, even empty ones, stay as written.
void addStandIns(Description& d) {
  const EditorDescription e = buildEditorDescription(withoutPictureBytes(toBag(d)));
  const auto find = [&](const std::string& key) {
    const std::u16string name = lowerName(fromUtf8(key));
    for (std::size_t i = 0; i < d.entries.size(); ++i)
      if (lowerName(d.entries[i].name) == name) return std::optional<std::size_t>(i);
    return std::optional<std::size_t>();
  };
  const auto insertAfter = [&](std::size_t at, const std::string& key, std::u16string value) {
    BagEntry entry;
    entry.name = lowerName(fromUtf8(key));
    entry.hash = nameHash(entry.name);
    entry.value = RawValue::text(std::move(value));
    d.entries.insert(d.entries.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(entry));
    // Pictures are known by their entry's number.
    std::map<std::size_t, PictureFile> moved;
    for (auto& [n, file] : d.pictureFiles) moved.emplace(n > at ? n + 1 : n, std::move(file));
    d.pictureFiles = std::move(moved);
  };
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = e.fields[n];
    const auto kind = parseFieldKind(f.kind);
    const std::string t = keyName(*descriptionKey(KeyFamily::Field, "T"), n);
    if (!f.present || !kind || find(t)) continue;
    if (const auto at = find(keyName(*descriptionKey(KeyFamily::Field, "Kind"), n))) insertAfter(*at, t, closestWidthType(*kind));
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = e.toggles[n];
    const auto bit = toggleBit(t);
    const std::string v = keyName(*descriptionKey(KeyFamily::Toggle, "V"), n);
    if (!t.present || !bit || find(v)) continue;
    // The top bit of a 2- or 4-byte width is the signed width's lowest value.
    const int bits = 8 * static_cast<int>(t.widthType.isEmpty() ? FieldWidth::Byte
                                                                : fieldWidthForType(t.widthType).value_or(FieldWidth::Byte));
    const std::int64_t value = *bit == bits - 1 && bits > 8 ? -(std::int64_t{1} << *bit) : std::int64_t{1} << *bit;
    if (const auto at = find(keyName(*descriptionKey(KeyFamily::Toggle, "Bit"), n)))
      insertAfter(*at, v, fromUtf8(std::to_string(value)));
  }
}

}  // namespace

int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("build", args, {"-o", "--program"}, 1, out, err, status);
  if (!a) return status;
  if (!a->option("-o")) {
    err << "savepane-pack build: -o EDITOR is required\n" << findCommand("build")->usage;
    return kUsage;
  }
  const std::filesystem::path output = pathFromUtf8(*a->option("-o")), descriptionPath = pathFromUtf8(a->operands[0]),
                              program = programPath(*a);
  if (const auto clash = outputOverInput(output, {{descriptionPath, "the description"}, {program, "the program image"}})) {
    err << "savepane-pack build: " << *clash << "\n";
    return kFailed;
  }
  std::string error;
  auto description = loadDescriptionFile(descriptionPath, error, true);
  if (!description) {
    err << error << "\n";
    return kFailed;
  }
  addStandIns(*description);
  std::vector<NamedInput> pictures;
  for (const auto& [entry, file] : description->pictureFiles) pictures.push_back({file.path, "a picture file"});
  if (const auto clash = outputOverInput(output, pictures)) {
    err << "savepane-pack build: " << *clash << "\n";
    return kFailed;
  }
  const auto image = openProgramImage(program, error);
  if (!image || !writeBuiltEditor(output, *description, *image, error)) {
    err << "savepane-pack build: " << error << "\n";
    return kFailed;
  }
  return kOk;
}

int runPort(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("port", args, {"-o", "--program"}, 1, out, err, status);
  if (!a) return status;
  if (!a->option("-o")) {
    err << "savepane-pack port: -o EDITOR is required\n" << findCommand("port")->usage;
    return kUsage;
  }
  const std::filesystem::path output = pathFromUtf8(*a->option("-o")), source = pathFromUtf8(a->operands[0]),
                              program = programPath(*a);
  if (const auto clash = outputOverInput(output, {{source, "the editor to port"}, {program, "the program image"}})) {
    err << "savepane-pack port: " << *clash << "\n";
    return kFailed;
  }
  std::string error;
  // Unlike a build, the whole payload is held in memory, so the size given to writeEditor and the
  // bytes written come from one buffer and agree.
  const auto payload = loadEditorPayload(source, error);
  if (!payload) {
    err << "savepane-pack port: " << error << "\n";
    return kFailed;
  }
  // Moved unchanged either way; say so when the editor will show an empty window.
  if (!PropertyBagContents().load(*payload))
    err << "savepane-pack port: warning: " << pathToUtf8(source)
        << ": the payload is not property-bag contents; the editor will show an empty window\n";
  const auto image = openProgramImage(program, error);
  // The error parameter hides the outer one on purpose of scope: a failed write reports into the
  // string that writeEditor passes in.
  const auto writePayload = [&](OutputFile& file, std::string& error) { return file.write(*payload, error); };
  if (!image || !writeEditor(output, *image, payload->size(), writePayload, error)) {
    err << "savepane-pack port: " << error << "\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace savepane::pack
