/*
 * Answers the page's window, monitor and pointer commands by querying GTK and GDK at the moment of
 * the call and returning JSON. Commands about the window are built by one wrapper that finds
 * "main" and turns its absence into an error, so their lambdas can rely on a non-null GtkWindow.
 * Monitor, pointer and theme commands work from the default display or settings and need no
 * window. Window sizes and positions are multiplied by the scale factor, which turns GTK's logical
 * units into device pixels.
 */
#include <gtk/gtk.h>

#include "shell/core_plugins.hpp"

namespace brevanto::shell {
namespace {

using Json = nlohmann::ordered_json;
using core::Result;

GtkWindow* main_window(App& app) {
  Window* w = app.get_window("main");
  return w ? GTK_WINDOW(w->gtk_window()) : nullptr;
}

// Window queries answer from the window "main" (the only window, and the only caller).
PluginCommand window_query(std::function<Json(GtkWindow*)> query) {
  // The query is copied into the command, because the command outlives this call. The window is
  // looked up at each invocation, so no pointer is kept that a destroyed window would leave
  // dangling.
  return [query](App& app, const Json&) -> Result<Json> {
    GtkWindow* w = main_window(app);
    if (!w) return core::Error{"window not found"};
    return query(w);
  };
}

GdkWindowState state_of(GtkWindow* w) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  // An unrealized window has no GdkWindow; zero means that no state bit is set, so each flag
  // tested against it reads false.
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
}

// The scale multiplies size and position only: a width of 1920 with scale 2 is reported as 3840.
// The scaleFactor field is read from the monitor itself and does not depend on that argument.
Json monitor_json(GdkMonitor* m, int scale) {
  // GDK may have no monitor to offer, and the page then receives JSON null instead of an object.
  if (!m) return nullptr;
  GdkRectangle g;
  gdk_monitor_get_geometry(m, &g);
  // The model may be null, and building a JSON string from a null pointer is not allowed, hence
  // the test below.
  const char* model = gdk_monitor_get_model(m);
  return {{"name", model ? Json(model) : Json(nullptr)},
          {"size", {{"width", g.width * scale}, {"height", g.height * scale}}},
          {"position", {{"x", g.x * scale}, {"y", g.y * scale}}},
          {"scaleFactor", gdk_monitor_get_scale_factor(m)}};
}

}  // namespace

Plugin window_plugin() {
  Plugin p{.name = "window"};
  auto size = [](bool outer) {
    return window_query([outer](GtkWindow* w) -> Json {
      const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
      int width, height;
      // Frame extents include the window manager's decorations but need a GdkWindow. Before the
      // window is realized, the outer size therefore falls back to the inner one.
      if (outer && gtk_widget_get_window(GTK_WIDGET(w))) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(w)), &frame);
        width = frame.width, height = frame.height;
      } else {
        gtk_window_get_size(w, &width, &height);
      }
      // A braced list whose elements are all pairs starting with a string becomes a JSON object,
      // not an array.
      return {{"width", width * scale}, {"height", height * scale}};
    });
  };
  auto position = [](bool outer) {
    return window_query([outer](GtkWindow* w) -> Json {
      const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
      // These zeros are the answer while the window is unrealized, since neither branch below can
      // run then.
      int x = 0, y = 0;
      if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) {
        if (outer) {
          GdkRectangle frame;
          gdk_window_get_frame_extents(gdk, &frame);
          x = frame.x, y = frame.y;
        } else {
          // The origin is the top-left corner of the client area in root coordinates, so it
          // differs from the frame's corner by the decorations.
          gdk_window_get_origin(gdk, &x, &y);
        }
      }
      return {{"x", x * scale}, {"y", y * scale}};
    });
  };
  // Wraps a yes-or-no test as a query, so the table below can list plain predicates that return
  // GTK's gboolean or a bit test.
  auto flag = [](std::function<bool(GtkWindow*)> f) { return window_query([f](GtkWindow* w) -> Json { return f(w); }); };
  p.commands = {
      {"inner_size", size(false)},
      {"outer_size", size(true)},
      {"inner_position", position(false)},
      {"outer_position", position(true)},
      {"scale_factor", window_query([](GtkWindow* w) -> Json { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); })},
      {"title", window_query([](GtkWindow* w) -> Json { return gtk_window_get_title(w) ? gtk_window_get_title(w) : ""; })},
      {"is_maximized", flag([](GtkWindow* w) { return gtk_window_is_maximized(w); })},
      {"is_minimized", flag([](GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; })},
      {"is_fullscreen", flag([](GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; })},
      {"is_focused", flag([](GtkWindow* w) { return gtk_window_is_active(w); })},
      {"is_visible", flag([](GtkWindow* w) { return gtk_widget_get_visible(GTK_WIDGET(w)); })},
      {"is_decorated", flag([](GtkWindow* w) { return gtk_window_get_decorated(w); })},
      {"is_resizable", flag([](GtkWindow* w) { return gtk_window_get_resizable(w); })},
      {"is_maximizable", flag([](GtkWindow* w) { return gtk_window_get_resizable(w); })},
      {"is_minimizable", flag([](GtkWindow*) { return true; })},
      {"is_closable", flag([](GtkWindow* w) { return gtk_window_get_deletable(w); })},
      {"is_enabled", flag([](GtkWindow* w) { return gtk_widget_get_sensitive(GTK_WIDGET(w)); })},
      {"is_always_on_top", flag([](GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_ABOVE) != 0; })},
      {"theme", window_query([](GtkWindow*) -> Json {
         gboolean dark = FALSE;
         g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
         return dark ? "dark" : "light";
       })},
      {"get_all_windows", [](App& app, const Json&) -> Result<Json> {
         // The reply is an array of labels, empty when the window is missing, so this command
         // gives no error where the wrapped queries would.
         return app.get_window("main") ? Json::array({"main"}) : Json::array();
       }},
      {"current_monitor", window_query([](GtkWindow* w) -> Json {
         GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
         if (!gdk) return nullptr;
         // For a window that spans two monitors, GDK picks the one holding the larger part of it.
         return monitor_json(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk), gdk_window_get_scale_factor(gdk));
       })},
      {"primary_monitor", [](App&, const Json&) -> Result<Json> {
         GdkDisplay* d = gdk_display_get_default();
         // A display may have no primary monitor, in which case the reply is null.
         return monitor_json(gdk_display_get_primary_monitor(d), 1);
       }},
      {"available_monitors", [](App&, const Json&) -> Result<Json> {
         GdkDisplay* d = gdk_display_get_default();
         Json list = Json::array();
         for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) list.push_back(monitor_json(gdk_display_get_monitor(d, i), 1));
         return list;
       }},
      {"cursor_position", [](App&, const Json&) -> Result<Json> {
         GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
         int x = 0, y = 0;
         // The null argument skips the screen; the coordinates are relative to the root window,
         // not to the page.
         gdk_device_get_position(pointer, nullptr, &x, &y);
         return Json{{"x", x}, {"y", y}};
       }},
      {"set_theme", [](App&, const Json& args) -> Result<Json> {
         // Tests run from left to right on purpose: value() throws on anything but an object, and
         // indexing a const object needs the key to exist. A missing or null theme, like any
         // string other than "dark", selects light.
         const bool dark = args.is_object() && args.value("theme", Json()).is_string() && args["theme"] == "dark";
         // Setting it restyles every widget (tens of ms on the main thread) even when the value
         // stays the same, and the page sends its theme at every start.
         GtkSettings* settings = gtk_settings_get_default();
         gboolean current = FALSE;
         g_object_get(settings, "gtk-application-prefer-dark-theme", &current, nullptr);
         if (static_cast<bool>(current) != dark) g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
         return nullptr;
       }},
      {"start_dragging", window_query([](GtkWindow* w) -> Json {
         GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
         int x = 0, y = 0;
         gdk_device_get_position(pointer, nullptr, &x, &y);
         // The window manager takes over the move from here, treating it as a drag with button 1
         // held at the given root position. The command has no GTK event to take a timestamp from,
         // so the current time is used.
         gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
         return nullptr;
       })},
      {"internal_toggle_maximize", window_query([](GtkWindow* w) -> Json {
         // Both calls are requests to the window manager, so is_maximized can still give the old
         // answer just after the reply.
         if (gtk_window_is_maximized(w)) {
           gtk_window_unmaximize(w);
         } else {
           gtk_window_maximize(w);
         }
         return nullptr;
       })},
  };
  return p;
}

}  // namespace brevanto::shell
