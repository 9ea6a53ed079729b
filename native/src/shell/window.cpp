#include "shell/window.hpp"

#include <gtk/gtk.h>

namespace brevanto::shell {

Window::Window(std::string label, GtkWidget* gtk_window, WebKitWebView* view)
    : label_(std::move(label)), window_(gtk_window), view_(view) {}

void Window::show() { gtk_widget_show(window_); }
void Window::hide() { gtk_widget_hide(window_); }
void Window::unminimize() { gtk_window_deiconify(GTK_WINDOW(window_)); }
void Window::set_focus() { gtk_window_present(GTK_WINDOW(window_)); }

bool Window::is_minimized() const {
  GdkWindow* gdk = gtk_widget_get_window(window_);
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
}

bool Window::is_visible() const { return gtk_widget_get_visible(window_); }
bool Window::is_focused() const {
  // While a global hot key is held the keyboard is grabbed and GTK reports the window inactive;
  // the window manager's active window does not change with the grab.
  GdkScreen* screen = gtk_widget_get_screen(window_);
  if (GdkWindow* active = gdk_screen_get_active_window(screen)) {
    const bool ours = active == gtk_widget_get_window(window_);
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
