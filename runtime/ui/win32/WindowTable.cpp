// Our windows, kept in the process: a window property is a round trip to
// the window server under wine on every message, thousands of them at
// start-up. The class's procedure outlives the peer: a window being
// destroyed after its peer went still needs its class to clean up (a combo
// box its list). Any thread may ask, so a lock.
#include "runtime/ui/win32/WindowTable.h"

#include <mutex>
#include <unordered_map>

namespace savepane::win32 {
namespace {

std::mutex windowsLock;
std::unordered_map<HWND, WindowEntry>& windows() {
  static std::unordered_map<HWND, WindowEntry> all;
  return all;
}

}  // namespace

WindowEntry entryOf(HWND h) {
  std::lock_guard lock(windowsLock);
  const auto it = windows().find(h);
  return it == windows().end() ? WindowEntry{} : it->second;
}

void setEntry(HWND h, WindowEntry entry) {
  std::lock_guard lock(windowsLock);
  windows()[h] = entry;
}

void forgetWindow(HWND h) {
  std::lock_guard lock(windowsLock);
  windows().erase(h);
}

void forgetPeer(HWND h) {
  std::lock_guard lock(windowsLock);
  const auto it = windows().find(h);
  if (it != windows().end()) it->second.peer = nullptr;
}

ControlPeer* peerOfHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  return entryOf(hwnd).peer;
}

}  // namespace savepane::win32
