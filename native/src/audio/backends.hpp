#pragma once
// The two capture back ends behind the commands, each with its one process-wide running capture.
#include <optional>
#include <string>
#include <vector>

#include "audio/types.hpp"
#include "core/events.hpp"
#include "core/result.hpp"

namespace brevanto::audio {

core::VoidResult start_system_capture(core::EventSink& sink, bool include_self_audio,
                                      std::optional<std::string> capture_id);
core::VoidResult stop_system_capture(const std::optional<std::string>& capture_id);
bool supports_system_audio_capture();

core::VoidResult start_microphone_capture(core::EventSink& sink, const std::optional<std::string>& device_id,
                                          std::optional<std::string> capture_id);
core::VoidResult stop_microphone_capture(const std::optional<std::string>& capture_id);
core::Result<std::vector<AudioDeviceInfo>> list_microphone_devices();

}  // namespace brevanto::audio
