/*
 * Window and link commands behind the page's calls, on GTK. The window commands turn a
 * shell::Window into its GTK widget, change it there and answer null. Always-on-top is also noted
 * on the Window, where the matching query reads it. Opening a link touches no window: the address
 * must pass the allow list before the desktop's default handler gets it.
 */
#include "window_controls.hpp"

#include <gtk/gtk.h>

#include "core/build_settings.hpp"
#include "core/url_allow_list.hpp"
#include "plugins.hpp"
#include "shell/window.hpp"

namespace brevanto::app_lib {

core::JsonResult move_window_by(shell::Window& window, std::int32_t dx, std::int32_t dy) {
  GtkWindow* w = GTK_WINDOW(window.gtk_window());
  // Steps are physical pixels, so one step is the same on every display.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  int x = 0, y = 0;
  gtk_window_get_position(w, &x, &y);
  // GTK positions are in logical units, so the sum is done in physical pixels and divided back: at
  // scale 2, x 100 with dx 30 gives 230, then 115. 64 bits keep the sum from overflowing.
  const std::int64_t nx = static_cast<std::int64_t>(x) * scale + dx;
  const std::int64_t ny = static_cast<std::int64_t>(y) * scale + dy;
  gtk_window_move(w, static_cast<int>(nx / scale), static_cast<int>(ny / scale));
  return nullptr;
}

core::JsonResult set_window_always_on_top(shell::Window& window, bool enabled) {
  gtk_window_set_keep_above(GTK_WINDOW(window.gtk_window()), enabled);
  window.set_always_on_top(enabled);
  return nullptr;
}

core::JsonResult get_window_is_always_on_top(shell::Window& window) { return window.always_on_top(); }

core::JsonResult set_window_ignore_cursor_events(shell::Window& window, bool enabled) {
  GtkWidget* w = window.gtk_window();
  if (enabled) {
    // An empty input shape: every click falls through to the windows beneath.
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(w, empty);
    cairo_region_destroy(empty);
  } else {
    // A null region removes the shape, so the whole window takes clicks again.
    gtk_widget_input_shape_combine_region(w, nullptr);
  }
  return nullptr;
}

core::JsonResult set_window_skip_taskbar(shell::Window& window, bool enabled) {
  GtkWindow* w = GTK_WINDOW(window.gtk_window());
  gtk_window_set_skip_taskbar_hint(w, enabled);
  gtk_window_set_skip_pager_hint(w, enabled);
  return nullptr;
}

core::JsonResult open_external_url(const std::string& url) {
  const core::ExternalUrlAllowList list{.api_origin = core::origin_of(core::build_settings().api_base_url)};
  if (!core::is_allowed_external_url(url, list)) return core::Error{core::kExternalUrlRejected};
  auto launched = launch_default_handler(url);
  if (!launched) return core::Error{launched.error()};
  return nullptr;
}

}  // namespace brevanto::app_lib
