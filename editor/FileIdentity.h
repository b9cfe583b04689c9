#pragma once
// File identity: what a save file must be like before the editor opens or
// saves it. FileMagic (hex digits, the bytes in file order) at FileMagicAddr
// (hex offset, 0 when missing), FileMinSize and FileSize (decimal bytes).
// An editor without these keys takes any file.
#include <optional>
#include <string>
#include <vector>

#include <cstdint>

namespace savepane {

struct FileIdentity;
class SaveFileAccess;

// Why the declaration itself is unusable (a magic that is no hex, a size
// that is no whole number); empty when it is fine.
std::string fileIdentityProblem(const FileIdentity& identity);

// Why the open file is not one this editor is for, as the user is told it;
// nullopt when it matches. An unusable declaration refuses every file,
// since it can vouch for none.
std::optional<std::u16string> fileIdentityMismatch(const FileIdentity& identity, SaveFileAccess& file);

// The magic's bytes; nullopt when FileMagic is no even run of hex digits.
std::optional<std::vector<std::uint8_t>> fileMagicBytes(const FileIdentity& identity);

}  // namespace savepane
