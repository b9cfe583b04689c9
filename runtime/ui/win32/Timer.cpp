// Timers on SetTimer: thread timers with one procedure, which finds the
// timer by its id, so a tick that was queued before the timer went finds
// nothing.
#include "runtime/ui/Timer.h"

#include "runtime/ui/win32/Win32Peer.h"

#include <map>

namespace savepane {

struct TimerPeer {
  UINT_PTR id = 0;
  int interval = 0;
  bool singleShot = false;
  std::function<void()> handler;
};

namespace {

std::map<UINT_PTR, TimerPeer*>& running() {
  static std::map<UINT_PTR, TimerPeer*> timers;
  return timers;
}

void stopPeer(TimerPeer* p) {
  if (!p->id) return;
  ::KillTimer(nullptr, p->id);
  running().erase(p->id);
  p->id = 0;
}

void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
  auto found = running().find(id);
  if (found == running().end()) return;
  TimerPeer* p = found->second;
  if (p->singleShot) stopPeer(p);
  // Copied: the handler may stop, restart or delete its timer.
  const std::function<void()> handler = p->handler;
  if (handler) handler();
}

}  // namespace

Timer::Timer() : peer_(new TimerPeer) {}

Timer::~Timer() {
  stopPeer(peer_);
  delete peer_;
}

void Timer::setInterval(int milliseconds) {
  peer_->interval = milliseconds;
  if (isActive()) start();
}

int Timer::interval() const { return peer_->interval; }

void Timer::start() {
  stopPeer(peer_);
  const UINT ms = static_cast<UINT>(peer_->interval > 0 ? peer_->interval : 0);
  peer_->id = ::SetTimer(nullptr, 0, ms, tick);
  if (peer_->id) running()[peer_->id] = peer_;
}

void Timer::start(int milliseconds) {
  peer_->interval = milliseconds;
  start();
}

void Timer::stop() { stopPeer(peer_); }
bool Timer::isActive() const { return peer_->id != 0; }
void Timer::setSingleShot(bool on) { peer_->singleShot = on; }
void Timer::setOnTimeout(std::function<void()> handler) { peer_->handler = std::move(handler); }

}  // namespace savepane
