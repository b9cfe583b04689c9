#pragma once
// A file's path in the form the system's own file calls take: UTF-16 on
// Windows, the file system's bytes elsewhere. A path chosen in a dialog,
// given on the command line or dropped on a window stays in that form up to
// the file calls, so it never passes through another encoding on its way
// (on Windows a narrow text would be read in the ANSI code page by the C++
// library's path type, and a name that is not valid UTF-16 would not survive
// UTF-8). It is made only through the named constructors below, never from
// a std::string by accident.
#include <compare>
#include <string>
#include <string_view>

namespace savepane {

class NativePath {
 public:
#ifdef _WIN32
  using Native = std::wstring;
#else
  using Native = std::string;
#endif

  NativePath() = default;
  // As the system gives it (std::filesystem::path::native() is this too).
  static NativePath fromNative(Native text);
  // A text in one of the Unicode forms: as is on Windows, converted there to
  // UTF-8 elsewhere (or the other way round).
  static NativePath fromUtf16(std::u16string_view text);
  static NativePath fromUtf8(std::string_view text);

  const Native& native() const { return native_; }
  bool empty() const { return native_.empty(); }
  // The path as the user reads it: on POSIX bytes that are no UTF-8 show as
  // U+FFFD.
  std::u16string text() const;
  // The same as UTF-8, for a console line.
  std::string utf8() const;
  // The path with an ASCII text appended to its last name (".bak").
  NativePath withSuffix(std::string_view ascii) const;

  bool operator==(const NativePath&) const = default;
  auto operator<=>(const NativePath&) const = default;  // for sets of paths

 private:
  explicit NativePath(Native text) : native_(std::move(text)) {}
  Native native_;
};

}  // namespace savepane
