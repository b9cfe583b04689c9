#pragma once
// Where the running image lives. On Linux the kernel names it
// (/proc/self/exe), which is what a finished editor reads its payload from.
#include <filesystem>
#include <string>

namespace savepane {

std::filesystem::path ownExecutablePath();
std::filesystem::path appDirectory();  // directory of the running image
std::string appBaseName();             // file name without its extension

}  // namespace savepane
