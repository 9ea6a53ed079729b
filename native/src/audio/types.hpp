/*
 * Plain records for one audio endpoint, a pair of endpoints with their platform, and one device,
 * each with a to_json overload. Their defaulted equality compares member by member, nested records
 * included.
 */
#pragma once
// The records the audio commands answer with, and their JSON forms (snake_case, as the page reads).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace brevanto::audio {

struct AudioEndpointStatus {
  bool available = false;
  std::string permission;
  // An unset name and an empty one are different states, and operator== tells them apart.
  std::optional<std::string> device_name;
  std::optional<std::string> message;
  bool operator==(const AudioEndpointStatus&) const = default;
};

struct AudioCapabilityStatus {
  std::string platform;
  bool native_supported = false;
  AudioEndpointStatus system;
  AudioEndpointStatus microphone;
  bool operator==(const AudioCapabilityStatus&) const = default;
};

struct AudioDeviceInfo {
  std::string id;
  std::string name;
  std::string source;
  bool is_default = false;
  bool operator==(const AudioDeviceInfo&) const = default;
};

// ordered_json keeps keys in insertion order, where nlohmann's default json sorts them.
nlohmann::ordered_json to_json(const AudioEndpointStatus& status);
nlohmann::ordered_json to_json(const AudioCapabilityStatus& status);
nlohmann::ordered_json to_json(const AudioDeviceInfo& device);
nlohmann::ordered_json to_json(const std::vector<AudioDeviceInfo>& devices);

}  // namespace brevanto::audio
