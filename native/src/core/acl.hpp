#pragma once
// Which commands the page may call: the one grant set of the window "main" on the host's own
// pages. Application commands go by plain name, plugin commands as "plugin:<plugin>|<command>".
#include <string>
#include <string_view>

namespace brevanto::core {

struct CallOrigin {
  std::string window_label;  // the calling window
  bool local_page = false;   // top frame of the host's local origin
};

class CommandAuthority {
 public:
  /** The compiled grants of the main window's capability. */
  static const CommandAuthority& main_window_capability();

  bool allows(std::string_view command, const CallOrigin& origin) const;
  bool is_granted(std::string_view command) const;

  /** The refusal the page receives. */
  static std::string not_allowed(std::string_view command);
};

/** The opener's URL scope: mail, phone and plain or secure web addresses only. */
bool opener_url_in_scope(std::string_view url);

}  // namespace brevanto::core
