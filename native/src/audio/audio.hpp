#pragma once
// The host's audio commands. They run on the GTK main thread; every wait on the sound server inside
// them is bounded. Captured audio reaches the page through the EventSink from the audio threads.
#include <optional>
#include <string>
#include <vector>

#include "audio/conversion.hpp"
#include "audio/events.hpp"
#include "audio/types.hpp"
#include "core/events.hpp"
#include "core/result.hpp"

namespace brevanto::audio {

/** source "microphone" or "system" (exact case). The sink must outlive every capture it is given. */
core::VoidResult start_audio_capture(core::EventSink& sink, const std::string& source,
                                     std::optional<bool> include_self_audio, std::optional<std::string> device_id,
                                     std::optional<std::string> capture_id);
core::VoidResult stop_audio_capture(const std::string& source, std::optional<std::string> capture_id);

core::VoidResult start_system_audio_capture(core::EventSink& sink);
core::VoidResult stop_system_audio_capture();

AudioCapabilityStatus get_audio_capability_status();
bool is_system_audio_capture_supported();

/** Never fails: a sound server that cannot be asked gives an empty list. */
std::vector<AudioDeviceInfo> list_audio_devices();

}  // namespace brevanto::audio
