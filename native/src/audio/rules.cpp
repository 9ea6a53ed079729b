/*
 * Turns plain values into plain answers with no shared state, so the functions can be called in
 * any order. Microphone ids make a round trip: the device list puts the prefix before a source
 * name, and the id lookup takes it off again. The stop and version rules both answer true when the
 * value they are asked about is missing.
 */
#include "audio/rules.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace brevanto::audio {

bool stop_request_matches(const std::optional<std::string>& running, const std::optional<std::string>& requested) {
  if (!requested) return true;
  // A capture started without an id doesn't match a stop that carries one; only a stop without an
  // id ends it.
  return running && *running == *requested;
}

core::Result<std::optional<std::string>> microphone_source_from_device_id(const std::optional<std::string>& device_id) {
  if (!device_id || device_id->empty()) return std::optional<std::string>{};
  std::string_view id = *device_id;
  // The prefix is optional: a bare source name passes through unchanged.
  if (id.starts_with(kMicrophoneIdPrefix)) id.remove_prefix(kMicrophoneIdPrefix.size());
  // The name goes to the sound server as a C string; an embedded NUL would silently cut it.
  if (id.find('\0') != std::string_view::npos) {
    return core::error("Microphone device id contains an invalid null byte");
  }
  return std::optional<std::string>{std::string(id)};
}

std::vector<AudioDeviceInfo> build_device_list(const std::vector<SourceRecord>& sources,
                                               const std::optional<std::string>& default_source) {
  std::vector<AudioDeviceInfo> devices;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& s = sources[i];
    if (s.is_monitor || s.channels == 0) continue;
    if (!s.name || s.name->empty()) continue;
    AudioDeviceInfo d;
    d.id = std::string(kMicrophoneIdPrefix) + *s.name;
    // Only a missing description gets the numbered name; an empty one is kept as it is.
    d.name = s.description ? *s.description : "Microphone " + std::to_string(i + 1);
    d.source = "microphone";
    // Without a known default no entry is marked, and the list is ordered by name alone.
    d.is_default = default_source && *default_source == *s.name;
    devices.push_back(std::move(d));
  }
  // std::string ordering compares bytes as unsigned, a prefix first: the UTF-8 byte order wanted.
  std::stable_sort(devices.begin(), devices.end(), [](const AudioDeviceInfo& a, const AudioDeviceInfo& b) {
    // Puts the default first whichever side it is on. Entries equal in both keys keep the server's
    // order, since the sort is stable.
    if (a.is_default != b.is_default) return a.is_default;
    return a.name < b.name;
  });
  return devices;
}

AudioCapabilityStatus audio_capability_status() {
  // The page takes the macOS desktop path inside this host, so the report keeps that platform name.
  return AudioCapabilityStatus{
      .platform = "macos",
      .native_supported = true,
      .system = {.available = true,
                 .permission = "unknown",
                 .device_name = "Screen & System Audio Recording",
                 .message = "macOS requires Screen & System Audio Recording permission for system audio."},
      .microphone = {.available = true,
                     .permission = "unknown",
                     .device_name = "Default microphone",
                     .message = "Captured with the macOS default input device. The app will fall back to the "
                                "WebView microphone path if native capture is unavailable."},
  };
}

// Answers false only for a readable major version below 13: " 12.7.1" is trimmed and cut to "12",
// giving false, while "abc" gives true.
bool system_audio_supported_for_version(const std::optional<std::string>& product_version) {
  if (!product_version) return true;
  std::string_view text = *product_version;
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  text = text.substr(0, text.find('.'));
  // from_chars accepts no plus sign, so one is removed here; "+13" reads as 13, while "++13"
  // counts as unreadable.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return true;
  std::uint32_t major = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), major);
  // Trailing characters, as in "13beta", and numbers too large for 32 bits count as unreadable
  // too.
  if (ec != std::errc{} || end != text.data() + text.size()) return true;
  return major >= 13;
}

}  // namespace brevanto::audio
