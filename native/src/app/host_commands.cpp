#include "app/host_commands.hpp"

#include "app/window_controls.hpp"
#include "app/window_shortcut.hpp"
#include "app/x11_content_protection.hpp"
#include "audio/audio.hpp"
#include "audio/types.hpp"
#include "auth_store/auth_store.hpp"
#include "core/preflight.hpp"
#include "screenshot/screenshot.hpp"
#include "shell/app.hpp"
#include "status_icon/status_icon.hpp"

namespace brevanto::app_lib {
bool dispatch_command(shell::TaskPool& tasks, core::CommandHandlers& handlers, shell::Invocation& call) {
  const core::CommandSpec* spec = core::find_command(call.command);
  if (!spec) return false;
  if (spec->mode == core::RunMode::Immediate) {
    call.respond(core::run_command(*spec, handlers, call.args));
    return true;
  }
  tasks.submit([spec, &handlers, args = std::move(call.args), respond = std::move(call.respond)] {
    respond(core::run_command(*spec, handlers, args));
  });
  return true;
}

// The window commands act on the window that called; the page lives only in "main".
shell::Window* HostCommands::calling_window() { return app_.get_window("main"); }

#define WITH_WINDOW(w)                                  \
  shell::Window* w = calling_window();                  \
  if (!w) return core::Error{"Main window not found"}

core::JsonResult HostCommands::move_window_by(std::int32_t dx, std::int32_t dy) {
  WITH_WINDOW(w);
  return app_lib::move_window_by(*w, dx, dy);
}
core::JsonResult HostCommands::open_external_url(const std::string& url) { return app_lib::open_external_url(url); }
core::JsonResult HostCommands::set_dock_icon_visible(bool visible) {
  WITH_WINDOW(w);
  return app_lib::set_window_skip_taskbar(*w, !visible);
}
core::JsonResult HostCommands::set_window_skip_taskbar(bool enabled) {
  WITH_WINDOW(w);
  return app_lib::set_window_skip_taskbar(*w, enabled);
}
core::JsonResult HostCommands::set_window_always_on_top(bool enabled) {
  WITH_WINDOW(w);
  return app_lib::set_window_always_on_top(*w, enabled);
}
core::JsonResult HostCommands::get_window_is_always_on_top() {
  WITH_WINDOW(w);
  return app_lib::get_window_is_always_on_top(*w);
}
core::JsonResult HostCommands::set_window_ignore_cursor_events(bool enabled) {
  WITH_WINDOW(w);
  return app_lib::set_window_ignore_cursor_events(*w, enabled);
}
#undef WITH_WINDOW
core::JsonResult HostCommands::set_window_content_protected(bool enabled) {
  return core::to_json(app_lib::set_window_content_protected(app_, enabled));
}
core::JsonResult HostCommands::get_window_content_protection_status() {
  return core::to_json(app_lib::get_window_content_protection_status(app_));
}
core::JsonResult HostCommands::is_main_window_shortcut_ready() { return app_lib::is_main_window_shortcut_ready(app_); }
core::JsonResult HostCommands::configure_main_window_shortcut(const std::optional<std::string>& shortcut) {
  return app_lib::configure_main_window_shortcut(app_, shortcut);
}
core::JsonResult HostCommands::get_windows_preflight_status() { return core::windows_preflight_status(); }

namespace {

// Module results answer as JSON: nothing on success becomes null.
core::JsonResult answer(const core::VoidResult& result) {
  if (!result) return core::Error{result.error()};
  return nullptr;
}

}  // namespace

// The page's taskbar switch calls this together with the taskbar hints.
core::JsonResult HostCommands::set_tray_visible(bool visible) { return answer(status_icon::set_tray_visible(visible)); }

core::JsonResult HostCommands::start_audio_capture(const std::string& source, std::optional<bool> include_self_audio,
                                                   const std::optional<std::string>& device_id,
                                                   const std::optional<std::string>& capture_id) {
  return answer(audio::start_audio_capture(app_.events(), source, include_self_audio, device_id, capture_id));
}
core::JsonResult HostCommands::stop_audio_capture(const std::string& source, const std::optional<std::string>& capture_id) {
  return answer(audio::stop_audio_capture(source, capture_id));
}
core::JsonResult HostCommands::start_system_audio_capture() { return answer(audio::start_system_audio_capture(app_.events())); }
core::JsonResult HostCommands::stop_system_audio_capture() { return answer(audio::stop_system_audio_capture()); }
core::JsonResult HostCommands::get_audio_capability_status() { return audio::to_json(audio::get_audio_capability_status()); }
core::JsonResult HostCommands::is_system_audio_capture_supported() { return audio::is_system_audio_capture_supported(); }
core::JsonResult HostCommands::list_audio_devices() { return audio::to_json(audio::list_audio_devices()); }
core::JsonResult HostCommands::start_auto_screenshot_capture(std::uint64_t interval_seconds) {
  return answer(screenshot::start_auto_screenshot_capture(app_.events(), interval_seconds));
}
core::JsonResult HostCommands::stop_auto_screenshot_capture() { return answer(screenshot::stop_auto_screenshot_capture()); }
core::JsonResult HostCommands::start_triple_click_monitoring() {
  return answer(screenshot::start_triple_click_monitoring(app_.events()));
}
core::JsonResult HostCommands::stop_triple_click_monitoring() { return answer(screenshot::stop_triple_click_monitoring()); }
core::JsonResult HostCommands::get_triple_click_monitoring_status() {
  return screenshot::to_json(screenshot::get_triple_click_monitoring_status());
}
core::JsonResult HostCommands::capture_fullscreen() { return answer(screenshot::capture_fullscreen(app_.events())); }
core::JsonResult HostCommands::capture_region(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return answer(screenshot::capture_region(app_.events(), x1, y1, x2, y2));
}
// The keychain calls run on the task pool; the store itself serialises them.
core::JsonResult HostCommands::read_auth_token() {
  auto token = auth_store::read_auth_token();
  if (!token) return core::Error{token.error()};
  return token.value() ? core::Json(*token.value()) : core::Json(nullptr);
}
core::JsonResult HostCommands::store_auth_token(const std::string& token) {
  return answer(auth_store::store_auth_token(token));
}
core::JsonResult HostCommands::clear_auth_token() { return answer(auth_store::clear_auth_token()); }

}  // namespace brevanto::app_lib
