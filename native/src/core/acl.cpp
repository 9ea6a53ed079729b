#include "core/acl.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace brevanto::core {
namespace {

const std::set<std::string, std::less<>>& granted() {
  static const std::set<std::string, std::less<>> commands = [] {
    std::set<std::string, std::less<>> out;
    const char* app_commands[] = {
        "capture_fullscreen", "capture_region", "clear_auth_token", "configure_main_window_shortcut",
        "get_audio_capability_status", "get_triple_click_monitoring_status", "get_window_content_protection_status",
        "get_window_is_always_on_top", "get_windows_preflight_status", "is_main_window_shortcut_ready",
        "is_system_audio_capture_supported", "list_audio_devices", "move_window_by", "open_external_url",
        "read_auth_token", "set_dock_icon_visible", "set_tray_visible", "set_window_always_on_top",
        "set_window_content_protected", "set_window_ignore_cursor_events", "set_window_skip_taskbar",
        "start_audio_capture", "start_auto_screenshot_capture", "start_system_audio_capture",
        "start_triple_click_monitoring", "stop_audio_capture", "stop_auto_screenshot_capture",
        "stop_system_audio_capture", "stop_triple_click_monitoring", "store_auth_token"};
    for (const char* c : app_commands) out.emplace(c);

    auto plugin = [&](const char* name, std::initializer_list<const char*> cmds) {
      for (const char* c : cmds) out.emplace(std::string("plugin:") + name + "|" + c);
    };
    plugin("app", {"identifier", "name", "version", "shell_version"});
    plugin("event", {"emit", "emit_to", "listen", "unlisten"});
    plugin("image", {"from_bytes", "from_path", "new", "rgba", "size"});
    plugin("menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                    "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                    "set_text", "text"});
    plugin("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"});
    plugin("resources", {"close"});
    plugin("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"});
    plugin("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
    plugin("window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
                      "inner_size", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
                      "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
                      "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
                      "primary_monitor", "scale_factor", "theme", "title", "internal_toggle_maximize", "set_theme",
                      "start_dragging"});
    plugin("global-shortcut", {"is_registered", "register", "unregister"});
    plugin("macos-permissions",
           {"check_accessibility_permission", "check_camera_permission", "check_full_disk_access_permission",
            "check_input_monitoring_permission", "check_microphone_permission", "check_screen_recording_permission",
            "request_accessibility_permission", "request_camera_permission", "request_full_disk_access_permission",
            "request_input_monitoring_permission", "request_microphone_permission",
            "request_screen_recording_permission"});
    plugin("opener", {"open_url", "reveal_item_in_dir"});
    plugin("process", {"restart"});
    plugin("updater", {"check", "download", "download_and_install", "install"});
    return out;
  }();
  return commands;
}

}  // namespace

const CommandAuthority& CommandAuthority::main_window_capability() {
  static const CommandAuthority authority;
  return authority;
}

bool CommandAuthority::is_granted(std::string_view command) const { return granted().contains(command); }

bool CommandAuthority::allows(std::string_view command, const CallOrigin& origin) const {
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
