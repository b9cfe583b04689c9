#pragma once
// A payload as the authoring tool sees it: the property-bag entries exactly as
// stored (names, hashes and fill kept) and any bytes that follow the bag's
// contents inside the payload. Encoding it gives the payload bytes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "runtime/core/PropertyBagContents.h"

namespace savepane::pack {

class InputFile;

// A picture the description names, left in its file so that building copies
// it from there instead of holding it. Identity and size as first seen: a file
// replaced or changed in size since is noticed, not half copied.
struct PictureFile {
  std::filesystem::path path;
  std::uint64_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const PictureFile&) const = default;
};

struct Description {
  std::vector<BagEntry> entries;
  std::vector<std::uint8_t> trailing;  // payload bytes after the bag's stated length
  // Entry number -> the file holding its picture's bytes, for pictures left
  // in their files (such an entry holds an empty picture).
  std::map<std::size_t, PictureFile> pictureFiles;
  bool operator==(const Description&) const = default;
};

// The payload bytes; only for a description whose pictures are all read in
// (no pictureFiles), which is what the inspecting commands load.
std::vector<std::uint8_t> encodePayload(const Description& description);

// Nullopt when the bytes are not property-bag contents.
std::optional<Description> decodePayload(std::span<const std::uint8_t> payload);
// The same for a payload where it lies in a file, read piece by piece: each
// picture once, straight into its entry, so a large payload is held once.
// Nullopt with error set when the file cannot be read.
std::optional<Description> decodePayload(const InputFile& file, std::uint64_t offset, std::uint64_t size,
                                         std::string& error);

// The entries as a store the editor core can read (moved, not copied, from
// a description that is no longer needed).
PropertyBagContents toBag(const Description& description);
PropertyBagContents toBag(Description&& description);

// The same entries with every picture's bytes left out, for a reader that
// copies each picture it reads (the editor description) where only the
// other entries matter: a large payload's pictures are then held once.
PropertyBagContents withoutPictureBytes(const PropertyBagContents& bag);

// True when the fill is what encoding would write anyway (zeros up to the
// next multiple of 4), so a description need not spell it out.
bool hasStandardFill(const BagEntry& entry);

}  // namespace savepane::pack
