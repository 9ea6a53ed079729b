/*
 * Converts the audio status and device types to JSON whose keys keep the order written here, with
 * the capability report and the device list built from the converters of their parts.
 */
#include "audio/types.hpp"

namespace brevanto::audio {
namespace {

nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
  // A missing text becomes an explicit null, so its key is still present in the object.
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json to_json(const AudioEndpointStatus& s) {
  return {{"available", s.available},
          {"permission", s.permission},
          {"device_name", optional_text(s.device_name)},
          {"message", optional_text(s.message)}};
}

nlohmann::ordered_json to_json(const AudioCapabilityStatus& s) {
  return {{"platform", s.platform},
          {"native_supported", s.native_supported},
          {"system", to_json(s.system)},
          {"microphone", to_json(s.microphone)}};
}

nlohmann::ordered_json to_json(const AudioDeviceInfo& d) {
  return {{"id", d.id}, {"name", d.name}, {"source", d.source}, {"is_default", d.is_default}};
}

nlohmann::ordered_json to_json(const std::vector<AudioDeviceInfo>& devices) {
  // Starting from an array makes an empty list come out as [] rather than null.
  auto array = nlohmann::ordered_json::array();
  for (const auto& d : devices) array.push_back(to_json(d));
  return array;
}

}  // namespace brevanto::audio
