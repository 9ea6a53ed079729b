/*
 * Takes a screenshot of the first listed screen, or of a region of it, and sends it out as JPEG
 * bytes in a JSON event. The _via functions open a source, own it for the length of the call and
 * pass it to the _with functions, which list the screens, grab and compress. Both paths end in
 * finish, which emits the event and logs the timings. A failure at any earlier stage returns its
 * error before anything is emitted.
 */
#include "screenshot/capture.hpp"

#include <algorithm>
#include <cstdio>

#include "core/json_bytes.hpp"
#include "core/log.hpp"

namespace brevanto::screenshot {
namespace {

using Clock = std::chrono::steady_clock;

double ms(std::chrono::nanoseconds d) { return std::chrono::duration<double, std::milli>(d).count(); }

core::VoidResult finish(core::EventSink& sink, std::string_view mode, std::size_t screens, StageTimes times,
                        Clock::time_point start, core::Result<CompressedImage> compressed) {
  // Compression has already run as the caller's argument, so its failure is handled here once for
  // both kinds of capture, and then neither an event nor a timing record goes out.
  if (!compressed) return core::error(compressed.error());
  const auto t0 = Clock::now();
  // The JSON text is several times larger than the JPEG, so it is built only when the sink wants
  // the event. Building it counts towards the emit time, and the timing record is logged either
  // way.
  if (sink.wants(kScreenshotEvent)) sink.emit_json(kScreenshotEvent, screenshot_payload_json(compressed.value().jpeg_bytes));
  times.emit = Clock::now() - t0;
  times.total = Clock::now() - start;
  log::info(kTimingTarget, format_timing_record(mode, screens, times, compressed.value()));
  return core::ok();
}

}  // namespace

Rect normalize_corners(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Widening must happen before the subtraction, as the difference of two 32-bit values may not
  // fit in 32 bits. Corners (300, 50) and (100, 200) give x 100, y 50, width 200 and height 150.
  const std::int64_t ax = x1, ay = y1, bx = x2, by = y2;
  return {std::min(ax, bx), std::min(ay, by), ax > bx ? ax - bx : bx - ax, ay > by ? ay - by : by - ay};
}

std::optional<Rect> clip_to_screen(const Rect& area, const Rect& screen) {
  const std::int64_t left = std::max(area.x, screen.x);
  const std::int64_t top = std::max(area.y, screen.y);
  const std::int64_t right = std::min(area.x + area.width, screen.x + screen.width);
  const std::int64_t bottom = std::min(area.y + area.height, screen.y + screen.height);
  // Right and bottom edges are exclusive, so rectangles that merely touch do not meet. With a 1920
  // by 1080 screen at (100, 0), an area at (50, 20) of 200 by 100 spans 100 to 250 and 20 to 120,
  // which is returned as x 0, y 20, width 150, height 100.
  if (right <= left || bottom <= top) return std::nullopt;
  return Rect{left - screen.x, top - screen.y, right - left, bottom - top};
}

nlohmann::ordered_json screenshot_payload(const std::vector<std::uint8_t>& jpeg) {
  nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
  // Working on the underlying array lets the space be reserved once for all bytes. Each byte
  // becomes a JSON number.
  auto& array = bytes.get_ref<nlohmann::ordered_json::array_t&>();
  array.reserve(jpeg.size());
  for (std::uint8_t b : jpeg) array.emplace_back(b);
  return nlohmann::ordered_json{{"image_data", std::move(bytes)}};
}

std::string screenshot_payload_json(const std::vector<std::uint8_t>& jpeg) {
  std::string out = "{\"image_data\":";
  core::append_json_bytes(out, jpeg);
  out += '}';
  return out;
}

std::string format_timing_record(std::string_view mode, std::size_t screens, const StageTimes& times,
                                 const CompressedImage& image) {
  // snprintf cuts a longer record to 511 characters and still terminates it. The mode is printed
  // with an explicit length because a string_view need not end in a null character.
  char line[512];
  std::snprintf(line, sizeof line,
                "[screenshot] mode=%.*s screens=%zu screen_list_ms=%.2f capture_ms=%.2f resize_ms=%.2f encode_ms=%.2f "
                "emit_ms=%.2f total_ms=%.2f input=%ux%u output=%ux%u resized=%s jpeg_quality=%u output_bytes=%zu",
                static_cast<int>(mode.size()), mode.data(), screens, ms(times.screen_list), ms(times.capture),
                ms(image.resize_duration), ms(image.encode_duration), ms(times.emit), ms(times.total),
                image.input_size.width, image.input_size.height, image.output_size.width, image.output_size.height,
                image.resized ? "true" : "false", static_cast<unsigned>(image.jpeg_quality), image.jpeg_bytes.size());
  return line;
}

core::VoidResult capture_fullscreen_with(ScreenSource& source, core::EventSink& sink, std::string_view mode) {
  const auto start = Clock::now();
  StageTimes times;
  auto screens = source.list_screens();
  times.screen_list = Clock::now() - start;
  if (!screens) return core::error(screens.error());
  if (screens.value().empty()) return core::error("No screens found");
  const ScreenInfo& screen = screens.value().front();

  const auto t0 = Clock::now();
  // The area starts at 0, 0 even when the screen sits elsewhere in global coordinates, because
  // capture expects it relative to the screen.
  auto image = source.capture(screen, Rect{0, 0, screen.bounds.width, screen.bounds.height});
  times.capture = Clock::now() - t0;
  if (!image) return core::error(image.error());

  return finish(sink, mode, screens.value().size(), times, start, compress_image(image.value(), kFullscreenCompression));
}

core::VoidResult capture_region_with(ScreenSource& source, core::EventSink& sink, std::int32_t x1, std::int32_t y1,
                                     std::int32_t x2, std::int32_t y2) {
  const auto start = Clock::now();
  if (x1 == x2 || y1 == y2) return core::error("Invalid region size");
  const Rect area = normalize_corners(x1, y1, x2, y2);

  StageTimes times;
  const auto t_list = Clock::now();
  auto screens = source.list_screens();
  times.screen_list = Clock::now() - t_list;
  if (!screens) return core::error(screens.error());
  if (screens.value().empty()) return core::error("No screens found");
  // This refers into the list held by `screens`, which must stay alive until the capture is done.
  // The record later counts every listed screen, though only this one is grabbed.
  const ScreenInfo& screen = screens.value().front();

  // Corners are global coordinates; only what lies on the first screen can be taken.
  const auto local = clip_to_screen(area, screen.bounds);
  if (!local) return core::error("Area size is invalid");

  const auto t0 = Clock::now();
  auto image = source.capture(screen, *local);
  times.capture = Clock::now() - t0;
  if (!image) return core::error(image.error());

  return finish(sink, "region", screens.value().size(), times, start, compress_image(image.value(), kRegionCompression));
}

core::VoidResult capture_fullscreen_via(const ScreenSourceFactory& open, core::EventSink& sink, std::string_view mode) {
  // The clock starts inside capture_fullscreen_with, so the time spent opening the source is not
  // part of the logged total.
  auto source = open();
  if (!source) return core::error(source.error());
  return capture_fullscreen_with(*source.value(), sink, mode);
}

core::VoidResult capture_region_via(const ScreenSourceFactory& open, core::EventSink& sink, std::int32_t x1,
                                    std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // capture_region_with repeats this test because it can also be called directly with a source
  // that is already open.
  if (x1 == x2 || y1 == y2) return core::error("Invalid region size");
  auto source = open();
  if (!source) return core::error(source.error());
  return capture_region_with(*source.value(), sink, x1, y1, x2, y2);
}

}  // namespace brevanto::screenshot
