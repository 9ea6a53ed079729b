// Audio pipeline figures: CPU time to convert a minute of 48 kHz system audio, and the delay from
// the moment the sound server's fragment is handed to the capture thread to the moment its event
// reaches the sink, measured live against a private PulseAudio server.
//   brevanto_audio_bench [--live_seconds=60] [google-benchmark flags]
#include <benchmark/benchmark.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "audio/audio.hpp"
#include "audio/pulse_client.hpp"
#include "private_pulse.hpp"

namespace {

using namespace brevanto::audio;
using Clock = std::chrono::steady_clock;

// Sixty seconds at this rate are 2,880,000 frames, which divide by kFramesPerBuffer into exactly
// 3000 buffers, so no buffer is left partly filled.
constexpr std::size_t kRate = 48000;
constexpr std::size_t kFramesPerBuffer = 960;  // 20 ms, the fragment size the capture asks for

// Builds the whole input ahead of the timed loop: 960 interleaved float frames per buffer, which
// is 3840 bytes for mono and 7680 for stereo. Every channel of a frame carries the same sample.
std::vector<std::vector<std::uint8_t>> minute_of_buffers(std::uint32_t channels) {
  std::vector<std::vector<std::uint8_t>> buffers;
  std::vector<float> frame(kFramesPerBuffer * channels);
  for (std::size_t start = 0; start < kRate * 60; start += kFramesPerBuffer) {
    for (std::size_t i = 0; i < kFramesPerBuffer; ++i) {
      // The phase comes from the absolute frame number, so the tone runs on across buffer borders
      // without a jump.
      const float v = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(start + i) / kRate));
      for (std::uint32_t c = 0; c < channels; ++c) frame[i * channels + c] = v;
    }
    std::vector<std::uint8_t> bytes(frame.size() * sizeof(float));
    std::memcpy(bytes.data(), frame.data(), bytes.size());
    buffers.push_back(std::move(bytes));
  }
  return buffers;
}

void BM_ConvertMinute(benchmark::State& state) {
  const auto channels = static_cast<std::uint32_t>(state.range(0));
  const bool with_payload = state.range(1) != 0;
  const auto buffers = minute_of_buffers(channels);
  const SampleBufferFormat format{.bits_per_channel = 32, .is_float = true, .channels = channels,
                                  .sample_rate = static_cast<double>(kRate)};
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const auto& b : buffers) {
      auto data = convert_sample_buffer(format, {b});
      // With json at 1 the time also covers building the event payload, so the gap between the two
      // variants is the cost of that step.
      if (with_payload) {
        auto payload = audio_data_payload("system", *data, std::string("capture"));
        benchmark::DoNotOptimize(payload);
      }
      bytes += data->size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  // kIsRate divides the total by the elapsed time, CPU time by default. Ten iterations in 2 CPU
  // seconds give 600 / 2 = 300 seconds of audio per CPU second.
  state.counters["audio_seconds_per_cpu_second"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertMinute)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"channels", "json"})
    ->Unit(benchmark::kMillisecond);

// Collects one delay for each audio event that has a delivery time. The mutex covers both the
// append in emit and the copy in delays(), so a reader gets a consistent snapshot.
class DelaySink : public brevanto::core::EventSink {
 public:
  void emit(const std::string& event, nlohmann::ordered_json) override {
    if (event != "native-audio-data") return;
    const auto delivered = pulse::current_delivery_time();
    if (!delivered) return;
    // The clock is read before the lock is taken, so waiting for the mutex does not count as
    // delay.
    const auto us = std::chrono::duration<double, std::micro>(Clock::now() - *delivered).count();
    std::lock_guard lock(mutex_);
    delays_us_.push_back(us);
  }
  std::vector<double> delays() {
    std::lock_guard lock(mutex_);
    return delays_us_;
  }

 private:
  std::mutex mutex_;
  std::vector<double> delays_us_;
};

// Nearest-rank percentile on a sorted copy. With 10 values, p = 0.50 gives index ceil(5) - 1 = 4
// and p = 0.95 gives ceil(9.5) - 1 = 9. The list must not be empty, since size() - 1 would wrap,
// and p must be above 0.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::min<double>(v.size() - 1, std::ceil(p * v.size()) - 1));
  return v[i];
}

int live_delay(int seconds) {
  using brevanto::audio::testing::PrivatePulse;
  // A machine without the server counts as a skip and returns 0; a server that is installed but
  // does not start returns 1.
  if (!PrivatePulse::available()) {
    std::printf("live delay: skipped (pulseaudio is not installed)\n");
    return 0;
  }
  PrivatePulse server;
  if (const auto error = server.start({}); !error.empty()) {
    std::printf("live delay: cannot start pulseaudio: %s\n", error.c_str());
    return 1;
  }
  DelaySink sink;
  const auto t_start = Clock::now();
  auto started = start_audio_capture(sink, "system", false, std::nullopt, "bench");
  const auto t_started = Clock::now();
  if (!started.ok()) {
    std::printf("live delay: %s\n", started.error().c_str());
    return 1;
  }
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
  int error = 0;
  pa_simple* player = pa_simple_new(nullptr, "bench", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr, nullptr, &error);
  // One second holds 440 whole cycles, so writing the same block again and again gives an unbroken
  // tone.
  std::vector<float> second(kRate);
  for (std::size_t i = 0; i < kRate; ++i) second[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * i / kRate));
  // The write blocks while the server's buffer is full, which paces the loop at about real time.
  // Without a player no tone is written.
  for (int s = 0; s < seconds && player; ++s) pa_simple_write(player, second.data(), second.size() * sizeof(float), &error);
  if (player) {
    // Drain waits until the queued audio has been played, so the end of the tone is not cut off
    // before the capture stops.
    pa_simple_drain(player, &error);
    pa_simple_free(player);
  }
  const auto t_stop = Clock::now();
  const auto stopped = stop_audio_capture("system", "bench");
  const auto t_stopped = Clock::now();
  const auto delays = sink.delays();
  const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const double captured_s = ms(t_stop - t_started) / 1000.0;
  // This return also protects the report below: percentile and the dereferenced max_element both
  // need at least one value.
  if (delays.empty()) {
    std::printf("live delay: no events\n");
    return 1;
  }
  std::printf("live delay over %d s of 48 kHz audio (%.2f s captured): %zu events (%.1f/s)\n"
              "  server delivery -> sink: p50 %.1f us, p95 %.1f us, max %.1f us\n"
              "  start %.1f ms, stop %.1f ms (%s)\n",
              seconds, captured_s, delays.size(), static_cast<double>(delays.size()) / captured_s,
              percentile(delays, 0.50), percentile(delays, 0.95), *std::max_element(delays.begin(), delays.end()),
              ms(t_started - t_start), ms(t_stopped - t_stop), stopped.ok() ? "ok" : stopped.error().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int live_seconds = 60;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // The benchmark library would report this flag as unrecognised, so it is kept out of args. The
    // prefix is 15 characters long, and the number starts right after it.
    if (std::strncmp(argv[i], "--live_seconds=", 15) == 0) {
      // Text that is not a number becomes 0, which turns the live measurement off.
      live_seconds = std::atoi(argv[i] + 15);
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return live_seconds > 0 ? live_delay(live_seconds) : 0;
}
