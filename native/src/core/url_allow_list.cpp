#include "core/url_allow_list.hpp"

namespace brevanto::core {
namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Splits "scheme://host/rest" at the first "/", "?" or "#" after the scheme.
bool split(std::string_view url, std::string_view scheme, std::string_view& host, std::string_view& rest) {
  if (!url.starts_with(scheme)) return false;
  const std::string_view tail = url.substr(scheme.size());
  const auto end = tail.find_first_of("/?#");
  host = tail.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : tail.substr(end);
  return !host.empty();
}

bool is_sign_in_path(std::string_view rest) {
  constexpr std::string_view path = "/auth/google/open";
  return rest == path || (rest.size() > path.size() && rest.starts_with(path) && rest[path.size()] == '?');
}

bool is_checkout_stand_in_path(std::string_view rest) {
  constexpr std::string_view prefix = "/stripe/checkout/";
  constexpr std::string_view suffix = "/page";
  // The length check keeps the prefix's own "/" from doubling as the suffix's.
  if (rest.size() <= prefix.size() + suffix.size() || !rest.starts_with(prefix) || !rest.ends_with(suffix)) return false;
  const std::string_view id = rest.substr(prefix.size(), rest.size() - prefix.size() - suffix.size());
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool is_loopback_host(std::string_view host_and_port) {
  const std::string_view name = host_and_port.substr(0, host_and_port.find(':'));
  return name == "127.0.0.1" || name == "localhost";
}

}  // namespace

bool is_allowed_external_url(std::string_view url, const ExternalUrlAllowList& list) {
  std::string_view host, rest;
  if (url.size() > 8 && split(url, "https://", host, rest)) {
    const std::string lower = ascii_lower(host);
    if (lower == list.checkout_host || lower == list.payment_link_host) return true;
  }
  // The sign-in page lives on the API origin exactly; for a production build that is an https
  // host without a port, for a build against the local service its loopback http origin.
  const auto scheme_end = list.api_origin.find("://");
  if (scheme_end == std::string::npos) return false;
  const std::string_view scheme(list.api_origin.data(), scheme_end + 3);
  if (!split(url, scheme, host, rest)) return false;
  const std::string api_host = ascii_lower(std::string_view(list.api_origin).substr(scheme_end + 3));
  if (ascii_lower(host) != api_host) return false;
  if (is_sign_in_path(rest)) return true;
  return list.checkout_stand_in && is_loopback_host(api_host) && is_checkout_stand_in_path(rest);
}

}  // namespace brevanto::core
