#pragma once
// Timers and posted tasks through the interface alone, as both backends'
// suites run them (the event loop turned by processPendingEvents).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "runtime/ui/Application.h"
#include "runtime/ui/Timer.h"
#include "support/WaitFor.h"

namespace savepane {
namespace {

TEST(TimerCases, TasksRunInTheOrderPostedAndOnlyFromTheEventLoop) {
  std::vector<int> order;
  postTask([&] { order.push_back(1); });
  postTask([&] {
    order.push_back(2);
    // A task may post another, which runs after those posted before it.
    postTask([&] { order.push_back(3); });
  });
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(test::waitFor([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(TimerCases, ARepeatingTimerTicksUntilStoppedAndASingleShotOnce) {
  Timer timer;
  int ticks = 0;
  timer.setOnTimeout([&] {
    if (++ticks == 3) timer.stop();
  });
  timer.start(10);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), 10);
  EXPECT_TRUE(test::waitFor([&] { return !timer.isActive(); }));
  EXPECT_EQ(ticks, 3);

  Timer once;
  once.setSingleShot(true);
  int fired = 0;
  once.setOnTimeout([&] { ++fired; });
  once.start(10);
  EXPECT_TRUE(test::waitFor([&] { return fired > 0; }));
  // Long enough for a repeating one to have fired again.
  test::waitFor([] { return false; }, std::chrono::milliseconds(60));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(once.isActive());
}

TEST(TimerCases, AStoppedOrDestroyedTimerNeverFires) {
  int fired = 0;
  Timer stopped;
  stopped.setOnTimeout([&] { ++fired; });
  stopped.start(5);
  stopped.stop();
  {
    Timer gone;
    gone.setOnTimeout([&] { ++fired; });
    gone.start(5);
  }
  test::waitFor([] { return false; }, std::chrono::milliseconds(60));
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(stopped.isActive());
}

}  // namespace
}  // namespace savepane
