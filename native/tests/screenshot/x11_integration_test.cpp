// Against a real X server: a private Xvfb per test, found with -displayfd, pictures drawn with
// Xlib, input from xdotool.
#include <gtest/gtest.h>

#include "support/xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "screenshot/process_state.hpp"
#include "screenshot/screenshot.hpp"
#include "test_support.hpp"

namespace brevanto::screenshot {
namespace {

using namespace std::chrono_literals;
using testing::decode_jpeg;
using testing::DecodedJpeg;
using testing::payload_bytes;
using testing::RecordingSink;

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

using brevanto::testing::XvfbServer;

// Turns an 8-bit colour into a pixel value by scaling each channel to the width of its mask and
// moving it into place. With a red mask of 0xF800 the shift is 11 and the maximum 31, so 255 gives
// 31 and 128 gives 16; adding 127 rounds to the nearest step. Each mask needs at least one set
// bit, or the search for the shift does not end.
unsigned long pixel_for(const Visual* v, Rgb c) {
  auto channel = [](int value, unsigned long mask) {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return ((static_cast<unsigned long>(value) * max + 127) / 255) << shift;
  };
  return channel(c[0], v->red_mask) | channel(c[1], v->green_mask) | channel(c[2], v->blue_mask);
}

// Four coloured quadrants straight onto the root window (no window manager runs). The
// connection stays open: the server repaints the root when its last client leaves.
Display* draw_quadrants(int* width, int* height) {
  // A null name makes Xlib use the DISPLAY variable.
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  const int s = DefaultScreen(d);
  *width = DisplayWidth(d, s);
  *height = DisplayHeight(d, s);
  const Window root = RootWindow(d, s);
  GC gc = XCreateGC(d, root, 0, nullptr);
  const int w = *width / 2, h = *height / 2;
  const std::array<std::pair<Rgb, std::array<int, 2>>, 4> quads = {
      {{kRed, {0, 0}}, {kGreen, {w, 0}}, {kBlue, {0, h}}, {kYellow, {w, h}}}};
  for (const auto& [colour, at] : quads) {
    XSetForeground(d, gc, pixel_for(DefaultVisual(d, s), colour));
    // The size is the full length minus the half, so odd screens are covered to the edge: at a
    // width of 1281, w is 640 and each tile 641 wide. The extra column or row of an earlier tile
    // is painted over by a later one.
    XFillRectangle(d, root, gc, at[0], at[1], *width - w, *height - h);
  }
  XFreeGC(d, gc);
  // Sends the buffered requests and waits until the server has handled them, since the capture
  // uses another connection and could otherwise see an unpainted root.
  XSync(d, False);
  return d;
}

// JPEG is lossy, so each channel may be off by 12. Sample points should lie well inside one
// colour, as edges between quadrants blur.
void expect_colour(const DecodedJpeg& img, int x, int y, Rgb expected) {
  const auto got = img.at(x, y);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(got[i], expected[i], 12) << "pixel (" << x << ", " << y << ") channel " << i;
}

bool xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

// The listener's sink must outlive its threads, which belong to the process.
RecordingSink& process_sink() {
  // Allocated once and not deleted, so it is still there for threads running during process exit.
  static auto* sink = new RecordingSink();
  return *sink;
}

class X11Capture : public ::testing::Test {
 protected:
  void SetUp() override { start_server("1280x800x24"); }
  void TearDown() override { stop_server(); }

  // A failed ASSERT leaves only this helper; when SetUp called it, gtest then skips the test body.
  void start_server(const std::string& screen) {
    ASSERT_TRUE(server_.start(screen)) << "Xvfb did not start";
    painter_ = draw_quadrants(&width_, &height_);
    ASSERT_NE(painter_, nullptr);
  }
  void stop_server() {
    // The connection is closed while the server still lives, because Xlib by default ends the
    // process on a lost connection. Clearing the pointer lets TearDown run after a test has
    // already stopped the server.
    if (painter_) XCloseDisplay(painter_);
    painter_ = nullptr;
    server_.stop();
  }

  // Without an event this returns no bytes, which decode to a 0 by 0 picture, so the size checks
  // of the caller fail instead of back() reading an empty list.
  std::vector<std::uint8_t> only_image(const RecordingSink& sink) {
    const auto events = sink.named("screenshot-captured");
    EXPECT_EQ(events.size(), 1u);
    return events.empty() ? std::vector<std::uint8_t>{} : payload_bytes(events.back().payload);
  }

  XvfbServer server_;
  Display* painter_ = nullptr;
  int width_ = 0, height_ = 0;
};

TEST_F(X11Capture, FullScreenHasTheScreenSizeAndColours) {
  RecordingSink sink;
  const auto r = capture_fullscreen(sink);
  ASSERT_TRUE(r) << r.error();
  const auto img = decode_jpeg(only_image(sink));
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 800);
  // The sample points are the centres of the quadrants: a quarter and three quarters of 1280 by
  // 800.
  expect_colour(img, 320, 200, kRed);
  expect_colour(img, 960, 200, kGreen);
  expect_colour(img, 320, 600, kBlue);
  expect_colour(img, 960, 600, kYellow);
}

TEST_F(X11Capture, RegionIsClippedAtTheScreenEdge) {
  RecordingSink sink;
  // From inside the blue quadrant across the bottom edge, corners given bottom-right first.
  const auto r = capture_region(sink, 700, 900, 500, 700);
  ASSERT_TRUE(r) << r.error();
  const auto img = decode_jpeg(only_image(sink));
  // x runs from 500 to 700 and gives 200 columns; y runs from 700 to 900 but ends at 800, which
  // leaves 100 rows. The blue and yellow halves meet at screen x 640, column 140 here.
  ASSERT_EQ(img.width, 200);
  ASSERT_EQ(img.height, 100);
  expect_colour(img, 50, 50, kBlue);     // x 550
  expect_colour(img, 150, 50, kYellow);  // x 650

  // The left edge of 1300 is already past the screen width of 1280, so clipping leaves nothing.
  // The count below stays at the one picture from before.
  const auto off = capture_region(sink, 1300, 10, 1500, 100);
  ASSERT_FALSE(off);
  EXPECT_EQ(off.error(), "Area size is invalid");
  EXPECT_EQ(sink.named("screenshot-captured").size(), 1u);
}

TEST_F(X11Capture, SixteenBitServerKeepsTheColours) {
  // SetUp has already started a 24-bit server, which must make room for this one.
  stop_server();
  start_server("640x480x16");
  RecordingSink sink;
  const auto r = capture_fullscreen(sink);
  ASSERT_TRUE(r) << r.error();
  const auto img = decode_jpeg(only_image(sink));
  ASSERT_EQ(img.width, 640);
  expect_colour(img, 160, 120, kRed);
  expect_colour(img, 480, 360, kYellow);
}

TEST_F(X11Capture, UnreachableDisplayIsAnError) {
  // Only the name is changed; the fixture's server keeps running, so the error comes from the
  // lookup of this display.
  setenv("DISPLAY", ":64999", 1);
  RecordingSink sink;
  const auto r = capture_fullscreen(sink);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Cannot open X display \":64999\"");
  EXPECT_TRUE(sink.events().empty());
}

TEST_F(X11Capture, PeriodicCaptureSendsTheFirstPictureAtOnce) {
  RecordingSink sink;
  ASSERT_TRUE(start_auto_screenshot_capture(sink, 30));
  const bool arrived = sink.wait_until([](const auto& e) { return !e.empty(); }, 5);
  // Stopped before the result is checked, because a failed ASSERT would leave the test and destroy
  // the local sink with the periodic capture still using it.
  ASSERT_TRUE(stop_auto_screenshot_capture());
  ASSERT_TRUE(arrived);
  EXPECT_EQ(decode_jpeg(payload_bytes(sink.events()[0].payload)).width, 1280);
}

// Ignores the first `after` status events, so an older phase of the same name cannot match. With
// after = 2 and the phases ready, waiting-second-point, capturing, ready, the first is skipped and
// the last matches. The predicate runs under the sink's lock and must not call the sink.
bool wait_for_phase(RecordingSink& sink, const std::string& phase, std::size_t after = 0) {
  return sink.wait_until(
      [&](const auto& events) {
        std::size_t seen = 0;
        for (const auto& e : events)
          if (e.name == "triple-click-status-changed" && seen++ >= after && e.payload.value("phase", "") == phase)
            return true;
        return false;
      },
      10);
}

// The listener connects on its own thread; moves show when it receives events.
bool wait_until_listening() {
  // Tries for at least 5 seconds, 100 rounds of 50 ms. The target shifts by one pixel each round
  // because a move to the same spot makes no motion event.
  for (int i = 0; i < 100; ++i) {
    const Point target{20 + i, 30};
    xdotool("mousemove " + std::to_string(target.x) + " " + std::to_string(target.y));
    std::this_thread::sleep_for(50ms);
    if (last_mouse_position() == target) return true;
  }
  return false;
}

std::size_t phase_events(const RecordingSink& sink) { return sink.named("triple-click-status-changed").size(); }

TEST_F(X11Capture, TripleClicksAtTwoCornersCaptureTheRegion) {
  auto& sink = process_sink();
  // The sink is shared by the whole process, so old events have to go before phases are compared.
  sink.clear();
  ASSERT_TRUE(start_triple_click_monitoring(sink));
  ASSERT_TRUE(wait_until_listening());

  ASSERT_TRUE(xdotool("mousemove 100 120 click --repeat 3 --delay 80 1"));
  ASSERT_TRUE(wait_for_phase(sink, "waiting-second-point"));
  ASSERT_TRUE(xdotool("mousemove 400 300 click --repeat 3 --delay 80 1"));
  // Skips the "ready" that the start announced, which would otherwise end the wait before the
  // capture is done.
  ASSERT_TRUE(wait_for_phase(sink, "ready", 2));
  EXPECT_EQ(sink.phases(), (std::vector<std::string>{"ready", "waiting-second-point", "capturing", "ready"}));
  const auto img = decode_jpeg(only_image(sink));
  EXPECT_EQ(img.width, 300);
  EXPECT_EQ(img.height, 180);
  // Picture point (150, 90) is screen point (250, 210), inside the red quadrant.
  expect_colour(img, 150, 90, kRed);
  EXPECT_EQ(get_triple_click_monitoring_status(), (TripleClickStatusEvent{true, true, "ready", std::nullopt}));

  // Stopping keeps the listener; presses no longer count.
  ASSERT_TRUE(stop_triple_click_monitoring());
  const auto before = phase_events(sink);
  ASSERT_TRUE(xdotool("mousemove 600 300 click --repeat 3 --delay 80 1"));
  ASSERT_TRUE(wait_until_listening());  // the press events have been handled by now
  EXPECT_EQ(phase_events(sink), before);
  EXPECT_EQ(get_triple_click_monitoring_status(), (TripleClickStatusEvent{false, true, "ready", std::nullopt}));

  // The server goes away: the listener reports it, and the next start listens again.
  stop_server();
  // The loss is announced even though monitoring was stopped; only events after `before` count.
  ASSERT_TRUE(wait_for_phase(sink, "error", before));
  EXPECT_EQ(sink.named("triple-click-status-changed").back().payload["message"],
            "Failed to listen for mouse events: X connection lost");
  EXPECT_FALSE(get_triple_click_monitoring_status().monitoring);

  start_server("1280x800x24");
  // Counted before the restart, so the "waiting-second-point" of the first round cannot satisfy
  // the wait below.
  const auto restarted = phase_events(sink);
  ASSERT_TRUE(start_triple_click_monitoring(sink));
  EXPECT_TRUE(get_triple_click_monitoring_status().monitoring);
  // Monitoring already reads true when start returns, but clicks sent before the listener is
  // connected would be lost.
  ASSERT_TRUE(wait_until_listening());
  ASSERT_TRUE(xdotool("mousemove 200 200 click --repeat 3 --delay 80 1"));
  ASSERT_TRUE(wait_for_phase(sink, "waiting-second-point", restarted));
  ASSERT_TRUE(stop_triple_click_monitoring());
}

}  // namespace
}  // namespace brevanto::screenshot
