#pragma once
// Addresses fixed when the program is built. The front end is built with the same values
// (scripts/setup.sh passes them to both builds).
#include <string>

namespace brevanto::core {

struct BuildSettings {
  std::string api_base_url;     // the service's API host
  std::string static_base_url;  // the service's static-file host
  std::string elevenlabs_realtime_origin = "wss://api.elevenlabs.io";
  std::string azure_speech_host_pattern = "*.stt.speech.microsoft.com";
  std::string captcha_origin = "https://challenges.cloudflare.com";
  std::string object_storage_pattern = "*.r2.cloudflarestorage.com";
  std::string video_player_origin = "https://player.vimeo.com";
  bool development = false;
  /** The local service's checkout page may open in the browser (loopback API hosts only). */
  bool checkout_stand_in = false;
};

/** The settings this binary was built with. */
const BuildSettings& build_settings();

/** "scheme://host[:port]" of an absolute URL, or "" when it is not one. */
std::string origin_of(const std::string& url);

/** The WebSocket origin matching an http(s) origin: http -> ws, https -> wss. */
std::string websocket_origin(const std::string& http_origin);

}  // namespace brevanto::core
