// Microphone: one input source recorded directly in the page's format, cut into 200 ms chunks.
#include <memory>
#include <mutex>

#include "audio/backends.hpp"
#include "audio/conversion.hpp"
#include "audio/events.hpp"
#include "audio/pulse_client.hpp"
#include "audio/rules.hpp"
#include "core/log.hpp"

namespace brevanto::audio {
namespace {

constexpr std::string_view kLog = "system_audio";

// Touched only on the capture's loop thread, one fragment at a time, and freed only after that
// thread has been joined.
struct MicrophoneCaptureContext {
  core::EventSink* sink;
  std::optional<std::string> capture_id;
  PcmRechunker pending;
};

struct MicrophoneCapture {
  std::optional<std::string> capture_id;
  std::unique_ptr<pulse::Recorder> recorder;
  std::shared_ptr<MicrophoneCaptureContext> context;
};

struct MicrophoneInstance {
  std::mutex mutex;
  std::optional<MicrophoneCapture> capture;
};

MicrophoneInstance& microphone_instance() {
  static MicrophoneInstance instance;
  return instance;
}

}  // namespace

core::VoidResult start_microphone_capture(core::EventSink& sink, const std::optional<std::string>& device_id,
                                          std::optional<std::string> capture_id) {
  auto stopped = stop_microphone_capture(std::nullopt);
  if (!stopped) return stopped;

  auto source = microphone_source_from_device_id(device_id);
  if (!source) return core::error(source.error());

  auto context = std::make_shared<MicrophoneCaptureContext>();
  context->sink = &sink;
  context->capture_id = capture_id;

  pulse::RecordSpec spec;
  spec.tag = "microphone";
  spec.thread_name = "brevanto-mic";
  spec.stream_name = "Microphone";
  spec.sample_spec = pa_sample_spec{PA_SAMPLE_S16LE, kTargetSampleRate, 1};
  // 50 ms fragments: a chunk leaves soon after its 200 ms are complete.
  spec.fragment_bytes = static_cast<std::uint32_t>(pa_usec_to_bytes(50 * PA_USEC_PER_MSEC, &spec.sample_spec));
  spec.device = source.value();

  auto recorder = pulse::Recorder::start(
      std::move(spec),
      [context](std::span<const std::uint8_t> bytes, const pa_sample_spec&) {
        context->pending.append(bytes, [&](AudioData chunk) {
          emit_audio_data(*context->sink, "microphone", chunk, context->capture_id);
        });
      },
      [context](const std::string& detail) {
        emit_audio_error(*context->sink, "microphone", "pa_stream(microphone) failed: " + detail, context->capture_id);
      },
      pulse::kServerTimeout);
  if (!recorder) return core::error(recorder.error());

  auto& instance = microphone_instance();
  std::lock_guard lock(instance.mutex);
  instance.capture = MicrophoneCapture{std::move(capture_id), std::move(recorder.value()), std::move(context)};
  log::info(kLog, "Microphone capture started with a PulseAudio record stream");
  return core::ok();
}

core::VoidResult stop_microphone_capture(const std::optional<std::string>& capture_id) {
  auto& instance = microphone_instance();
  std::lock_guard lock(instance.mutex);
  if (!instance.capture || !stop_request_matches(instance.capture->capture_id, capture_id)) return core::ok();
  // Gone whatever the server answers; pending bytes under a chunk are dropped with it.
  auto capture = std::move(*instance.capture);
  instance.capture.reset();
  auto stopped = capture.recorder->stop(pulse::kServerTimeout);
  if (!stopped) return core::error(stopped.error());
  log::info(kLog, "Microphone capture stopped");
  return core::ok();
}

}  // namespace brevanto::audio
