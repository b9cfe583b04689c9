#pragma once
// Waits for a state rather than for a time: runs the event loop until
// `done` holds or `limit` has passed, and says which.
#include <chrono>
#include <thread>

#include "runtime/ui/Application.h"

namespace savepane::test {

template <class Done>
bool waitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    processPendingEvents();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace savepane::test
