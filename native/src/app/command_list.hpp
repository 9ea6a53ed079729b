#pragma once
// Every command the page may call, by where it is answered: the dispatcher's table, the registered
// plugins, and the one list of commands granted to the page but not answered by this host. The
// window "main" is granted exactly these. web/src/platform/hostCommands.json is this list as JSON
// for the page's fake hosts (written by brevanto_host_commands --write; a test fails when they
// differ).
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/acl.hpp"
#include "shell/app.hpp"

namespace brevanto::app_lib {

struct HostCommandList {
  using ByPlugin = std::map<std::string, std::vector<std::string>>;
  std::vector<std::string> app;  // the dispatcher's table, in its order
  ByPlugin plugins;              // what each registered plugin answers, by plugin name
  ByPlugin granted_only;         // granted, but a call is answered "Command … not found"
};

/** The list for these registered plugins (a plugin without commands adds nothing). */
HostCommandList host_command_list(const std::vector<shell::Plugin>& registered);

/** The grants of the window "main": every name of the list. */
core::CommandAuthority main_window_capability(const HostCommandList& list);

/** {"app": [...], "plugins": {plugin: [...]}, "grantedOnly": {plugin: [...]}} */
nlohmann::ordered_json to_json(const HostCommandList& list);

}  // namespace brevanto::app_lib
