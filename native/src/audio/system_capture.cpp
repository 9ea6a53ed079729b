// System audio: what the default sink plays, recorded from its monitor source.
#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

#include "audio/backends.hpp"
#include "audio/conversion.hpp"
#include "audio/events.hpp"
#include "audio/pulse_client.hpp"
#include "audio/rules.hpp"
#include "core/log.hpp"

namespace brevanto::audio {
namespace {

constexpr std::string_view kLog = "system_audio";
constexpr const char* kStreamError = "System audio capture error occurred";

struct SystemCapture {
  std::optional<std::string> capture_id;
  std::unique_ptr<pulse::Recorder> recorder;
};

// Held by the commands only (main thread), never by the audio thread, which keeps its own copy of
// the capture id and the sink.
struct StreamInstance {
  std::mutex mutex;
  std::optional<SystemCapture> capture;
};

StreamInstance& stream_instance() {
  static StreamInstance instance;
  return instance;
}

struct OutputState {
  core::EventSink* sink;
  std::optional<std::string> capture_id;
  std::atomic<bool> format_logged{false};
};

SampleBufferFormat describe(const pa_sample_spec& spec) {
  return SampleBufferFormat{
      .bits_per_channel = static_cast<std::uint32_t>(pa_sample_size(&spec) * 8),
      // Only native byte order can be read as floats directly; anything else is dropped.
      .is_float = spec.format == PA_SAMPLE_FLOAT32NE,
      .non_interleaved = false,  // PulseAudio delivers interleaved frames only
      .channels = spec.channels,
      .sample_rate = static_cast<double>(spec.rate),
  };
}

void on_output(OutputState& state, std::span<const std::uint8_t> bytes, const pa_sample_spec& spec) {
  const SampleBufferFormat format = describe(spec);
  if (!state.format_logged.exchange(true)) {
    std::ostringstream text;
    text << "System audio actual format: rate=" << spec.rate << " channels=" << unsigned(spec.channels)
         << " buffers=1 format=" << pa_sample_format_to_string(spec.format)
         << " bits=" << format.bits_per_channel << "; output=16000Hz mono PCM16";
    log::info(kLog, text.str());
  }
  auto data = convert_sample_buffer(format, {bytes});
  if (!data) return;
  emit_audio_data(*state.sink, "system", *data, state.capture_id);
}

pulse::RecordSpec system_record_spec() {
  pulse::RecordSpec spec;
  spec.tag = "system";
  spec.thread_name = "brevanto-sysaudio";
  spec.stream_name = "System audio";
  spec.sample_spec = pa_sample_spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
  // ~20 ms: left to the server's default, a monitor delivers in bursts of about two seconds.
  spec.fragment_bytes = static_cast<std::uint32_t>(pa_usec_to_bytes(20 * PA_USEC_PER_MSEC, &spec.sample_spec));
  spec.device = "@DEFAULT_MONITOR@";
  return spec;
}

}  // namespace

bool supports_system_audio_capture() {
  // The product-version query of the original platform does not exist here; its rule for a query
  // that cannot run answers true, and the sound server is what decides at start.
  return system_audio_supported_for_version(std::nullopt);
}

core::VoidResult start_system_capture(core::EventSink& sink, bool /*include_self_audio*/,
                                      std::optional<std::string> capture_id) {
  if (!supports_system_audio_capture()) return core::error("macOS 13 or later is required for system audio capture.");

  auto& instance = stream_instance();
  {
    std::lock_guard lock(instance.mutex);
    if (instance.capture) {
      auto old = std::move(*instance.capture);
      instance.capture.reset();
      auto stopped = old.recorder->stop(pulse::kServerTimeout);
      if (!stopped) log::warn(kLog, "Failed to stop existing system audio capture before starting new one: " + stopped.error());
      log::info(kLog, "Stopped existing system audio capture before starting new one");
    }
  }

  auto state = std::make_shared<OutputState>();
  state->sink = &sink;
  state->capture_id = capture_id;
  auto recorder = pulse::Recorder::start(
      system_record_spec(),
      [state](std::span<const std::uint8_t> bytes, const pa_sample_spec& spec) { on_output(*state, bytes, spec); },
      [state](const std::string& detail) {
        log::warn(kLog, std::string(kStreamError) + ": " + detail);
        std::cerr << kStreamError << '\n';
        emit_audio_error(*state->sink, "system", kStreamError, state->capture_id);
      },
      pulse::kServerTimeout);
  if (!recorder) return core::error("Failed to start capture: " + recorder.error());

  log::info(kLog, "System audio capture started; include_self_audio=true");
  std::lock_guard lock(instance.mutex);
  // Commands run one at a time, so nothing should have been stored meanwhile; if something was,
  // it is released (its recorder's destructor joins its thread) rather than leaked.
  instance.capture = SystemCapture{std::move(capture_id), std::move(recorder.value())};
  return core::ok();
}

core::VoidResult stop_system_capture(const std::optional<std::string>& capture_id) {
  auto& instance = stream_instance();
  std::lock_guard lock(instance.mutex);
  if (!instance.capture || !stop_request_matches(instance.capture->capture_id, capture_id)) return core::ok();
  auto capture = std::move(*instance.capture);
  instance.capture.reset();
  auto stopped = capture.recorder->stop(pulse::kServerTimeout);
  if (!stopped) {
    log::warn(kLog, "Failed to stop system audio capture: " + stopped.error());
    return core::error("Failed to stop capture: " + stopped.error());
  }
  log::info(kLog, "System audio capture stopped");
  return core::ok();
}

}  // namespace brevanto::audio
