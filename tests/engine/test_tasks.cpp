// Background tasks in deterministic mode: a drain runs the completions of the work started
// before it in the order that work was asked for, whatever order the workers finish it in.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Tasks.h"
#include "tests/support/Driver.h"

using namespace engine;

TEST(DeterministicTasks, CompletionsRunInTheOrderAskedEvenWhenTheWorkFinishesOutOfOrder) {
  testsupport::Driver d;  // deterministic tasks
  std::mutex m;
  std::condition_variable cv;
  bool secondDone = false;
  std::vector<std::string> order;
  // The first job's work waits for the second's (there are always two workers at least), so
  // the workers finish them the other way round. The wait is bounded only so that a broken
  // pool fails the test instead of hanging it.
  runAsync(
      [&] {
        std::unique_lock l(m);
        cv.wait_for(l, std::chrono::seconds(30), [&] { return secondDone; });
      },
      [&] { order.push_back("first"); });
  postToFrameThread([&] { order.push_back("posted"); });
  runAsync(
      [&] {
        {
          std::lock_guard l(m);
          secondDone = true;
        }
        cv.notify_all();
      },
      [&] { order.push_back("second"); });
  EXPECT_EQ(drainCompletions(), 3);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "posted", "second"}));
  EXPECT_EQ(pendingTasks(), 0);
}
