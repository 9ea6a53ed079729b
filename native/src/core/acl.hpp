#pragma once
// Which commands the page may call: the one grant set of the window "main" on the host's own
// pages. Application commands go by plain name, plugin commands as "plugin:<plugin>|<command>".
// The set itself is assembled by the application from its command table and plugins.
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace brevanto::core {

struct CallOrigin {
  std::string window_label;  // the calling window
  bool local_page = false;   // top frame of the host's local origin
};

/** "plugin:<plugin>|<command>", the name the page calls a plugin command by. */
std::string plugin_command_name(std::string_view plugin, std::string_view command);

class CommandAuthority {
 public:
  using Names = std::set<std::string, std::less<>>;

  /** Nothing granted. */
  CommandAuthority() = default;
  explicit CommandAuthority(Names granted) : granted_(std::move(granted)) {}

  bool allows(std::string_view command, const CallOrigin& origin) const;
  bool is_granted(std::string_view command) const;
  const Names& granted() const { return granted_; }

  /** The refusal the page receives. */
  static std::string not_allowed(std::string_view command);

 private:
  Names granted_;
};

/** The opener's URL scope: mail, phone and plain or secure web addresses only. */
bool opener_url_in_scope(std::string_view url);

}  // namespace brevanto::core
