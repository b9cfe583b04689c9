#pragma once
// UTF-16 text as the system's wide calls take it: wchar_t is 16 bits on
// Windows, so a u16string and a wstring hold the same code units.
#include <string>
#include <string_view>

namespace savepane::win32 {

inline std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string utf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace savepane::win32
