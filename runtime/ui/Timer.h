#pragma once
// A timer that calls back on the UI thread, about every `interval`
// milliseconds while it runs (as precisely as the platform allows). Not
// copyable; the callback never runs after the timer is gone.
#include <functional>

namespace savepane {

struct TimerPeer;  // the backend's

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void setInterval(int milliseconds);
  int interval() const;
  // Starts (or restarts) with the interval set, or with `milliseconds`,
  // which becomes the interval.
  void start();
  void start(int milliseconds);
  void stop();
  bool isActive() const;
  // A single-shot timer stops itself after its first tick.
  void setSingleShot(bool on);
  void setOnTimeout(std::function<void()> handler);

 private:
  TimerPeer* peer_ = nullptr;
};

}  // namespace savepane
