#pragma once
// Where the running image lives, which is what a finished editor reads its
// payload from: /proc/self/exe on Linux, GetModuleFileNameW on Windows.
#include <filesystem>
#include <string>

namespace savepane {

std::filesystem::path ownExecutablePath();
std::filesystem::path appDirectory();  // directory of the running image
std::string appBaseName();             // file name without its extension, UTF-8

// A path as UTF-8 text, for what a person reads. On Linux the bytes pass
// unchanged; on Windows the UTF-16 name converts (a lone surrogate as
// U+FFFD), where path::string() would go through the ANSI code page. The
// file calls take a NativePath instead.
std::string pathToUtf8(const std::filesystem::path& path);
// The other way: a path named by a UTF-8 text (an argument, a name in a
// description), where path(std::string) would read it in the ANSI code page.
std::filesystem::path pathFromUtf8(const std::string& text);

}  // namespace savepane
