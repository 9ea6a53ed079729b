/*
 * Checks the repeating capture loop alone and inside AutoScreenshot. run_periodic and
 * wait_for_interval run on a FakeClock whose sleeps return at once, so long schedules can be
 * compared exactly. AutoScreenshot runs its loop on threads of its own, so those tests wait for
 * events or poll running_threads. A stop request is noticed at the loop's next check and does not
 * interrupt it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include "screenshot/periodic.hpp"
#include "test_support.hpp"

namespace brevanto::screenshot {
namespace {

using namespace std::chrono_literals;
using Duration = PeriodicClock::Duration;

// Virtual time: sleeping advances it at once; `on_sleep` may act at a chosen moment.
class FakeClock : public PeriodicClock {
 public:
  TimePoint now() override { return now_; }
  void sleep_for(Duration d) override {
    sleeps.push_back(d);
    // Time moves before the hook is called, so the hook sees the moment at which the sleep ends.
    now_ += d;
    if (on_sleep) on_sleep(since_start());
  }
  void advance(Duration d) { now_ += d; }
  Duration since_start() const { return now_ - TimePoint{}; }

  std::vector<Duration> sleeps;
  std::function<void(Duration)> on_sleep;

 private:
  // Nothing here is locked, so one thread at a time may use the clock.
  TimePoint now_{};
};

TEST(PeriodicCapture, IntervalIsClamped) {
  // Values from 10 to 60 pass unchanged; the rest move to the nearer end, so 0 becomes 10 and 600
  // becomes 60.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
      {0, 10}, {5, 10}, {10, 10}, {30, 30}, {60, 60}, {600, 60}, {std::numeric_limits<std::uint64_t>::max(), 60}};
  for (auto [in, out] : cases) EXPECT_EQ(clamp_interval_seconds(in), out) << in;
}

struct ScheduleCase {
  const char* name;
  Duration capture_takes;
  std::vector<Duration> expected_starts;
};

// The next start is due one interval after the previous start. A 10 s capture leaves 20 s to wait.
// After a 45 s capture the due time of 30 s has passed, so the next begins at 45 s, and later ones
// are measured from there.
TEST(PeriodicCapture, CyclesStartEveryIntervalFromThePreviousStart) {
  const std::vector<ScheduleCase> cases = {
      {"instant captures: first at once, then every 30 s", 0s, {0s, 30s, 60s, 90s}},
      {"a 10 s capture does not push the schedule", 10s, {0s, 30s, 60s, 90s}},
      {"a capture longer than the interval is followed at once", 45s, {0s, 45s, 90s, 135s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    std::atomic<bool> stop{false};
    std::vector<Duration> starts;
    run_periodic(stop, 30s, clock, [&] {
      starts.push_back(clock.since_start());
      clock.advance(c.capture_takes);
      // Stopping from inside the capture ends the loop after exactly the expected number of
      // starts.
      if (starts.size() == c.expected_starts.size()) stop = true;
    });
    EXPECT_EQ(starts, c.expected_starts);
    for (auto d : clock.sleeps) EXPECT_LE(d, Duration(250ms));
  }
}

TEST(PeriodicCapture, StopIsNoticedWithinAQuarterSecondOfWaiting) {
  FakeClock clock;
  std::atomic<bool> stop{false};
  // Not a multiple of 250 ms: with slices of that length the flag goes up when the sleep ending at
  // 12500 ms returns, 155 ms late and still within the bound.
  const Duration raised_at = 12345ms;
  clock.on_sleep = [&](Duration now) {
    if (now >= raised_at && !stop) stop = true;
  };
  int captures = 0;
  run_periodic(stop, 30s, clock, [&] { ++captures; });
  // The one capture is the immediate first; stopping during the wait must not cause another.
  EXPECT_EQ(captures, 1);
  EXPECT_LT(clock.since_start(), raised_at + Duration(250ms));

  // The wait on its own: true when stopped, false when the time ran out.
  std::atomic<bool> never{false};
  FakeClock other;
  EXPECT_FALSE(wait_for_interval(never, 1s, other));
  EXPECT_EQ(other.since_start(), Duration(1s));
  // One second is slept in four slices of 250 ms, with a chance to notice the stop between them.
  EXPECT_EQ(other.sleeps.size(), 4u);
  std::atomic<bool> already{true};
  EXPECT_TRUE(wait_for_interval(already, 1s, other));
}

// Real threads and the real clock: only one run at a time, and stop ends a waiting run.
TEST(AutoScreenshot, OneRunAtATime) {
  // The sinks, the mutex and the list are declared before the runs that use them, so they are
  // destroyed after them.
  testing::RecordingSink first_sink, second_sink;
  std::mutex m;
  std::vector<core::EventSink*> captured_for;
  AutoScreenshot runs(
      [&](core::EventSink& sink) {
        // Two runs can overlap for a moment while the first is ending, so the list needs the lock.
        std::lock_guard lock(m);
        captured_for.push_back(&sink);
        sink.emit("captured", nullptr);
        return core::ok();
      },
      std::make_shared<SteadyPeriodicClock>());

  EXPECT_TRUE(runs.stop());  // nothing runs: still fine
  // The 5 is raised to the 10 s minimum, as in the clamping test.
  ASSERT_TRUE(runs.start(first_sink, 5));
  ASSERT_TRUE(first_sink.wait_until([](const auto& e) { return !e.empty(); }, 5));  // at once, not after 10 s
  // Starting again without a stop replaces the first run.
  ASSERT_TRUE(runs.start(second_sink, 5));
  ASSERT_TRUE(second_sink.wait_until([](const auto& e) { return !e.empty(); }, 5));

  // The first run ends at its next check; the 10 s interval has not come round again.
  for (int i = 0; i < 40 && runs.running_threads() != 1; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(runs.running_threads(), 1);
  ASSERT_TRUE(runs.stop());
  for (int i = 0; i < 40 && runs.running_threads() != 0; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(runs.running_threads(), 0);

  std::lock_guard lock(m);
  // One entry per sink, in order: the first run made no further capture after it was replaced.
  EXPECT_EQ(captured_for, (std::vector<core::EventSink*>{&first_sink, &second_sink}));
}

TEST(AutoScreenshot, AFailedCaptureDoesNotEndTheRun) {
  auto clock = std::make_shared<FakeClock>();
  std::atomic<int> calls{0};
  // The callback needs the object it is being passed to, so the pointer is filled in after
  // construction and before start.
  AutoScreenshot* self = nullptr;
  AutoScreenshot runs(
      [&](core::EventSink&) -> core::VoidResult {
        const int n = ++calls;
        // Called on the run's own thread, so stop must return without waiting for that thread to
        // end.
        if (n == 3) self->stop();
        if (n == 1) return core::error("Lost the connection to the X server");
        return core::ok();
      },
      clock);
  self = &runs;
  testing::RecordingSink sink;
  ASSERT_TRUE(runs.start(sink, 10));
  // The fake clock makes the 10 s intervals pass at once, so two seconds of polling is ample.
  for (int i = 0; i < 100 && runs.running_threads() != 0; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(runs.running_threads(), 0);
  // The first call fails, the second shows that the run went on, and the third stops it.
  EXPECT_EQ(calls.load(), 3);
}

}  // namespace
}  // namespace brevanto::screenshot
