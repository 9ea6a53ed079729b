#pragma once
// The capture pipeline: list the screens, grab, compress, emit, record the timings. The display
// is reached through ScreenSource so the pipeline is tested with a fake one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events.hpp"
#include "core/result.hpp"
#include "screenshot/image.hpp"

namespace brevanto::screenshot {

/** A rectangle in global (root window) coordinates; 64-bit so corner differences never overflow. */
struct Rect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct ScreenInfo {
  Rect bounds;  // where the screen sits in global coordinates
  bool primary = false;
};

/** One connection's view of the displays; used by one thread for one capture. */
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  /** The screens, the primary one first. */
  virtual core::Result<std::vector<ScreenInfo>> list_screens() = 0;
  /** `area` is relative to the screen's own top-left corner and lies inside it. */
  virtual core::Result<Image> capture(const ScreenInfo& screen, const Rect& area) = 0;
};

/** Opens a source for the calling thread (the X display in the program, fakes in tests). */
using ScreenSourceFactory = std::function<core::Result<std::unique_ptr<ScreenSource>>()>;

inline constexpr const char* kScreenshotEvent = "screenshot-captured";
inline constexpr const char* kTimingTarget = "app_lib::screenshot";

/** Left/top from the smaller coordinates, width/height from the absolute differences. */
Rect normalize_corners(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

/** The part of a global `area` on `screen`, relative to the screen; nothing when they do not meet. */
std::optional<Rect> clip_to_screen(const Rect& area, const Rect& screen);

/** {"image_data": [bytes…]} as a value, and the same written straight to JSON text (what goes out). */
nlohmann::ordered_json screenshot_payload(const std::vector<std::uint8_t>& jpeg);
std::string screenshot_payload_json(const std::vector<std::uint8_t>& jpeg);

struct StageTimes {
  std::chrono::nanoseconds screen_list{0}, capture{0}, emit{0}, total{0};
};

/** The one-line timing record, as written to the diagnostics. */
std::string format_timing_record(std::string_view mode, std::size_t screens, const StageTimes& times,
                                 const CompressedImage& image);

core::VoidResult capture_fullscreen_with(ScreenSource& source, core::EventSink& sink, std::string_view mode);
core::VoidResult capture_region_with(ScreenSource& source, core::EventSink& sink, std::int32_t x1, std::int32_t y1,
                                     std::int32_t x2, std::int32_t y2);

/** The same through a factory: a region of zero width or height fails before a source is opened. */
core::VoidResult capture_fullscreen_via(const ScreenSourceFactory& open, core::EventSink& sink, std::string_view mode);
core::VoidResult capture_region_via(const ScreenSourceFactory& open, core::EventSink& sink, std::int32_t x1,
                                    std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace brevanto::screenshot
