/*
 * Wraps a QTimer and one replaceable handler in a heap peer that the Timer owns and deletes, which
 * also ends the timeouts.
 */
#include "runtime/ui/Timer.h"

#include <QTimer>

namespace savepane {

struct TimerPeer {
  QTimer timer;
  std::function<void()> handler;
};

Timer::Timer() : peer_(new TimerPeer) {
  peer_->timer.setTimerType(Qt::PreciseTimer);
  // The lambda holds the peer and looks up the handler at each timeout, so setOnTimeout() replaces
  // it without reconnecting, and an empty handler is skipped.
  QObject::connect(&peer_->timer, &QTimer::timeout, [p = peer_] {
    if (p->handler) p->handler();
  });
}

Timer::~Timer() { delete peer_; }

void Timer::setInterval(int milliseconds) { peer_->timer.setInterval(milliseconds); }
int Timer::interval() const { return peer_->timer.interval(); }
void Timer::start() { peer_->timer.start(); }
void Timer::start(int milliseconds) { peer_->timer.start(milliseconds); }
void Timer::stop() { peer_->timer.stop(); }
bool Timer::isActive() const { return peer_->timer.isActive(); }
void Timer::setSingleShot(bool on) { peer_->timer.setSingleShot(on); }
void Timer::setOnTimeout(std::function<void()> handler) { peer_->handler = std::move(handler); }

}  // namespace savepane
