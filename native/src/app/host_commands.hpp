#pragma once
// The host's command handlers and the dispatcher that hands page calls to them. A new command is a
// row in core/commands.cpp, its virtual in core/commands.hpp and its handler here.
#include "core/commands.hpp"
#include "shell/invocation.hpp"
#include "shell/task_pool.hpp"

namespace brevanto::shell {
class App;
class Window;
}  // namespace brevanto::shell

namespace brevanto::app_lib {

/** The real handlers: each reaches the module that owns the work. */
class HostCommands : public core::CommandHandlers {
 public:
  explicit HostCommands(shell::App& app) : app_(app) {}

  core::JsonResult move_window_by(std::int32_t dx, std::int32_t dy) override;
  core::JsonResult open_external_url(const std::string& url) override;
  core::JsonResult set_dock_icon_visible(bool visible) override;
  core::JsonResult set_window_skip_taskbar(bool enabled) override;
  core::JsonResult set_window_always_on_top(bool enabled) override;
  core::JsonResult get_window_is_always_on_top() override;
  core::JsonResult set_window_ignore_cursor_events(bool enabled) override;
  core::JsonResult set_window_content_protected(bool enabled) override;
  core::JsonResult get_window_content_protection_status() override;
  core::JsonResult is_main_window_shortcut_ready() override;
  core::JsonResult configure_main_window_shortcut(const std::optional<std::string>& shortcut) override;
  core::JsonResult get_windows_preflight_status() override;
  core::JsonResult set_tray_visible(bool visible) override;
  core::JsonResult start_audio_capture(const std::string& source, std::optional<bool> include_self_audio,
                                       const std::optional<std::string>& device_id,
                                       const std::optional<std::string>& capture_id) override;
  core::JsonResult stop_audio_capture(const std::string& source, const std::optional<std::string>& capture_id) override;
  core::JsonResult start_system_audio_capture() override;
  core::JsonResult stop_system_audio_capture() override;
  core::JsonResult get_audio_capability_status() override;
  core::JsonResult is_system_audio_capture_supported() override;
  core::JsonResult list_audio_devices() override;
  core::JsonResult start_auto_screenshot_capture(std::uint64_t interval_seconds) override;
  core::JsonResult stop_auto_screenshot_capture() override;
  core::JsonResult start_triple_click_monitoring() override;
  core::JsonResult stop_triple_click_monitoring() override;
  core::JsonResult get_triple_click_monitoring_status() override;
  core::JsonResult capture_fullscreen() override;
  core::JsonResult capture_region(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  core::JsonResult read_auth_token() override;
  core::JsonResult store_auth_token(const std::string& token) override;
  core::JsonResult clear_auth_token() override;

 private:
  shell::Window* calling_window();
  shell::App& app_;
};

/**
 * Takes a call of one of the 30 commands (false for any other name) and answers it once: at once
 * on this thread, or from the task pool for the commands that run as tasks.
 */
bool dispatch_command(shell::TaskPool& tasks, core::CommandHandlers& handlers, shell::Invocation& call);

}  // namespace brevanto::app_lib
