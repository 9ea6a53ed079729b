#include "screenshot/detector.hpp"

#include <cstdlib>

namespace brevanto::screenshot {

const char* phase_text(Phase phase) {
  switch (phase) {
    case Phase::Inactive: return "inactive";
    case Phase::Ready: return "ready";
    case Phase::WaitingSecondPoint: return "waiting-second-point";
    case Phase::Capturing: return "capturing";
    case Phase::Error: return "error";
  }
  return "error";
}

void TripleClickDetector::clear_clicks() {
  last_click_time_.reset();
  last_click_position_.reset();
  click_count_ = 0;
}

PressOutcome TripleClickDetector::on_left_press(Point at, TimePoint now) {
  PressOutcome out;
  if (capture_in_progress_) {
    out.ignored = true;
    return out;
  }
  if (first_point_time_ && now - *first_point_time_ > settings_.second_point_timeout) {
    first_point_.reset();
    first_point_time_.reset();
    clear_clicks();
    out.expired = true;
  }

  // 64-bit differences: corners at opposite ends of the 32-bit range must not overflow.
  const bool near = last_click_position_ &&
                    std::llabs(static_cast<long long>(at.x) - last_click_position_->x) <= settings_.click_distance &&
                    std::llabs(static_cast<long long>(at.y) - last_click_position_->y) <= settings_.click_distance;
  std::uint8_t count = 1;
  if (last_click_time_) {
    const bool quick = now - *last_click_time_ < settings_.click_interval;
    if (near && quick) count = click_count_ == 255 ? 255 : static_cast<std::uint8_t>(click_count_ + 1);
  }
  click_count_ = count;
  last_click_time_ = now;
  last_click_position_ = at;

  if (count >= 3) {
    clear_clicks();
    if (!first_point_) {
      first_point_ = at;
      first_point_time_ = now;
      last_error_.reset();
      out.first_corner = at;
    } else {
      out.capture = PressOutcome::Region{*first_point_, at};
      first_point_.reset();
      first_point_time_.reset();
      capture_in_progress_ = true;
      last_error_.reset();
    }
  }
  return out;
}

void TripleClickDetector::finish_capture(std::optional<std::string> error) {
  capture_in_progress_ = false;
  first_point_.reset();
  first_point_time_.reset();
  clear_clicks();
  last_error_ = std::move(error);
}

void TripleClickDetector::reset() { *this = TripleClickDetector(settings_); }

Phase TripleClickDetector::phase() const {
  if (capture_in_progress_) return Phase::Capturing;
  if (first_point_) return Phase::WaitingSecondPoint;
  return Phase::Ready;
}

}  // namespace brevanto::screenshot
