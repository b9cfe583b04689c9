// On Windows the snapshot holds no handle of the file: an open handle keeps
// a deleted file's name taken until it closes, so the game could neither
// delete its save nor write a new one under that name while the editor
// runs. The identity (volume serial number and file index) still tells
// when another file has taken the name; the opened file itself cannot be
// reached then, so that change is offered as a reload only.
#include <cerrno>

#include "editor/DiskSnapshot.h"

namespace savepane {

// Any value from 0 up marks the snapshot as taken; there is nothing to close.
int DiskSnapshot::hold(int) { return 0; }

void DiskSnapshot::release(int) {}

bool DiskSnapshot::openedStillNamed() const { return false; }

int DiskSnapshot::reopenForWriting() const {
  errno = ENOENT;
  return -1;
}

std::optional<NativePath> DiskSnapshot::currentName() const { return std::nullopt; }

}  // namespace savepane
