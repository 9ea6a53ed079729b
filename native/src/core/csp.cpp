#include "core/csp.hpp"

#include <algorithm>

namespace brevanto::core {
namespace {

void add(std::vector<std::string>& list, const std::string& source) {
  if (!source.empty() && std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

}  // namespace

ContentSecurityPolicy ContentSecurityPolicy::production(const BuildSettings& s) {
  const std::string api = origin_of(s.api_base_url);
  const std::string statics = origin_of(s.static_base_url);
  const std::string r2 = "https://" + s.object_storage_pattern;
  ContentSecurityPolicy p;
  p.directive("default-src") = {"'self'"};
  p.directive("script-src") = {"'self'", "blob:"};
  p.directive("style-src") = {"'self'", "'unsafe-inline'"};
  p.directive("font-src") = {"'self'", "data:"};
  auto& img = p.directive("img-src");
  img = {"'self'", "data:", "blob:"};
  add(img, statics);
  // Uploaded screenshots are served back by the API host; the question list shows them.
  add(img, api);
  add(img, r2);
  auto& media = p.directive("media-src");
  media = {"'self'", "blob:", "mediastream:"};
  add(media, statics);
  auto& connect = p.directive("connect-src");
  connect = {"'self'", "ipc:", "http://ipc.localhost"};
  add(connect, api);
  add(connect, websocket_origin(api));
  add(connect, statics);
  add(connect, s.elevenlabs_realtime_origin);
  add(connect, s.captcha_origin);
  add(connect, "wss://" + s.azure_speech_host_pattern);
  add(connect, "https://" + s.azure_speech_host_pattern);
  add(connect, r2);
  auto& frame = p.directive("frame-src");
  add(frame, s.captcha_origin);
  add(frame, api);
  add(frame, s.video_player_origin);
  p.directive("worker-src") = {"'self'", "blob:", "data:"};
  p.directive("base-uri") = {"'self'"};
  p.directive("form-action") = {"'self'"};
  p.directive("object-src") = {"'none'"};
  return p;
}

ContentSecurityPolicy ContentSecurityPolicy::development(const BuildSettings& s) {
  ContentSecurityPolicy p = production(s);
  auto& connect = p.directive("connect-src");
  const std::string r2 = "https://" + s.object_storage_pattern;
  auto at = std::find(connect.begin(), connect.end(), r2);
  const std::vector<std::string> local = {"http://127.0.0.1:8002", "ws://127.0.0.1:8002", "http://localhost:5173",
                                          "ws://localhost:5173"};
  for (const auto& source : local) {
    if (std::find(connect.begin(), connect.end(), source) != connect.end()) continue;
    at = connect.insert(at, source) + 1;
  }
  add(p.directive("frame-src"), "http://127.0.0.1:8002");
  return p;
}

const std::vector<std::string>* ContentSecurityPolicy::sources(const std::string& name) const {
  for (const auto& [n, list] : directives_) {
    if (n == name) return &list;
  }
  return nullptr;
}

std::vector<std::string>& ContentSecurityPolicy::directive(const std::string& name) {
  for (auto& [n, list] : directives_) {
    if (n == name) return list;
  }
  return directives_.emplace_back(name, std::vector<std::string>{}).second;
}

ContentSecurityPolicy ContentSecurityPolicy::with_script_hashes(const std::vector<std::string>& hashes) const {
  ContentSecurityPolicy copy = *this;
  if (hashes.empty()) return copy;
  auto& scripts = copy.directive("script-src");
  if (std::find(scripts.begin(), scripts.end(), "'self'") == scripts.end()) scripts.insert(scripts.begin(), "'self'");
  for (const auto& h : hashes) scripts.push_back(h);
  return copy;
}

std::string ContentSecurityPolicy::to_header() const {
  std::string out;
  for (const auto& [name, list] : directives_) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& source : list) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

}  // namespace brevanto::core
