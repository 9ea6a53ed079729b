/*
 * Thin adapters between the host commands and the shell: the window setters pass their argument
 * straight to the given window and answer null, and the one getter answers the window's own state.
 * Opening an address is the exception, since it can be refused or fail and then returns an error.
 */
#include "app/window_controls.hpp"

#include "core/build_settings.hpp"
#include "core/url_allow_list.hpp"
#include "shell/launcher.hpp"
#include "shell/window.hpp"

namespace brevanto::app_lib {

core::JsonResult move_window_by(shell::Window& window, std::int32_t dx, std::int32_t dy) {
  window.move_by(dx, dy);
  return nullptr;
}

core::JsonResult set_window_always_on_top(shell::Window& window, bool enabled) {
  window.set_always_on_top(enabled);
  return nullptr;
}

core::JsonResult get_window_is_always_on_top(shell::Window& window) { return window.always_on_top(); }

core::JsonResult set_window_ignore_cursor_events(shell::Window& window, bool enabled) {
  window.set_ignore_cursor_events(enabled);
  return nullptr;
}

core::JsonResult set_window_skip_taskbar(shell::Window& window, bool enabled) {
  window.set_skip_taskbar(enabled);
  return nullptr;
}

core::JsonResult open_external_url(const std::string& url) {
  const auto& settings = core::build_settings();
  const core::ExternalUrlAllowList list{.api_origin = core::origin_of(settings.api_base_url),
                                        .checkout_stand_in = settings.checkout_stand_in};
  // The check comes before the launch, so a refused address never reaches the default handler. The
  // list is put together from the build settings on each call.
  if (!core::is_allowed_external_url(url, list)) return core::Error{core::kExternalUrlRejected};
  auto launched = shell::open_with_default_handler(url);
  if (!launched) return core::Error{launched.error()};
  return nullptr;
}

}  // namespace brevanto::app_lib
