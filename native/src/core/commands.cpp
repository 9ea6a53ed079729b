#include "core/commands.hpp"

namespace brevanto::core {
namespace {

// Unwraps an argument or returns its error from the enclosing lambda.
#define ARG(var, expr)                       \
  auto var##_r = (expr);                     \
  if (!var##_r) return Error{var##_r.error()}; \
  auto var = std::move(var##_r.value())

using H = CommandHandlers;
using A = ArgReader;
constexpr RunMode Now = RunMode::Immediate;
constexpr RunMode Task = RunMode::Task;

std::vector<CommandSpec> make_table() {
  return {
      {"move_window_by", Now, [](H& h, const A& a) -> JsonResult {
         ARG(dx, a.i32("dx"));
         ARG(dy, a.i32("dy"));
         return h.move_window_by(dx, dy);
       }},
      {"open_external_url", Now, [](H& h, const A& a) -> JsonResult {
         ARG(url, a.text("url"));
         return h.open_external_url(url);
       }},
      {"set_dock_icon_visible", Now, [](H& h, const A& a) -> JsonResult {
         ARG(visible, a.boolean("visible"));
         return h.set_dock_icon_visible(visible);
       }},
      {"set_window_skip_taskbar", Now, [](H& h, const A& a) -> JsonResult {
         ARG(enabled, a.boolean("enabled"));
         return h.set_window_skip_taskbar(enabled);
       }},
      {"set_window_always_on_top", Now, [](H& h, const A& a) -> JsonResult {
         ARG(enabled, a.boolean("enabled"));
         return h.set_window_always_on_top(enabled);
       }},
      {"get_window_is_always_on_top", Now, [](H& h, const A&) { return h.get_window_is_always_on_top(); }},
      {"set_window_ignore_cursor_events", Now, [](H& h, const A& a) -> JsonResult {
         ARG(enabled, a.boolean("enabled"));
         return h.set_window_ignore_cursor_events(enabled);
       }},
      {"set_window_content_protected", Now, [](H& h, const A& a) -> JsonResult {
         ARG(enabled, a.boolean("enabled"));
         return h.set_window_content_protected(enabled);
       }},
      {"get_window_content_protection_status", Now, [](H& h, const A&) { return h.get_window_content_protection_status(); }},
      {"is_main_window_shortcut_ready", Now, [](H& h, const A&) { return h.is_main_window_shortcut_ready(); }},
      {"configure_main_window_shortcut", Now, [](H& h, const A& a) -> JsonResult {
         ARG(shortcut, a.optional_text("shortcut"));
         return h.configure_main_window_shortcut(shortcut);
       }},
      {"get_windows_preflight_status", Now, [](H& h, const A&) { return h.get_windows_preflight_status(); }},
      {"set_tray_visible", Now, [](H& h, const A& a) -> JsonResult {
         ARG(visible, a.boolean("visible"));
         return h.set_tray_visible(visible);
       }},
      {"start_audio_capture", Now, [](H& h, const A& a) -> JsonResult {
         ARG(source, a.text("source"));
         ARG(include_self_audio, a.optional_boolean("includeSelfAudio"));
         ARG(device_id, a.optional_text("deviceId"));
         ARG(capture_id, a.optional_text("captureId"));
         return h.start_audio_capture(source, include_self_audio, device_id, capture_id);
       }},
      {"stop_audio_capture", Now, [](H& h, const A& a) -> JsonResult {
         ARG(source, a.text("source"));
         ARG(capture_id, a.optional_text("captureId"));
         return h.stop_audio_capture(source, capture_id);
       }},
      {"start_system_audio_capture", Now, [](H& h, const A&) { return h.start_system_audio_capture(); }},
      {"stop_system_audio_capture", Now, [](H& h, const A&) { return h.stop_system_audio_capture(); }},
      {"get_audio_capability_status", Now, [](H& h, const A&) { return h.get_audio_capability_status(); }},
      {"is_system_audio_capture_supported", Now, [](H& h, const A&) { return h.is_system_audio_capture_supported(); }},
      {"list_audio_devices", Now, [](H& h, const A&) { return h.list_audio_devices(); }},
      {"start_auto_screenshot_capture", Now, [](H& h, const A& a) -> JsonResult {
         ARG(interval, a.u64("intervalSeconds"));
         return h.start_auto_screenshot_capture(interval);
       }},
      {"stop_auto_screenshot_capture", Now, [](H& h, const A&) { return h.stop_auto_screenshot_capture(); }},
      {"start_triple_click_monitoring", Now, [](H& h, const A&) { return h.start_triple_click_monitoring(); }},
      {"stop_triple_click_monitoring", Now, [](H& h, const A&) { return h.stop_triple_click_monitoring(); }},
      {"get_triple_click_monitoring_status", Now, [](H& h, const A&) { return h.get_triple_click_monitoring_status(); }},
      {"capture_fullscreen", Task, [](H& h, const A&) { return h.capture_fullscreen(); }},
      {"capture_region", Task, [](H& h, const A& a) -> JsonResult {
         ARG(x1, a.i32("x1"));
         ARG(y1, a.i32("y1"));
         ARG(x2, a.i32("x2"));
         ARG(y2, a.i32("y2"));
         return h.capture_region(x1, y1, x2, y2);
       }},
      {"read_auth_token", Task, [](H& h, const A&) { return h.read_auth_token(); }},
      {"store_auth_token", Task, [](H& h, const A& a) -> JsonResult {
         ARG(token, a.text("token"));
         return h.store_auth_token(token);
       }},
      {"clear_auth_token", Task, [](H& h, const A&) { return h.clear_auth_token(); }},
  };
}

#undef ARG

}  // namespace

const std::vector<CommandSpec>& command_table() {
  static const std::vector<CommandSpec> table = make_table();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : command_table()) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

JsonResult run_command(const CommandSpec& spec, CommandHandlers& handlers, const Json& args) {
  const ArgReader reader(std::string(spec.name), args);
  return spec.run(handlers, reader);
}

}  // namespace brevanto::core
