#include "audio/types.hpp"

namespace brevanto::audio {
namespace {

nlohmann::json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json to_json(const AudioEndpointStatus& s) {
  return {{"available", s.available},
          {"permission", s.permission},
          {"device_name", optional_text(s.device_name)},
          {"message", optional_text(s.message)}};
}

nlohmann::json to_json(const AudioCapabilityStatus& s) {
  return {{"platform", s.platform},
          {"native_supported", s.native_supported},
          {"system", to_json(s.system)},
          {"microphone", to_json(s.microphone)}};
}

nlohmann::json to_json(const AudioDeviceInfo& d) {
  return {{"id", d.id}, {"name", d.name}, {"source", d.source}, {"is_default", d.is_default}};
}

nlohmann::json to_json(const std::vector<AudioDeviceInfo>& devices) {
  auto array = nlohmann::json::array();
  for (const auto& d : devices) array.push_back(to_json(d));
  return array;
}

}  // namespace brevanto::audio
