// Full-screen capture to the event payload at 1920x1080, next to the floor it cannot beat: a
// bare XShm grab on an open connection plus a libjpeg-turbo encode at the same quality. Starts
// its own Xvfb (-displayfd) with a busy, document-like picture on the root window.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "screenshot/capture.hpp"
#include "support/xvfb.hpp"
#include "screenshot/screenshot.hpp"
#include "screenshot/x11_screen.hpp"

namespace {

// The virtual screen, the painted picture and the floor's grab all use this size, so they have to
// change together.
constexpr int kWidth = 1920, kHeight = 1080;

brevanto::testing::XvfbServer g_xvfb;
// Stays open until the end of main. An X server by default resets when its last client
// disconnects, which can lose the painted root between benchmarks.
Display* g_painter = nullptr;

// A page of "text": light background, a gradient header, many small dark glyph-sized boxes.
void paint_document() {
  g_painter = XOpenDisplay(nullptr);
  const int s = DefaultScreen(g_painter);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight, 0xf4f4f0);
  // In the top 120 rows red climbs from 0 to 254 across the width, green stays at 40 and blue
  // falls from 200 to 81.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < kWidth; ++x) px[y * kWidth + x] = ((x * 255 / kWidth) << 16) | (40 << 8) | (200 - y);
  // The fixed seed gives the same picture in every run, so JPEG sizes and times can be compared.
  std::mt19937 rng(7);
  // Text lines are 12 pixels tall and start every 22. A box is 4 to 10 pixels wide, and the bound
  // x + 10 < kWidth - 40 keeps even the widest one inside the right margin.
  for (int line = 160; line + 14 < kHeight; line += 22)
    for (int x = 40; x + 10 < kWidth - 40;) {
      const int w = 4 + static_cast<int>(rng() % 7);
      if (rng() % 6 == 0) {
        x += 8;
        continue;
      }
      const std::uint32_t ink = (rng() % 12 == 0) ? 0x2050c0 : 0x202020;
      for (int y = line; y < line + 12; ++y)
        for (int i = 0; i < w; ++i) px[y * kWidth + x + i] = ink;
      x += w + 2;
    }
  XImage* img = XCreateImage(g_painter, DefaultVisual(g_painter, s), 24, ZPixmap, 0,
                             reinterpret_cast<char*>(px.data()), kWidth, kHeight, 32, 0);
  GC gc = XCreateGC(g_painter, RootWindow(g_painter, s), 0, nullptr);
  XPutImage(g_painter, RootWindow(g_painter, s), gc, img, 0, 0, 0, 0, kWidth, kHeight);
  XFreeGC(g_painter, gc);
  // Waits until the server has processed the drawing, so the first grab finds the finished
  // picture.
  XSync(g_painter, False);
  // The pixels belong to the vector. XDestroyImage would otherwise free them as well.
  img->data = nullptr;
  XDestroyImage(img);
}

// Both ways of emitting end with the JSON text in last_text. A payload given as a JSON value is
// dumped here, and that cost falls inside the timed loop.
class MeasuringSink : public brevanto::core::EventSink {
 public:
  void emit(const std::string&, nlohmann::ordered_json payload) override { last_text = payload.dump(); }
  void emit_json(const std::string&, std::string payload) override { last_text = std::move(payload); }
  std::string last_text;
};

// Keyed by full benchmark name. The values are in each run's own unit, milliseconds for the
// benchmarks here, so only ratios between runs with the same unit make sense.
std::map<std::string, double> g_ns_per_iter;

void BM_CaptureFullscreenToPayload(benchmark::State& state) {
  MeasuringSink sink;
  for (auto _ : state) {
    auto r = brevanto::screenshot::capture_fullscreen(sink);
    // A failed run is marked as an error, which also keeps it out of the ratios printed by main.
    if (!r) {
      state.SkipWithError(r.error().c_str());
      return;
    }
  }
  state.counters["payload_json_bytes"] = static_cast<double>(sink.last_text.size());
}
// MinTime becomes part of the registered name as "/min_time:2.000". The lookups in main spell that
// suffix out, so a new value must be entered there too.
BENCHMARK(BM_CaptureFullscreenToPayload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The module's own path up to the JPEG bytes: listing, grab, compression (no event).
void BM_CaptureFullscreenToJpeg(benchmark::State& state) {
  using namespace brevanto::screenshot;
  std::size_t size = 0;
  for (auto _ : state) {
    // Opening the source and listing the screens happen in every iteration, unlike in the floor,
    // which sets up its connection once.
    auto source = x11::X11ScreenSource::open();
    auto screens = source.value()->list_screens();
    const auto& screen = screens.value().front();
    auto image = source.value()->capture(screen, Rect{0, 0, screen.bounds.width, screen.bounds.height});
    if (!image) {
      state.SkipWithError(image.error().c_str());
      return;
    }
    auto jpeg = compress_image(image.value(), kFullscreenCompression);
    size = jpeg.value().jpeg_bytes.size();
  }
  state.counters["jpeg_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CaptureFullscreenToJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: one connection and one shared segment reused; grab, encode, nothing else.
void BM_BareShmGrabAndEncode(benchmark::State& state) {
  Display* d = XOpenDisplay(nullptr);
  const int s = DefaultScreen(d);
  XShmSegmentInfo info{};
  XImage* img = XShmCreateImage(d, DefaultVisual(d, s), DefaultDepth(d, s), ZPixmap, nullptr, &info, kWidth, kHeight);
  // The size uses the row stride Xlib worked out, which may include padding, so it can only be
  // computed once the image exists.
  info.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(img->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  info.shmaddr = img->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  XShmAttach(d, &info);
  // The server must have attached before the segment is marked for removal below. After that the
  // memory lives until the last side detaches, even if the process dies early.
  XSync(d, False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  unsigned long jpeg_size = 0;
  for (auto _ : state) {
    XShmGetImage(d, RootWindow(d, s), img, 0, 0, AllPlanes);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    // Because out is null, libjpeg allocates the buffer itself; the caller owns it and frees it at
    // the end of the iteration.
    jpeg_mem_dest(&cinfo, &out, &jpeg_size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 4;
    // A 0x00RRGGBB pixel lies in little-endian memory as B, G, R, X, so rows go to the encoder
    // without being rearranged. The colour space must be set before jpeg_set_defaults, which
    // depends on it.
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 62, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(img->data + static_cast<std::size_t>(cinfo.next_scanline) * img->bytes_per_line);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.counters["jpeg_bytes"] = static_cast<double>(jpeg_size);
  XShmDetach(d, &info);
  shmdt(info.shmaddr);
  img->data = nullptr;
  XDestroyImage(img);
  XCloseDisplay(d);
}
BENCHMARK(BM_BareShmGrabAndEncode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the payload costs before the page sees it: the JSON text of the byte array, through the
// general serialiser (a JSON value, then dump) and through the byte-array writer that is used.
std::vector<std::uint8_t> captured_jpeg() {
  // Runs once per benchmark call, outside the timed loop, so the two serialiser benchmarks time
  // only the work on finished JPEG bytes.
  auto source = brevanto::screenshot::x11::X11ScreenSource::open();
  auto screens = source.value()->list_screens();
  const auto& screen = screens.value().front();
  auto image = source.value()->capture(screen, brevanto::screenshot::Rect{0, 0, screen.bounds.width, screen.bounds.height});
  return brevanto::screenshot::compress_image(image.value(), brevanto::screenshot::kFullscreenCompression).value().jpeg_bytes;
}

void BM_SerialisePayloadGeneral(benchmark::State& state) {
  const auto jpeg = captured_jpeg();
  std::size_t size = 0;
  for (auto _ : state) size = brevanto::screenshot::screenshot_payload(jpeg).dump().size();
  state.counters["payload_json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SerialisePayloadGeneral)->Unit(benchmark::kMillisecond);

void BM_SerialisePayloadWriter(benchmark::State& state) {
  const auto jpeg = captured_jpeg();
  std::size_t size = 0;
  for (auto _ : state) size = brevanto::screenshot::screenshot_payload_json(jpeg).size();
  state.counters["payload_json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SerialisePayloadWriter)->Unit(benchmark::kMillisecond);

// Notes the time of each successful run for main's ratios, then passes the runs on to the normal
// console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred) g_ns_per_iter[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The server has to be up first, because the later XOpenDisplay(nullptr) calls find it through
  // the environment.
  if (!g_xvfb.start(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24")) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  paint_document();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bare = g_ns_per_iter.find("BM_BareShmGrabAndEncode/min_time:2.000");
  for (const char* name : {"BM_CaptureFullscreenToJpeg/min_time:2.000", "BM_CaptureFullscreenToPayload/min_time:2.000"}) {
    const auto it = g_ns_per_iter.find(name);
    // A command-line filter can leave either benchmark out, and then no ratio is printed. Times of
    // 12 ms and 8 ms would print 1.50.
    if (it != g_ns_per_iter.end() && bare != g_ns_per_iter.end())
      std::printf("%s / bare grab+encode = %.2f\n", name, it->second / bare->second);
  }
  benchmark::Shutdown();
  // The connection is closed while its server is still running.
  XCloseDisplay(g_painter);
  g_xvfb.stop();
  return 0;
}
