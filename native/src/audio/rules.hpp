#pragma once
// Decisions of the audio commands that need no sound server: which stop request means the running
// capture, what a device id names, how the device list is ordered, the capability report.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/types.hpp"
#include "core/result.hpp"

namespace brevanto::audio {

/** Wire prefix of microphone ids; the page stores ids in this form, so it stays as it is. */
inline constexpr std::string_view kMicrophoneIdPrefix = "macos-microphone:";

/**
 * Whether a stop carrying `requested` means the capture that runs with `running`. A stop without an
 * id stops whatever runs; a stop with an id only stops a capture started with that same id, so a
 * stale stop never ends its successor.
 */
bool stop_request_matches(const std::optional<std::string>& running, const std::optional<std::string>& requested);

/**
 * The sound-server source a device id names: nullopt for the default input (missing or empty id),
 * else the id less its wire prefix. The prefix alone names an empty source, not the default.
 */
core::Result<std::optional<std::string>> microphone_source_from_device_id(const std::optional<std::string>& device_id);

/** One input source as the sound server reports it. Missing values are ones that could not be read. */
struct SourceRecord {
  std::optional<std::string> name;         // stable identifier (becomes the id)
  std::optional<std::string> description;  // what people see
  std::uint32_t channels = 0;
  bool is_monitor = false;
};

/**
 * The microphone list: monitors, sources without channels and sources without a name are left out;
 * an unreadable description becomes "Microphone n" (n counts every listed source, skipped ones too).
 * The default comes first, then the rest by the bytes of their names.
 */
std::vector<AudioDeviceInfo> build_device_list(const std::vector<SourceRecord>& sources,
                                               const std::optional<std::string>& default_source);

/** The report is a constant: it consults neither permissions nor the sound server. */
AudioCapabilityStatus audio_capability_status();

/**
 * The version rule for system-audio support, given what the product-version query printed
 * (nullopt when it could not run, failed or printed something that is not UTF-8).
 */
bool system_audio_supported_for_version(const std::optional<std::string>& product_version);

}  // namespace brevanto::audio
