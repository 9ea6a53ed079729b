/*
 * Carries out the shell's window operations as GTK calls on one top-level widget and passes window
 * events to the attached handlers. What GTK can report is read back from it on each query, while
 * the keep-above wish is remembered here. Handlers share one event object, which is how a refusal
 * made by one of them reaches the caller of dispatch.
 */
#include "shell/window.hpp"

#include <gtk/gtk.h>

namespace brevanto::shell {

Window::Window(std::string label, GtkWidget* gtk_window, WebKitWebView* view)
    : label_(std::move(label)), window_(gtk_window), view_(view) {}

void Window::show() { gtk_widget_show(window_); }
void Window::hide() { gtk_widget_hide(window_); }
void Window::unminimize() { gtk_window_deiconify(GTK_WINDOW(window_)); }
void Window::set_focus() { gtk_window_present(GTK_WINDOW(window_)); }

void Window::set_always_on_top(bool on) {
  gtk_window_set_keep_above(GTK_WINDOW(window_), on);
  always_on_top_ = on;
}

void Window::move_by(std::int32_t dx, std::int32_t dy) {
  GtkWindow* w = GTK_WINDOW(window_);
  const int scale = gtk_widget_get_scale_factor(window_);
  int x = 0, y = 0;
  gtk_window_get_position(w, &x, &y);
  // GTK positions are in logical units, so they are scaled up before the physical step is added:
  // at scale 2, x = 100 and dx = 10 give 210, and the window moves to 105. The 64-bit sum cannot
  // overflow.
  const std::int64_t nx = static_cast<std::int64_t>(x) * scale + dx;
  const std::int64_t ny = static_cast<std::int64_t>(y) * scale + dy;
  gtk_window_move(w, static_cast<int>(nx / scale), static_cast<int>(ny / scale));
}

void Window::set_ignore_cursor_events(bool ignore) {
  if (ignore) {
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(window_, empty);
    cairo_region_destroy(empty);
  } else {
    // A null region removes the custom shape, so the whole window takes input again.
    gtk_widget_input_shape_combine_region(window_, nullptr);
  }
}

void Window::set_skip_taskbar(bool skip) {
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), skip);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), skip);
}

bool Window::is_minimized() const {
  GdkWindow* gdk = gtk_widget_get_window(window_);
  // A window not yet realized has no GdkWindow and counts as not minimized.
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
}

bool Window::is_visible() const { return gtk_widget_get_visible(window_); }
bool Window::is_focused() const {
  // While a global hot key is held the keyboard is grabbed and GTK reports the window inactive;
  // the window manager's active window does not change with the grab.
  GdkScreen* screen = gtk_widget_get_screen(window_);
  if (GdkWindow* active = gdk_screen_get_active_window(screen)) {
    const bool ours = active == gtk_widget_get_window(window_);
    // The active window comes with a reference the caller must drop, so the comparison is made
    // first.
    g_object_unref(active);
    return ours;
  }
  return gtk_window_is_active(GTK_WINDOW(window_));
}

void Window::on_window_event(std::function<void(WindowEvent&)> handler) { handlers_.push_back(std::move(handler)); }

bool Window::dispatch(WindowEvent& event) {
  for (auto& handler : handlers_) handler(event);
  return event.close_prevented;
}

}  // namespace brevanto::shell
