#include "core/build_settings.hpp"

#ifndef BREVANTO_API_BASE_URL
#define BREVANTO_API_BASE_URL "http://127.0.0.1:8002"
#endif
#ifndef BREVANTO_STATIC_BASE_URL
#define BREVANTO_STATIC_BASE_URL BREVANTO_API_BASE_URL
#endif

namespace brevanto::core {

const BuildSettings& build_settings() {
  static const BuildSettings settings{
      .api_base_url = BREVANTO_API_BASE_URL,
      .static_base_url = BREVANTO_STATIC_BASE_URL,
#ifdef BREVANTO_DEVELOPMENT_BUILD
      .development = true,
#endif
#ifdef BREVANTO_CHECKOUT_STAND_IN
      .checkout_stand_in = true,
#endif
  };
  return settings;
}

std::string origin_of(const std::string& url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return {};
  const auto host_end = url.find_first_of("/?#", scheme_end + 3);
  std::string origin = url.substr(0, host_end);
  if (origin.size() == scheme_end + 3) return {};
  return origin;
}

std::string websocket_origin(const std::string& http_origin) {
  if (http_origin.starts_with("https://")) return "wss://" + http_origin.substr(8);
  if (http_origin.starts_with("http://")) return "ws://" + http_origin.substr(7);
  return http_origin;
}

}  // namespace brevanto::core
