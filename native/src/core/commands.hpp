#pragma once
// The 30 native commands the page calls by name: their argument keys and kinds, whether they run
// at once on the main thread or as a task on the worker pool, and the handler each one reaches.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/command_args.hpp"
#include "core/result.hpp"

namespace brevanto::core {

using Json = nlohmann::ordered_json;
using JsonResult = Result<Json>;

/**
 * What the commands reach. The host implements it with the real modules; tests with fakes. The
 * calling window and application handle are the implementation's own: it knows which window
 * called (always "main" here).
 */
class CommandHandlers {
 public:
  virtual ~CommandHandlers() = default;
  virtual JsonResult move_window_by(std::int32_t dx, std::int32_t dy) = 0;
  virtual JsonResult open_external_url(const std::string& url) = 0;
  virtual JsonResult set_dock_icon_visible(bool visible) = 0;
  virtual JsonResult set_window_skip_taskbar(bool enabled) = 0;
  virtual JsonResult set_window_always_on_top(bool enabled) = 0;
  virtual JsonResult get_window_is_always_on_top() = 0;
  virtual JsonResult set_window_ignore_cursor_events(bool enabled) = 0;
  virtual JsonResult set_window_content_protected(bool enabled) = 0;
  virtual JsonResult get_window_content_protection_status() = 0;
  virtual JsonResult is_main_window_shortcut_ready() = 0;
  virtual JsonResult configure_main_window_shortcut(const std::optional<std::string>& shortcut) = 0;
  virtual JsonResult get_windows_preflight_status() = 0;
  virtual JsonResult set_tray_visible(bool visible) = 0;
  virtual JsonResult start_audio_capture(const std::string& source, std::optional<bool> include_self_audio,
                                         const std::optional<std::string>& device_id,
                                         const std::optional<std::string>& capture_id) = 0;
  virtual JsonResult stop_audio_capture(const std::string& source, const std::optional<std::string>& capture_id) = 0;
  virtual JsonResult start_system_audio_capture() = 0;
  virtual JsonResult stop_system_audio_capture() = 0;
  virtual JsonResult get_audio_capability_status() = 0;
  virtual JsonResult is_system_audio_capture_supported() = 0;
  virtual JsonResult list_audio_devices() = 0;
  virtual JsonResult start_auto_screenshot_capture(std::uint64_t interval_seconds) = 0;
  virtual JsonResult stop_auto_screenshot_capture() = 0;
  virtual JsonResult start_triple_click_monitoring() = 0;
  virtual JsonResult stop_triple_click_monitoring() = 0;
  virtual JsonResult get_triple_click_monitoring_status() = 0;
  virtual JsonResult capture_fullscreen() = 0;
  virtual JsonResult capture_region(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
  virtual JsonResult read_auth_token() = 0;
  virtual JsonResult store_auth_token(const std::string& token) = 0;
  virtual JsonResult clear_auth_token() = 0;
};

enum class RunMode { Immediate, Task };

struct CommandSpec {
  std::string_view name;
  RunMode mode;
  /** Reads the arguments (the first bad one fails the call before the handler runs), then calls it. */
  std::function<JsonResult(CommandHandlers&, const ArgReader&)> run;
};

/** The table, in the order the commands are numbered. */
const std::vector<CommandSpec>& command_table();

/** Exact, case-sensitive lookup; null for any other name. */
const CommandSpec* find_command(std::string_view name);

/** Reads the call's arguments and runs the handler: one answer, a value or an error text. */
JsonResult run_command(const CommandSpec& spec, CommandHandlers& handlers, const Json& args);

}  // namespace brevanto::core
