#include "app/command_list.hpp"

#include <algorithm>

#include "core/commands.hpp"

namespace brevanto::app_lib {
namespace {

// Granted to the page but not answered here: the parts of the shell's default core set this host
// does not build (images, menus, paths, tray, web-view queries, one window query), the
// opener's reveal-in-folder. Move a name to its plugin when the plugin answers it.
const HostCommandList::ByPlugin& granted_only() {
  static const HostCommandList::ByPlugin list = {
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"opener", {"reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"monitor_from_point"}},
  };
  return list;
}

void add_names(core::CommandAuthority::Names& names, const HostCommandList::ByPlugin& by_plugin) {
  for (const auto& [plugin, commands] : by_plugin) {
    for (const auto& command : commands) names.insert(core::plugin_command_name(plugin, command));
  }
}

}  // namespace

HostCommandList host_command_list(const std::vector<shell::Plugin>& registered) {
  HostCommandList list;
  for (const auto& spec : core::command_table()) list.app.emplace_back(spec.name);
  for (const auto& plugin : registered) {
    auto& names = list.plugins[plugin.name];
    for (const auto& [command, run] : plugin.commands) names.push_back(command);
    for (const auto& [command, run] : plugin.tasks) names.push_back(command);
    std::sort(names.begin(), names.end());
  }
  list.granted_only = granted_only();
  return list;
}

core::CommandAuthority main_window_capability(const HostCommandList& list) {
  core::CommandAuthority::Names names(list.app.begin(), list.app.end());
  add_names(names, list.plugins);
  add_names(names, list.granted_only);
  return core::CommandAuthority(std::move(names));
}

nlohmann::ordered_json to_json(const HostCommandList& list) {
  return {{"app", list.app}, {"plugins", list.plugins}, {"grantedOnly", list.granted_only}};
}

}  // namespace brevanto::app_lib
