/*
 * Runs the capture functions against a fake display and checks which area they grab, what they
 * send and which error they return. FakeScreens supplies the screens and grey pictures and records
 * the areas asked for, while a RecordingSink collects the events. The functions ending in _with
 * take an open ScreenSource. Those ending in _via take a factory, which shows whether the display
 * was opened at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "screenshot/capture.hpp"
#include "test_support.hpp"

namespace brevanto::screenshot {
namespace {

using testing::decode_jpeg;
using testing::payload_bytes;
using testing::RecordingSink;

// Screens as given; every capture is a grey picture of exactly the requested area.
class FakeScreens : public ScreenSource {
 public:
  std::vector<ScreenInfo> screens;
  // Setting one of these makes the matching call fail with exactly that text.
  std::optional<std::string> list_error, capture_error;
  int list_calls = 0;
  // Areas in the order they were grabbed; a capture that fails returns before it is recorded.
  std::vector<Rect> captured;

  core::Result<std::vector<ScreenInfo>> list_screens() override {
    ++list_calls;
    if (list_error) return core::error(*list_error);
    return screens;
  }
  core::Result<Image> capture(const ScreenInfo&, const Rect& area) override {
    if (capture_error) return core::error(*capture_error);
    captured.push_back(area);
    // Four bytes per pixel. A negative width would turn into a huge size in the cast, so the area
    // must arrive already clipped.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(area.width) * area.height * 4, 128);
    return Image::from_bytes(static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height),
                             PixelFormat::Rgba, std::move(bytes));
  }
};

FakeScreens one_screen(std::int64_t w = 800, std::int64_t h = 600) {
  FakeScreens s;
  s.screens = {{Rect{0, 0, w, h}, true}};
  return s;
}

// The smaller value on each axis becomes the origin and the difference becomes the size, so the
// far corner is not included: 10 to 110 gives a width of 100, and 20 to 70 a height of 50.
TEST(RegionCapture, CornersInAnyOrderTakeTheSameRectangle) {
  const std::vector<std::array<std::int32_t, 4>> orders = {
      {10, 20, 110, 70}, {110, 70, 10, 20}, {10, 70, 110, 20}, {110, 20, 10, 70}};
  for (const auto& c : orders) {
    // A fresh fake and sink for each order keep the count of captures at one.
    auto screens = one_screen();
    RecordingSink sink;
    ASSERT_TRUE(capture_region_with(screens, sink, c[0], c[1], c[2], c[3]));
    ASSERT_EQ(screens.captured.size(), 1u);
    EXPECT_EQ(screens.captured[0], (Rect{10, 20, 100, 50}));
  }
}

TEST(RegionCapture, ZeroWidthOrHeightFailsBeforeTheDisplayIsReached) {
  // Zero width, zero height, and both at once.
  for (const auto& c : std::vector<std::array<std::int32_t, 4>>{{5, 5, 5, 90}, {5, 5, 90, 5}, {7, 7, 7, 7}}) {
    RecordingSink sink;
    int opened = 0;
    const ScreenSourceFactory open = [&]() -> core::Result<std::unique_ptr<ScreenSource>> {
      // Counts how often the display is opened, which must not happen for a region that can be
      // refused from its corners alone.
      ++opened;
      return std::unique_ptr<ScreenSource>(new FakeScreens(one_screen()));
    };
    const auto r = capture_region_via(open, sink, c[0], c[1], c[2], c[3]);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Invalid region size");
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(sink.events().empty());
  }
}

TEST(Capture, FailuresSendNothingAndKeepTheirText) {
  struct Case {
    const char* name;
    // Changes one thing in a fake that otherwise works, so the expected error has a single
    // possible cause.
    std::function<void(FakeScreens&)> setup;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no screens", [](FakeScreens& s) { s.screens.clear(); }, "No screens found"},
      {"listing fails", [](FakeScreens& s) { s.list_error = "Lost the connection to the X server"; },
       "Lost the connection to the X server"},
      {"grab fails", [](FakeScreens& s) { s.capture_error = "Failed to capture the screen area"; },
       "Failed to capture the screen area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screens = one_screen();
    c.setup(screens);
    RecordingSink sink;
    const auto full = capture_fullscreen_with(screens, sink, "fullscreen");
    // This region lies well inside the 800x600 screen, so the fault under test is what stops it
    // and not its size. Both kinds of capture must pass the text on unchanged.
    const auto region = capture_region_with(screens, sink, 0, 0, 50, 50);
    ASSERT_FALSE(full);
    ASSERT_FALSE(region);
    EXPECT_EQ(full.error(), c.error);
    EXPECT_EQ(region.error(), c.error);
    EXPECT_TRUE(sink.events().empty());
  }

  // A display that cannot be opened is a listing failure with the connection's own text.
  RecordingSink sink;
  const ScreenSourceFactory unreachable = []() -> core::Result<std::unique_ptr<ScreenSource>> {
    return core::error("Cannot open X display \":404\"");
  };
  EXPECT_EQ(capture_fullscreen_via(unreachable, sink, "fullscreen").error(), "Cannot open X display \":404\"");
  EXPECT_TRUE(sink.events().empty());
}

TEST(RegionCapture, ClippedToTheFirstScreen) {
  FakeScreens screens;
  // The primary monitor sits right of a secondary one, as XRandR may report it.
  screens.screens = {{Rect{1920, 0, 1280, 1024}, true}, {Rect{0, 0, 1920, 1080}, false}};
  RecordingSink sink;

  // Reaching beyond the right edge: taken up to the edge.
  ASSERT_TRUE(capture_region_with(screens, sink, 3000, 100, 3400, 300));
  EXPECT_EQ(screens.captured.back(), (Rect{1080, 100, 200, 200}));
  // Starting left of the primary: only the part on it, in its own coordinates.
  ASSERT_TRUE(capture_region_with(screens, sink, 1900, 10, 2000, 110));
  EXPECT_EQ(screens.captured.back(), (Rect{0, 10, 80, 100}));
  // Wholly on the other monitor: nothing to take.
  const auto off = capture_region_with(screens, sink, 100, 100, 500, 500);
  ASSERT_FALSE(off);
  EXPECT_EQ(off.error(), "Area size is invalid");
  // The two successful captures sent one event each and the refused one sent none.
  EXPECT_EQ(sink.named(kScreenshotEvent).size(), 2u);
  EXPECT_EQ(decode_jpeg(payload_bytes(sink.named(kScreenshotEvent)[0].payload)).width, 200);
}

TEST(RegionCapture, ExtremeCornersDoNotOverflow) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // The distance between the extremes is 2^32 - 1, which does not fit in 32 bits, so the sides of
  // a Rect have to be computed and kept in a wider type.
  EXPECT_EQ(normalize_corners(hi, hi, lo, lo), (Rect{lo, lo, 4294967295LL, 4294967295LL}));

  auto screens = one_screen(640, 480);
  RecordingSink sink;
  ASSERT_TRUE(capture_region_with(screens, sink, lo, lo, hi, hi));
  EXPECT_EQ(screens.captured.back(), (Rect{0, 0, 640, 480}));
}

TEST(Capture, EventCarriesTheJpegBytes) {
  auto screens = one_screen(3000, 1200);
  RecordingSink sink;
  ASSERT_TRUE(capture_fullscreen_with(screens, sink, "fullscreen"));
  // Must stay second: the events are told apart below by their position.
  ASSERT_TRUE(capture_region_with(screens, sink, 0, 0, 3000, 1000));
  const auto events = sink.events();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) {
    EXPECT_EQ(e.name, "screenshot-captured");
    ASSERT_TRUE(e.payload.is_object());
    EXPECT_EQ(e.payload.size(), 1u);
    const auto& data = e.payload.at("image_data");
    ASSERT_TRUE(data.is_array());
    ASSERT_GT(data.size(), 2u);
    // 255 and 216 are the bytes FF D8 that start every JPEG stream.
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(data[1], 216);
  }
  // Full screen keeps its size; the 3000x1000 region fits the 2560x853 box.
  const auto full = decode_jpeg(payload_bytes(events[0].payload));
  EXPECT_EQ(full.width, 3000);
  EXPECT_EQ(full.height, 1200);
  const auto region = decode_jpeg(payload_bytes(events[1].payload));
  // The width is only bounded because fitting the picture into the box keeps its proportions: a
  // height of 853 means a scale of 0.853, and 3000 times that is 2559, one less than the box.
  EXPECT_LE(region.width, 2560);
  EXPECT_EQ(region.height, 853);
}

// Times are given in microseconds and printed as milliseconds rounded to two decimals: 10126
// becomes 10.13, and 1 becomes 0.00.
TEST(Capture, TimingRecordLine) {
  CompressedImage image;
  // Only the number of bytes enters the record, so they need not form a real JPEG.
  image.jpeg_bytes.resize(12345);
  image.resize_duration = std::chrono::microseconds(2500);
  image.encode_duration = std::chrono::microseconds(10126);
  image.input_size = {3000, 1000};
  image.output_size = {2559, 853};
  image.resized = true;
  image.jpeg_quality = 72;
  StageTimes t;
  t.screen_list = std::chrono::microseconds(100);
  t.capture = std::chrono::milliseconds(4);
  t.emit = std::chrono::microseconds(1);
  // The total is a measurement of its own and not a sum: the stages here add up to 16.727 ms, yet
  // 16.79 must be printed.
  t.total = std::chrono::microseconds(16789);
  EXPECT_EQ(format_timing_record("region", 2, t, image),
            "[screenshot] mode=region screens=2 screen_list_ms=0.10 capture_ms=4.00 resize_ms=2.50 encode_ms=10.13 "
            "emit_ms=0.00 total_ms=16.79 input=3000x1000 output=2559x853 resized=true jpeg_quality=72 "
            "output_bytes=12345");
}

}  // namespace
}  // namespace brevanto::screenshot
