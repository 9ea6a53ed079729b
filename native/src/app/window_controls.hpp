#pragma once
// The overlay's window controls: moving by steps, staying on top, click-through, taskbar presence,
// and opening allowed addresses in the system browser.
#include <cstdint>
#include <string>

#include "core/commands.hpp"

namespace brevanto::shell {
class App;
class Window;
}  // namespace brevanto::shell

namespace brevanto::app_lib {

core::JsonResult move_window_by(shell::Window& window, std::int32_t dx, std::int32_t dy);
core::JsonResult set_window_always_on_top(shell::Window& window, bool enabled);
core::JsonResult get_window_is_always_on_top(shell::Window& window);
core::JsonResult set_window_ignore_cursor_events(shell::Window& window, bool enabled);
/** Taskbar and pager hints: the stand-in for both the taskbar switch and the Dock icon. */
core::JsonResult set_window_skip_taskbar(shell::Window& window, bool enabled);
core::JsonResult open_external_url(const std::string& url);

}  // namespace brevanto::app_lib
