/*
 * Checks a command by exact name against the grant set and the calling page's origin, and a URL by
 * its leading scheme.
 */
#include "core/acl.hpp"

#include <algorithm>
#include <cctype>

namespace brevanto::core {

std::string plugin_command_name(std::string_view plugin, std::string_view command) {
  return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

bool CommandAuthority::is_granted(std::string_view command) const { return granted_.contains(command); }

bool CommandAuthority::allows(std::string_view command, const CallOrigin& origin) const {
  // A granted command is still refused to another window or a page that is not local.
  return origin.window_label == "main" && origin.local_page && is_granted(command);
}

std::string CommandAuthority::not_allowed(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

bool opener_url_in_scope(std::string_view url) {
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
    if (lower.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace brevanto::core
