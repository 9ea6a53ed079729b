#pragma once
// Counting left presses into corners: pure logic, the time of each press passed in by the caller.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace brevanto::screenshot {

struct Point {
  std::int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

enum class Phase { Inactive, Ready, WaitingSecondPoint, Capturing, Error };
const char* phase_text(Phase phase);

struct DetectorSettings {
  std::chrono::steady_clock::duration second_point_timeout = std::chrono::seconds(10);
  std::chrono::steady_clock::duration click_interval = std::chrono::milliseconds(500);
  std::int32_t click_distance = 4;  // per axis
};

/** What a press asks the caller to do once the detector's lock is released. */
struct PressOutcome {
  bool ignored = false;           // a capture is running
  bool expired = false;           // the waiting first corner timed out: announce "ready"
  std::optional<Point> first_corner;  // announce "waiting-second-point"
  struct Region { Point first, second; };
  std::optional<Region> capture;  // announce "capturing" and capture first..second
};

class TripleClickDetector {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit TripleClickDetector(DetectorSettings settings = {}) : settings_(settings) {}

  PressOutcome on_left_press(Point at, TimePoint now);
  /** The end of the capture a second corner started: `error` is its failure text, if any. */
  void finish_capture(std::optional<std::string> error);
  /** Back to the initial values, the last error included. */
  void reset();

  Phase phase() const;
  const std::optional<std::string>& last_error() const { return last_error_; }
  std::uint8_t click_count() const { return click_count_; }
  const std::optional<Point>& first_point() const { return first_point_; }
  bool capture_in_progress() const { return capture_in_progress_; }

 private:
  void clear_clicks();

  DetectorSettings settings_;
  std::optional<std::string> last_error_;
  std::optional<TimePoint> first_point_time_;
  std::optional<TimePoint> last_click_time_;
  std::optional<Point> first_point_;
  std::optional<Point> last_click_position_;
  bool capture_in_progress_ = false;
  std::uint8_t click_count_ = 0;
};

}  // namespace brevanto::screenshot
