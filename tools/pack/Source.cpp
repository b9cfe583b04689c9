/*
 * Turns a path into a decoded Description, whether it leads to a finished editor or to a
 * description file. loadSource tries the editor first: it opens the file, looks for a payload and
 * decodes it in place; when there is none it reads the whole file, rules out programs and hands
 * the text to parseFile. The three functions on editor payloads serve callers that want an editor
 * and nothing else. Failures come back as nullopt with the message in the error parameter.
 */
#include "tools/pack/Source.h"

#include <algorithm>

#include "payload/PayloadReader.h"
#include "runtime/core/AppPaths.h"
#include "tools/pack/DescriptionParser.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/ImageFacts.h"
#include "tools/pack/InputFile.h"
#include "tools/pack/ProgramImage.h"
#include "tools/pack/StructureParser.h"

namespace savepane::pack {
namespace {

// names is passed on in the structure branch only, so for a plain description it comes back
// untouched.
std::optional<Description> parseFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                     std::string& error, bool leavePicturesInFiles = false,
                                     SlotNames* names = nullptr) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A bare file name has no parent path; "." makes its pictures come from the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string name = pathToUtf8(path);
  const PictureLoader pictures = folderPictureLoader(folder, leavePicturesInFiles);
  auto parsed = isStructureFileName(name) ? parseStructure(text, name, pictures, names) : parseDescription(text, name, pictures);
  if (auto* e = std::get_if<ParseError>(&parsed)) {
    error = e->toString();
    return std::nullopt;
  }
  return std::get<Description>(std::move(parsed));
}

}  // namespace

std::optional<EditorPayload> openEditorPayload(const std::filesystem::path& path, std::string& error) {
  // Only the payload's place is read, not the program in front of it.
  auto editor = InputFile::open(path, error);
  if (!editor) return std::nullopt;
  std::string readError;
  const auto place = findPayload(*editor, readError);
  if (!place) {
    // An empty readError means the file was searched and holds no payload; a filled one means
    // reading failed, and that message must win.
    if (!readError.empty()) {
      error = readError;
    } else {
      const auto reason = missingPayloadReason(*editor);
      error = pathToUtf8(path) + ": " +
              reason.value_or("no payload found (the last four bytes do not lead to a serialized byte array)");
    }
    return std::nullopt;
  }
  return EditorPayload{std::move(*editor), *place};
}

std::optional<std::vector<std::uint8_t>> loadEditorPayload(const std::filesystem::path& path, std::string& error) {
  auto editor = openEditorPayload(path, error);
  if (!editor) return std::nullopt;
  // The buffer gets its size before the read, since readAt is told no other length.
  std::vector<std::uint8_t> payload(editor->place.size);
  if (!editor->file.readAt(editor->place.offset, payload, error)) return std::nullopt;
  return payload;
}

std::optional<Description> loadEditorDescription(const EditorPayload& editor, std::string& error) {
  // Kept apart from error so that a failed read can be told from bytes that are not a property
  // bag.
  std::string readError;
  auto d = decodePayload(editor.file, editor.place.offset, editor.place.size, readError);
  if (!d)
    error = !readError.empty() ? readError
                               : pathToUtf8(editor.file.path()) +
                                     ": the payload behind this editor is not property-bag contents";
  return d;
}

std::optional<Description> loadDescriptionFile(const std::filesystem::path& path, std::string& error,
                                               bool leavePicturesInFiles) {
  auto bytes = readWholeFile(path, error);
  if (!bytes) return std::nullopt;
  return parseFile(path, *bytes, error, leavePicturesInFiles);
}

std::optional<LoadedSource> loadSource(const std::filesystem::path& path, std::string& error) {
  // An editor's payload is decoded where it lies, never read whole first.
  {
    auto editor = InputFile::open(path, error);
    if (!editor) return std::nullopt;
    std::string readError;
    if (const auto place = findPayload(*editor, readError)) {
      // The open file moves into payload, so editor must not be used after this; the version below
      // is read through payload.file.
      const EditorPayload payload{std::move(*editor), *place};
      auto d = loadEditorDescription(payload, error);
      // A payload that was found but does not decode ends the search here; the file is not tried
      // as a description.
      if (!d) return std::nullopt;
      return LoadedSource{std::move(*d), true, programVersionOf(payload.file), {}};
    }
    if (!readError.empty()) {
      error = readError;
      return std::nullopt;
    }
  }
  // The block above has ended and its InputFile with it; the file is now read afresh.
  auto bytes = readWholeFile(path, error);
  if (!bytes) return std::nullopt;
  // A program image is never a description: say why it has no payload.
  if (const auto reason = missingPayloadReason(*bytes)) {
    error = pathToUtf8(path) + ": " + *reason;
    return std::nullopt;
  }
  // A description is text and never holds a NUL byte (its escapes are
  // text); a file that does is a program without a payload, not a broken
  // description.
  if (std::find(bytes->begin(), bytes->end(), std::uint8_t{0}) != bytes->end()) {
    error = pathToUtf8(path) + ": no payload found (this is not an editor with a payload behind it, nor a description)";
    return std::nullopt;
  }
  SlotNames names;
  auto d = parseFile(path, *bytes, error, false, &names);
  if (!d) return std::nullopt;
  return LoadedSource{std::move(*d), false, std::nullopt, std::move(names)};
}

}  // namespace savepane::pack
