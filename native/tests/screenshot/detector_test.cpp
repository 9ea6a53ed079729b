/*
 * Feeds left presses with made-up times to a TripleClickDetector and checks the state it ends in.
 * One triple click sets the first corner, and a second one completed within ten seconds supplies
 * the other corner and asks for a capture. Further presses are then ignored until finish_capture
 * is called. Time reaches the detector as an argument of on_left_press, so no test has to sleep.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "screenshot/detector.hpp"

namespace brevanto::screenshot {
namespace {

using namespace std::chrono_literals;
using TimePoint = TripleClickDetector::TimePoint;

// Times are gaps and not absolute, so sequences can be joined with concat without recomputing
// them.
struct Press {
  std::chrono::milliseconds after;  // since the previous press
  Point at;
};

// Three quick presses at one spot, starting `after` the previous press.
std::vector<Press> triple(std::chrono::milliseconds after, Point at) {
  // The third press comes 200 ms after the first, which matters when counting towards the
  // ten-second limit.
  return {{after, at}, {100ms, at}, {100ms, at}};
}

std::vector<Press> concat(std::vector<Press> a, const std::vector<Press>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The outcomes are kept for every press, because an expiry may be reported before the last one;
// the detector holds just the final state.
struct Summary {
  std::vector<PressOutcome> outcomes;
  TripleClickDetector detector;
};

Summary replay(const std::vector<Press>& presses) {
  Summary s;
  TimePoint now{};
  for (const auto& p : presses) {
    now += p.after;
    s.outcomes.push_back(s.detector.on_left_press(p.at, now));
  }
  return s;
}

struct Case {
  const char* name;
  std::vector<Press> presses;
  Phase phase;
  std::uint8_t count;
  std::optional<Point> first_point;
  std::optional<std::pair<Point, Point>> captured;  // by the last press
  bool expired = false;                             // seen on any press
};

// Nearness is judged on each axis: (104, 96) is 4 away on both and still counts, while 5 on one
// axis restarts. A restarting press counts as 1 at its new spot, so the next press there makes 2.
// In the last row the distance, 2^32 - 1, would wrap to -1 in 32 bits and look near.
TEST(TripleClickDetector, PressSequences) {
  const Point a{100, 100};
  // The 500 ms limit applies to each gap, so two gaps of 499 ms pass. The ten seconds run from the
  // press that set the first corner to the press that completes the second triple. A gap of 9800
  // ms puts the three presses at +9.8, +9.9 and +10.0 s, in time; 9900 ms puts the last at +10.1
  // s, which expires the corner and counts as 1.
  const std::vector<Case> cases = {
      {"three presses within 4 px and 500 ms", {{0ms, a}, {200ms, {104, 96}}, {200ms, {100, 100}}},
       Phase::WaitingSecondPoint, 0, Point{100, 100}},
      {"5 px away restarts", {{0ms, a}, {100ms, {105, 100}}, {100ms, {105, 100}}}, Phase::Ready, 2, std::nullopt},
      {"5 px away on y restarts", {{0ms, a}, {100ms, {100, 95}}}, Phase::Ready, 1, std::nullopt},
      {"500 ms later restarts", {{0ms, a}, {500ms, a}, {100ms, a}}, Phase::Ready, 2, std::nullopt},
      {"499 ms apart still counts", {{0ms, a}, {499ms, a}, {499ms, a}}, Phase::WaitingSecondPoint, 0, a},
      {"a fourth quick press starts a new count", concat(triple(0ms, a), {{100ms, a}}), Phase::WaitingSecondPoint, 1,
       a},
      {"second corner at +9.9 s", concat(triple(0ms, a), triple(9700ms, {300, 200})), Phase::Capturing, 0,
       std::nullopt, std::pair{a, Point{300, 200}}},
      {"second corner exactly at +10 s is still in time", concat(triple(0ms, a), triple(9800ms, {300, 200})),
       Phase::Capturing, 0, std::nullopt, std::pair{a, Point{300, 200}}},
      {"a press at +10.1 s announces ready and counts as 1", concat(triple(0ms, a), triple(9900ms, {300, 200})),
       Phase::Ready, 1, std::nullopt, std::nullopt, true},
      {"a triple click from +10.1 s takes a new first corner", concat(triple(0ms, a), triple(10100ms, {300, 200})),
       Phase::WaitingSecondPoint, 0, Point{300, 200}, std::nullopt, true},
      {"same spot twice still asks for a capture", concat(triple(0ms, a), triple(1000ms, a)), Phase::Capturing, 0,
       std::nullopt, std::pair{a, a}},
      {"opposite ends of the coordinate range are not near",
       {{0ms, {std::numeric_limits<std::int32_t>::min(), 0}}, {100ms, {std::numeric_limits<std::int32_t>::max(), 0}}},
       Phase::Ready, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = replay(c.presses);
    EXPECT_EQ(s.detector.phase(), c.phase);
    EXPECT_EQ(s.detector.click_count(), c.count);
    EXPECT_EQ(s.detector.first_point(), c.first_point);
    const auto& last = s.outcomes.back();
    // Must be an ASSERT, since the capture is dereferenced below.
    ASSERT_EQ(last.capture.has_value(), c.captured.has_value());
    if (c.captured) {
      EXPECT_EQ(last.capture->first, c.captured->first);
      EXPECT_EQ(last.capture->second, c.captured->second);
    }
    bool expired = false;
    // In the row starting at +10.1 s the first of the three late presses reports the expiry, so
    // looking at the last outcome alone would miss it.
    for (const auto& o : s.outcomes) expired = expired || o.expired;
    EXPECT_EQ(expired, c.expired);
  }
}

TEST(TripleClickDetector, ExpiryIsNoticedOnlyByTheNextPressWhichCountsAsOne) {
  TripleClickDetector d;
  TimePoint t{};
  for (int i = 0; i < 3; ++i) d.on_left_press({10, 10}, t += 100ms);
  ASSERT_EQ(d.phase(), Phase::WaitingSecondPoint);
  t += 60s;
  EXPECT_EQ(d.phase(), Phase::WaitingSecondPoint);  // no timer
  // Same spot as before, yet the old corner is dropped and this press is the first of a new
  // triple.
  const auto o = d.on_left_press({10, 10}, t);
  EXPECT_TRUE(o.expired);
  EXPECT_EQ(d.phase(), Phase::Ready);
  EXPECT_EQ(d.click_count(), 1);
}

TEST(TripleClickDetector, PressesDuringACaptureAreIgnoredAndTheOutcomeIsKept) {
  TripleClickDetector d;
  TimePoint t{};
  // Two triple clicks at distant spots, 100 ms apart throughout, bring the detector to the
  // capturing phase.
  for (Point p : {Point{0, 0}, Point{50, 50}})
    for (int i = 0; i < 3; ++i) d.on_left_press(p, t += 100ms);
  ASSERT_EQ(d.phase(), Phase::Capturing);
  // Five presses would be enough for another triple click if they were counted.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.on_left_press({1, 1}, t += 100ms).ignored);
  EXPECT_EQ(d.click_count(), 0);

  d.finish_capture("Invalid region size");
  EXPECT_EQ(d.phase(), Phase::Ready);
  EXPECT_EQ(d.last_error(), "Invalid region size");
  // The failure text stays until the next corner is taken.
  d.on_left_press({1, 1}, t += 100ms);
  d.on_left_press({1, 1}, t += 100ms);
  EXPECT_EQ(d.last_error(), "Invalid region size");
  // The third press takes a new first corner, and that is the step that clears the old error.
  d.on_left_press({1, 1}, t += 100ms);
  EXPECT_EQ(d.phase(), Phase::WaitingSecondPoint);
  EXPECT_EQ(d.last_error(), std::nullopt);

  // Called while a first corner is waiting, so the reset has something to drop.
  d.reset();
  EXPECT_EQ(d.phase(), Phase::Ready);
  EXPECT_EQ(d.first_point(), std::nullopt);
}

}  // namespace
}  // namespace brevanto::screenshot
