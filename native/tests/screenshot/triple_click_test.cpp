/*
 * Drives the triple-click monitor without a mouse, a screen or real time. The fixture hands it a
 * fake listener, a fake capture and a clock that moves only when a test moves it. A press goes
 * from the test through the callbacks that the monitor gave the fake listener, and a second
 * completed corner leads to the fake capture, which a test can hold back. Results are read from
 * the recorded events, from the monitor's status and from the captured corner pairs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "screenshot/capture.hpp"
#include "screenshot/triple_click.hpp"
#include "test_support.hpp"

namespace brevanto::screenshot {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSink;

// A listener driven by the test: it hands out its callbacks and runs until stopped or failed.
class FakeListener : public MouseListener {
 public:
  core::VoidResult run(const ListenerCallbacks& callbacks) override {
    std::unique_lock lock(mutex_);
    // The pointer is published only while run is active and cleared before it returns, since the
    // callbacks belong to the caller.
    callbacks_ = &callbacks;
    cv_.notify_all();
    // Both flags stay set once raised, so a stop or failure that comes before run makes it return
    // at once.
    cv_.wait(lock, [&] { return stopped_ || failure_; });
    callbacks_ = nullptr;
    // A failure wins when both flags are set.
    if (failure_) return core::error(*failure_);
    return core::ok();
  }
  void stop() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    cv_.notify_all();
  }
  void fail(std::string name) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(name);
    cv_.notify_all();
  }
  // Blocks until run has published the callbacks, so a press sent right after start waits for the
  // listener to come up.
  const ListenerCallbacks& callbacks() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return callbacks_ != nullptr; });
    return *callbacks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const ListenerCallbacks* callbacks_ = nullptr;
  bool stopped_ = false;
  std::optional<std::string> failure_;
};

class TripleClickMonitorTest : public ::testing::Test {
 protected:
  TripleClickMonitorTest()
      : monitor_(
            [this] {
              // The monitor gets the ownership; the fixture keeps a raw pointer, usable only as
              // long as the monitor keeps that listener.
              auto l = std::make_unique<FakeListener>();
              std::lock_guard lock(mutex_);
              listeners_.push_back(l.get());
              return l;
            },
            [this](core::EventSink& sink, Point a, Point b) { return capture(sink, a, b); }, DetectorSettings{},
            [this] { return now_.load(); }) {}

  // The real corner check, then a result the test chose; optionally held until released.
  core::VoidResult capture(core::EventSink&, Point a, Point b) {
    // The corners are recorded before the wait, so a held capture is already counted. Waiting
    // gives up mutex_, which lets press() and release_capture() go on meanwhile.
    std::unique_lock lock(mutex_);
    captures_.push_back({a, b});
    cv_.wait(lock, [&] { return !hold_capture_; });
    if (a.x == b.x || a.y == b.y) return core::error("Invalid region size");
    return capture_result_;
  }

  FakeListener& listener(std::size_t i = 0) {
    std::lock_guard lock(mutex_);
    return *listeners_.at(i);
  }
  std::size_t listeners_made() {
    std::lock_guard lock(mutex_);
    return listeners_.size();
  }
  // Each press moves the clock by 100 ms and goes to the newest listener, so a triple spans 200 ms
  // from first to last press. The monitor must have been started: with no listener the index wraps
  // and at() throws.
  void press(Point at, MouseButton button = MouseButton::Left) {
    now_.store(now_.load() + 100ms);
    listener(listeners_made() - 1).callbacks().on_press(button, at);
  }
  void triple(Point at) {
    for (int i = 0; i < 3; ++i) press(at);
  }
  void release_capture() {
    std::lock_guard lock(mutex_);
    hold_capture_ = false;
    cv_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<FakeListener*> listeners_;
  std::vector<std::pair<Point, Point>> captures_;
  bool hold_capture_ = false;
  core::VoidResult capture_result_ = core::ok();
  std::atomic<std::chrono::steady_clock::time_point> now_{std::chrono::steady_clock::time_point{}};
  RecordingSink sink_;
  // Declared last, so it is built after the members its callbacks use and destroyed before them.
  TripleClickMonitor monitor_;
};

TEST_F(TripleClickMonitorTest, StatusBeforeAndAroundStartAndStop) {
  EXPECT_EQ(monitor_.status(), (TripleClickStatusEvent{false, false, "inactive", std::nullopt}));
  EXPECT_EQ(to_json(monitor_.status()),
            nlohmann::ordered_json::parse(R"({"enabled":false,"monitoring":false,"phase":"inactive","message":null})"));

  ASSERT_TRUE(monitor_.start(sink_));
  ASSERT_TRUE(monitor_.start(sink_));
  EXPECT_EQ(listeners_made(), 1u);  // no second listener
  const auto events = sink_.named(kTripleClickEvent);
  ASSERT_EQ(events.size(), 2u);  // each start announces the current status
  for (const auto& e : events)
    EXPECT_EQ(e.payload,
              nlohmann::ordered_json::parse(R"({"enabled":true,"monitoring":true,"phase":"ready","message":null})"));

  sink_.clear();
  ASSERT_TRUE(monitor_.stop());
  EXPECT_TRUE(sink_.events().empty());
  // Only enabled drops after a stop; monitoring stays true because the listener is left running.
  EXPECT_EQ(monitor_.status(), (TripleClickStatusEvent{false, true, "ready", std::nullopt}));
}

TEST(TripleClickMonitorNoStart, StopBeforeStartReadsReady) {
  TripleClickMonitor monitor([] { return std::unique_ptr<MouseListener>(); },
                             [](core::EventSink&, Point, Point) { return core::ok(); });
  // A stop moves the phase from "inactive" to "ready" even though nothing ran, but monitoring
  // stays false here.
  ASSERT_TRUE(monitor.stop());
  EXPECT_EQ(monitor.status(), (TripleClickStatusEvent{false, false, "ready", std::nullopt}));
}

TEST_F(TripleClickMonitorTest, TwoCornersCaptureTheRegion) {
  ASSERT_TRUE(monitor_.start(sink_));
  // Holding the capture keeps the phase at "capturing" while the next checks and presses run.
  hold_capture_ = true;
  triple({100, 120});
  EXPECT_EQ(monitor_.status().phase, "waiting-second-point");
  triple({400, 300});
  EXPECT_EQ(monitor_.status().phase, "capturing");
  triple({400, 300});  // ignored while capturing
  triple({10, 10});
  release_capture();
  // Has to come after release_capture(), as the held capture cannot finish before that.
  monitor_.wait_for_captures();

  ASSERT_EQ(captures_.size(), 1u);
  EXPECT_EQ(captures_[0].first, (Point{100, 120}));
  EXPECT_EQ(captures_[0].second, (Point{400, 300}));
  // Four phases and no more also show that the two ignored triples announced nothing.
  EXPECT_EQ(sink_.phases(), (std::vector<std::string>{"ready", "waiting-second-point", "capturing", "ready"}));
  EXPECT_EQ(monitor_.status(), (TripleClickStatusEvent{true, true, "ready", std::nullopt}));
}

TEST_F(TripleClickMonitorTest, SameSpotTwiceReportsTheCaptureError) {
  ASSERT_TRUE(monitor_.start(sink_));
  triple({50, 50});
  triple({50, 50});
  monitor_.wait_for_captures();
  const auto last = sink_.named(kTripleClickEvent).back().payload;
  EXPECT_EQ(last["phase"], "error");
  EXPECT_EQ(last["message"], "Invalid region size");
  // The "error" phase exists only in the event; the status is already back at "ready" and keeps
  // just the message.
  EXPECT_EQ(monitor_.status(), (TripleClickStatusEvent{true, true, "ready", "Invalid region size"}));

  triple({60, 60});  // the next corner clears the text
  EXPECT_EQ(monitor_.status(), (TripleClickStatusEvent{true, true, "waiting-second-point", std::nullopt}));
}

TEST_F(TripleClickMonitorTest, OnlyEnabledLeftPressesCountButMovesAreAlwaysTracked) {
  ASSERT_TRUE(monitor_.start(sink_));
  triple({5, 5});
  // Had these counted, the second corner would start a capture.
  for (auto b : {MouseButton::Right, MouseButton::Middle, MouseButton::Other})
    for (int i = 0; i < 3; ++i) press({300, 300}, b);
  EXPECT_EQ(monitor_.status().phase, "waiting-second-point");
  EXPECT_TRUE(captures_.empty());
  ASSERT_TRUE(monitor_.stop());

  sink_.clear();
  // The listener still runs after the stop, so these presses do reach the monitor, which has to
  // drop them itself.
  triple({9, 9});
  EXPECT_TRUE(sink_.events().empty());
  EXPECT_EQ(monitor_.status().phase, "ready");
  listener().callbacks().on_move({321, 654});
  EXPECT_EQ(monitor_.mouse_position(), (Point{321, 654}));
}

TEST_F(TripleClickMonitorTest, ExpiredFirstCornerAnnouncesReady) {
  ASSERT_TRUE(monitor_.start(sink_));
  triple({5, 5});
  now_.store(now_.load() + 10100ms);
  // This press adds another 100 ms and so lands 10200 ms after the one that set the corner. A
  // single press cannot make a new corner, so the last "ready" comes from the expiry.
  press({200, 200});
  EXPECT_EQ(sink_.phases(), (std::vector<std::string>{"ready", "waiting-second-point", "ready"}));
  EXPECT_EQ(monitor_.status().phase, "ready");
}

TEST_F(TripleClickMonitorTest, ListenerFailureIsReportedAndTheNextStartRetries) {
  ASSERT_TRUE(monitor_.start(sink_));
  listener(0).fail("X RECORD extension unavailable");
  // The failure surfaces on the listener's side, so the test waits for the event before it reads
  // the status.
  ASSERT_TRUE(sink_.wait_until([](const auto& events) {
    return !events.empty() && events.back().payload.value("phase", "") == "error";
  }));
  EXPECT_EQ(sink_.events().back().payload,
            nlohmann::ordered_json::parse(R"({"enabled":true,"monitoring":false,"phase":"error",
              "message":"Failed to listen for mouse events: X RECORD extension unavailable"})"));
  EXPECT_FALSE(monitor_.status().monitoring);

  ASSERT_TRUE(monitor_.start(sink_));
  // The failed fake keeps its failure set, so a retry needs a fresh one from the factory.
  EXPECT_EQ(listeners_made(), 2u);
  EXPECT_TRUE(monitor_.status().monitoring);
  triple({1, 1});  // the new listener's presses count
  EXPECT_EQ(monitor_.status().phase, "waiting-second-point");
}

}  // namespace
}  // namespace brevanto::screenshot
