#pragma once
// Audio and audio errors on their way to the page. Called on the audio threads; the sink queues and
// never blocks, so nothing here waits on the GTK main loop.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/conversion.hpp"
#include "core/events.hpp"

namespace brevanto::audio {

inline constexpr const char* kNativeAudioDataEvent = "native-audio-data";
inline constexpr const char* kNativeAudioErrorEvent = "native-audio-error";
inline constexpr const char* kSystemAudioDataEvent = "system-audio-data";

nlohmann::ordered_json audio_data_payload(const std::string& source, const AudioData& data,
                                  const std::optional<std::string>& capture_id);
/** audio_data_payload written straight to JSON text, byte for byte what its dump() gives. */
std::string audio_data_payload_json(const std::string& source, const AudioData& data,
                                    const std::optional<std::string>& capture_id);
nlohmann::ordered_json audio_error_payload(const std::string& source, const std::string& message,
                                   const std::optional<std::string>& capture_id);

/** "native-audio-data", then for source "system" also the bare "system-audio-data". Never throws. */
void emit_audio_data(core::EventSink& sink, const std::string& source, const AudioData& data,
                     const std::optional<std::string>& capture_id);
/** "native-audio-error". Never throws. */
void emit_audio_error(core::EventSink& sink, const std::string& source, const std::string& message,
                      const std::optional<std::string>& capture_id);

}  // namespace brevanto::audio
