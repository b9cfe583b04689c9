#pragma once
// What both backends' common dialogs do with the interface's records alike:
// which records a dialog runs for, and how texts go back into their fixed
// buffers. For runtime/ui's backends only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/ui/CommonDialogs.h"

namespace savepane::dialog_records {

// A record the dialog may run for: one of the size the caller's code was
// written against, with the buffers the dialog writes into. Anything else
// makes the call fail before a dialog shows.
bool fileRecordUsable(const OPENFILENAMEA* record);
bool colorRecordUsable(const CHOOSECOLORA* record);
bool fontRecordUsable(const CHOOSEFONTA* record);

// Writes the text and a NUL into a buffer of `size` bytes; fails, leaving
// the buffer alone, when it does not fit.
bool putText(char* buffer, std::size_t size, std::string_view text);
// A record's buffer size as a count: a negative one holds nothing.
inline std::size_t bufferSize(std::int32_t declared) { return declared > 0 ? static_cast<std::size_t>(declared) : 0; }

// The face name field holds at most 31 bytes and a NUL; a longer UTF-8 name
// is cut at a character boundary, so that it stays valid UTF-8.
void putFaceName(std::array<char, 32>& field, std::string_view utf8Face);

}  // namespace savepane::dialog_records
