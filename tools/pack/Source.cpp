#include "tools/pack/Source.h"

#include <algorithm>

#include "payload/PayloadReader.h"
#include "tools/pack/DescriptionParser.h"
#include "tools/pack/FileIo.h"

namespace savepane::pack {
namespace {

std::optional<Description> parseFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                     std::string& error) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  auto parsed = parseDescription(text, path.string(), folderPictureLoader(folder));
  if (auto* e = std::get_if<ParseError>(&parsed)) {
    error = e->toString();
    return std::nullopt;
  }
  return std::get<Description>(std::move(parsed));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> loadEditorPayload(const std::filesystem::path& path, std::string& error) {
  auto bytes = readWholeFile(path, error);
  if (!bytes) return std::nullopt;
  auto located = locatePayload(*bytes);
  if (!located) {
    error = path.string() + ": no payload found (the last four bytes do not lead to a serialized byte array)";
    return std::nullopt;
  }
  return std::move(located->bytes);
}

std::optional<Description> loadDescriptionFile(const std::filesystem::path& path, std::string& error) {
  auto bytes = readWholeFile(path, error);
  if (!bytes) return std::nullopt;
  return parseFile(path, *bytes, error);
}

std::optional<LoadedSource> loadSource(const std::filesystem::path& path, std::string& error) {
  auto bytes = readWholeFile(path, error);
  if (!bytes) return std::nullopt;
  if (auto located = locatePayload(*bytes)) {
    auto d = decodePayload(located->bytes);
    if (!d) {
      error = path.string() + ": the payload behind this editor is not property-bag contents";
      return std::nullopt;
    }
    return LoadedSource{std::move(*d), true};
  }
  // A description is text and never holds a NUL byte (its escapes are
  // text); a file that does is a program without a payload, not a broken
  // description.
  if (std::find(bytes->begin(), bytes->end(), std::uint8_t{0}) != bytes->end()) {
    error = path.string() + ": no payload found (this is not an editor with a payload behind it, nor a description)";
    return std::nullopt;
  }
  auto d = parseFile(path, *bytes, error);
  if (!d) return std::nullopt;
  return LoadedSource{std::move(*d), false};
}

}  // namespace savepane::pack
