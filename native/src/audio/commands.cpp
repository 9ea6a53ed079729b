/*
 * Routes the audio commands to the microphone or system back end by the source name and keeps no
 * state of its own. The system-only commands are shorthands that go through the same routing.
 */
#include "audio/audio.hpp"
#include "audio/backends.hpp"
#include "audio/rules.hpp"

namespace brevanto::audio {

core::VoidResult start_audio_capture(core::EventSink& sink, const std::string& source,
                                     std::optional<bool> include_self_audio, std::optional<std::string> device_id,
                                     std::optional<std::string> capture_id) {
  // Each source uses one of the two options: device_id is ignored for "system", include_self_audio
  // for "microphone".
  if (source == "microphone") return start_microphone_capture(sink, device_id, std::move(capture_id));
  if (source == "system") return start_system_capture(sink, include_self_audio.value_or(false), std::move(capture_id));
  return core::error("Unsupported audio source: " + source);
}

core::VoidResult stop_audio_capture(const std::string& source, std::optional<std::string> capture_id) {
  if (source == "microphone") return stop_microphone_capture(capture_id);
  if (source == "system") return stop_system_capture(capture_id);
  return core::error("Unsupported audio source: " + source);
}

core::VoidResult start_system_audio_capture(core::EventSink& sink) {
  // Self audio is included here, whereas start_audio_capture leaves it out when the flag is
  // absent. No capture id is given.
  return start_audio_capture(sink, "system", true, std::nullopt, std::nullopt);
}

core::VoidResult stop_system_audio_capture() { return stop_audio_capture("system", std::nullopt); }

AudioCapabilityStatus get_audio_capability_status() { return audio_capability_status(); }

bool is_system_audio_capture_supported() { return supports_system_audio_capture(); }

std::vector<AudioDeviceInfo> list_audio_devices() {
  auto devices = list_microphone_devices();
  // The error text is dropped, so callers cannot tell a failed query from a machine without
  // microphones.
  if (!devices) return {};
  return std::move(devices.value());
}

}  // namespace brevanto::audio
