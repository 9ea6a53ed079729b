// Any address the page asks the system browser to open. An admitted address must, read by an
// independent URL parser (GLib's), name an allowed host with no user information: a browser
// reading it differently could be sent elsewhere.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/url_allow_list.hpp"

namespace {

std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

void check(const std::string& url, const brevanto::core::ExternalUrlAllowList& list) {
  if (!brevanto::core::is_allowed_external_url(url, list)) return;
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return;  // not a URL GLib accepts: nothing to compare
  const std::string host = lower(g_uri_get_host(uri));
  const int port = g_uri_get_port(uri);
  const bool has_user = g_uri_get_userinfo(uri) != nullptr;
  const std::string scheme = lower(g_uri_get_scheme(uri));
  g_uri_unref(uri);
  if (has_user) std::abort();
  if (scheme == "https" && port == -1 && (host == list.checkout_host || host == list.payment_link_host)) return;
  GUri* api = g_uri_parse(list.api_origin.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!api) std::abort();
  const bool same = scheme == lower(g_uri_get_scheme(api)) && host == lower(g_uri_get_host(api)) &&
                    port == g_uri_get_port(api);
  g_uri_unref(api);
  if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  brevanto::core::ExternalUrlAllowList production;
  production.api_origin = "https://api.brevanto.example";
  brevanto::core::ExternalUrlAllowList local;
  local.api_origin = "http://127.0.0.1:8002";
  check(input, production);
  check(input, local);
  return 0;
}
