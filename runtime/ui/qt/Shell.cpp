#include "runtime/ui/Shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace savepane {
namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

bool isDirectory(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::int32_t ShellExecuteA(std::int32_t /*hwnd*/, const char* lpOperation, const char* lpFile,
                           const char* /*lpParameters*/, const char* lpDirectory,
                           std::int32_t /*nShowCmd*/) {
  // No verb means the default one, which is "open"; verbs are names that
  // match without regard to case ("Open" opens too).
  if (!isEmpty(lpOperation) && ::strcasecmp(lpOperation, "open") != 0) return SE_ERR_NOASSOC;
  if (isEmpty(lpFile)) return SE_ERR_FNF;
  if (!isEmpty(lpDirectory) && !isDirectory(lpDirectory)) return SE_ERR_PNF;

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return SE_ERR_OOM;
  if (!isEmpty(lpDirectory) && posix_spawn_file_actions_addchdir_np(&actions, lpDirectory) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return SE_ERR_OOM;
  }

  // The file is one element of the vector: no character of it is interpreted.
  std::string program = "xdg-open";
  std::string file = lpFile;
  char* argv[] = {program.data(), file.data(), nullptr};
  pid_t child = 0;
  const int rc = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc == ENOMEM ? SE_ERR_OOM : SE_ERR_NOASSOC;

  // The opener may run as long as the application it starts; reap it aside
  // so that it never lingers as a zombie and the UI thread never waits.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return SE_OK;
}

}  // namespace savepane
