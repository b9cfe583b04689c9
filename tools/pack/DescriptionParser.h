#pragma once
// Reads the text description of a payload. One entry a line:
//
//   name type value [hash=0x...] [fill=hex]     # comment
//
// Types: text "..." | single 10140 | double 10140 | int32 -5 | int16 7 |
// byte 7 | bool true|false | currency 3.25 | date 2025-12-01T12:00:00 (or days)
// | decimal 1.1 | error 5 (or error 0x800A0005) | null | empty | bytes 0102ff |
// picture empty | picture "file" | font face="..." charset=134 weight=400
// size=9 style=0 [version=1] [facebytes=hex] | nothing | object {CLSID} hex |
// raw VARTYPE hex. Objects stored as plain references carry vartype=13.
// A bare name is stored in lower
// case, as writers store names; a quoted name is stored exactly as written.
// "@trailing hex" gives bytes that follow the bag inside the payload.
// Picture files are read through a loader (normally the description's folder).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tools/pack/Description.h"

namespace savepane::pack {

struct ParseError {
  std::string file;
  int line = 0;
  int column = 0;  // in characters, from 1
  std::string message;
  std::string toString() const;  // "file:line:column: message"
};

// What a loader gives for a picture file named in the description: its
// bytes, or the file to copy them from later (it lands in pictureFiles), or
// why the file cannot be used. Nullopt: missing or unreadable.
struct PictureRefusal {
  std::string reason;
};
using PictureSource = std::variant<std::vector<std::uint8_t>, PictureFile, PictureRefusal>;
using PictureLoader = std::function<std::optional<PictureSource>(const std::string& name)>;
// Pictures from the folder: read in, or with leaveInFiles only looked at.
PictureLoader folderPictureLoader(const std::filesystem::path& folder, bool leaveInFiles = false);

std::variant<Description, ParseError> parseDescription(std::string_view text, const std::string& fileName,
                                                       const PictureLoader& pictures);

}  // namespace savepane::pack
