// The pacing of screen flushes during long output, on a clock the test
// moves: flushes at most once a frame interval, counted from the last
// flush and from the end of the last wait for input.
#include "platform/internal/flush_pace.h"

#include <gtest/gtest.h>

namespace vlr::platform {
namespace {

using namespace std::chrono_literals;

FlushPacing::Clock::time_point test_now;
int flushes = 0;

FlushPacing::Clock::time_point read_test_clock() { return test_now; }
void count_flush() { ++flushes; }

class FlushPaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    flushes = 0;
    test_now = FlushPacing::Clock::time_point{} + 1h;
    flush_pacing = FlushPacing{};
    flush_pacing.now = read_test_clock;
    set_flush_hook(count_flush);
  }
  void TearDown() override { flush_pacing = FlushPacing{}; }

  // One call per changed cell, `cells` of them.
  static void output(int cells) {
    for (int i = 0; i < cells; ++i) maybe_flush();
  }
};

TEST_F(FlushPaceTest, LongOutputFlushesTwentyTimesASecond) {
  // Two thousand cells a millisecond for two seconds.
  for (int ms = 0; ms < 2000; ++ms) {
    test_now += 1ms;
    output(2000);
  }
  EXPECT_EQ(flushes, 40);
}

TEST_F(FlushPaceTest, AnUpdateAfterAWaitIsNotSplit) {
  test_now += 500ms;  // waiting for a key
  restart_flush_interval();
  output(4000);  // the whole page changes at once
  EXPECT_EQ(flushes, 0);
  test_now += 49ms;
  output(64);
  EXPECT_EQ(flushes, 0);
  test_now += 1ms;
  output(64);
  EXPECT_EQ(flushes, 1);
}

TEST_F(FlushPaceTest, AnyFlushStartsTheIntervalAgain) {
  test_now += 40ms;
  restart_flush_interval();  // the screen was flushed before a key wait
  test_now += 40ms;
  output(640);
  EXPECT_EQ(flushes, 0);
}

TEST_F(FlushPaceTest, NothingWithoutAHook) {
  set_flush_hook(nullptr);
  test_now += 1s;
  output(6400);
  EXPECT_EQ(flushes, 0);
}

}  // namespace
}  // namespace vlr::platform
