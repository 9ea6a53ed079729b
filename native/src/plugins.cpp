/*
 * Builds the command tables through which calls from the page reach GTK, the event sink, the
 * hotkey registry and the system's link handler. Each builder fills a shell::Plugin with named
 * handlers that take the App and JSON arguments and return JSON or an error, and host_plugins
 * gathers the results into one list. Handlers that need the window go through window_query or look
 * it up themselves when called, and single string arguments are checked by text_arg. Shortcut
 * presses travel the other way, from the registry's callback to the page through app.events().
 */
#include "plugins.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/acl.hpp"
#include "core/hotkey.hpp"
#include "shell/hotkeys.hpp"

namespace brevanto::app_lib {
namespace {

using Json = nlohmann::ordered_json;
using shell::App;
using core::Result;

Result<Json> text_arg(const Json& args, const char* key, const char* command) {
  // The contains test has to come before the indexing, because operator[] on a const JSON object
  // requires the key to exist. A successful result holds a JSON string, so callers can use
  // get<std::string>() on it without a type error.
  if (!args.is_object() || !args.contains(key) || !args[key].is_string()) {
    return core::Error{std::string("invalid args `") + key + "` for command `" + command + "`: expected a string"};
  }
  return args[key];
}

GtkWindow* main_window(App& app) {
  shell::Window* w = app.get_window("main");
  return w ? GTK_WINDOW(w->gtk_window()) : nullptr;
}

// Window queries answer from the window "main" (the only window, and the only caller).
shell::PluginCommand window_query(std::function<Json(GtkWindow*)> query) {
  // The window is looked up on each call, not when the table is built, so the plugins can be made
  // before the window exists. A query can rely on a non-null window, since a missing one has
  // already become an error. The query is captured by copy because the handler outlives this
  // function's parameter.
  return [query](App& app, const Json&) -> Result<Json> {
    GtkWindow* w = main_window(app);
    if (!w) return core::Error{"window not found"};
    return query(w);
  };
}

GdkWindowState state_of(GtkWindow* w) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  // A GTK widget has no GdkWindow until it is realized. Until then the state is 0, so the
  // minimized, fullscreen and always-on-top queries answer false.
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
}

// Geometry is multiplied by the caller's `scale`: a width of 1920 with scale 2 is reported as
// 3840. The scaleFactor field is read from the monitor itself and does not depend on that
// argument. A null monitor becomes JSON null, so callers can pass on GDK's answer unchecked, and a
// monitor without a model name gets a null name.
Json monitor_json(GdkMonitor* m, int scale) {
  if (!m) return nullptr;
  GdkRectangle g;
  gdk_monitor_get_geometry(m, &g);
  const char* model = gdk_monitor_get_model(m);
  return {{"name", model ? Json(model) : Json(nullptr)},
          {"size", {{"width", g.width * scale}, {"height", g.height * scale}}},
          {"position", {{"x", g.x * scale}, {"y", g.y * scale}}},
          {"scaleFactor", gdk_monitor_get_scale_factor(m)}};
}

shell::Plugin window_plugin() {
  shell::Plugin p{.name = "window"};
  auto size = [](bool outer) {
    return window_query([outer](GtkWindow* w) -> Json {
      const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
      int width, height;
      // Frame extents, which include the window manager's decorations, can only be asked of a
      // realized window. Before that the outer size falls back to the same figure as the inner
      // one. Either way GDK's units are multiplied by the scale factor, so 800 by 600 at scale 2
      // is answered as 1600 by 1200.
      if (outer && gtk_widget_get_window(GTK_WIDGET(w))) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(w)), &frame);
        width = frame.width, height = frame.height;
      } else {
        gtk_window_get_size(w, &width, &height);
      }
      return {{"width", width * scale}, {"height", height * scale}};
    });
  };
  auto position = [](bool outer) {
    return window_query([outer](GtkWindow* w) -> Json {
      const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
      int x = 0, y = 0;
      // An unrealized window answers 0, 0. The outer position is the corner of the decorated
      // frame, while the inner one is the origin of the GdkWindow itself, both measured from the
      // root window.
      if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) {
        if (outer) {
          GdkRectangle frame;
          gdk_window_get_frame_extents(gdk, &frame);
          x = frame.x, y = frame.y;
        } else {
          gdk_window_get_origin(gdk, &x, &y);
        }
      }
      return {{"x", x * scale}, {"y", y * scale}};
    });
  };
  // Turns a yes-or-no test into a window query, so a missing window gives an error here and not
  // false.
  auto flag = [](std::function<bool(GtkWindow*)> f) { return window_query([f](GtkWindow* w) -> Json { return f(w); }); };
  // The is_resizable and is_maximizable entries read the same GTK flag, so they give the same
  // answer. is_minimizable is true for whatever window is found, but still fails when there is
  // none.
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
         // g_object_get writes a whole gboolean, which is an int, through this pointer; a C++ bool
         // would be too small to receive it. The trailing nullptr ends the property list. The
         // setting belongs to the process's default GtkSettings, so the window passed in plays no
         // part.
         gboolean dark = FALSE;
         g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
         return dark ? "dark" : "light";
       })},
      {"get_all_windows", [](App& app, const Json&) -> Result<Json> {
         // This does not use window_query, so a missing window gives an empty list where the other
         // queries would return an error.
         return app.get_window("main") ? Json::array({"main"}) : Json::array();
       }},
      {"current_monitor", window_query([](GtkWindow* w) -> Json {
         GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
         // Without a GdkWindow there is no way to tell which monitor the window is on, so the
         // answer is null.
         if (!gdk) return nullptr;
         return monitor_json(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk), gdk_window_get_scale_factor(gdk));
       })},
      {"primary_monitor", [](App&, const Json&) -> Result<Json> {
         GdkDisplay* d = gdk_display_get_default();
         // GDK returns no monitor when the display has no primary one configured; monitor_json
         // turns that into null.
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
         gdk_device_get_position(pointer, nullptr, &x, &y);
         return Json{{"x", x}, {"y", y}};
       }},
      {"set_theme", [](App&, const Json& args) -> Result<Json> {
         // Only the string "dark" turns the preference on; a missing theme, null, "light" or
         // another value turns it off. The value() call supplies null for a missing key, so the
         // const indexing after it is reached only when the key exists.
         const bool dark = args.is_object() && args.value("theme", Json()).is_string() && args["theme"] == "dark";
         g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
         return nullptr;
       }},
      {"start_dragging", window_query([](GtkWindow* w) -> Json {
         GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
         int x = 0, y = 0;
         gdk_device_get_position(pointer, nullptr, &x, &y);
         // The move is handed to the window manager, which needs the pointer's root coordinates as
         // the starting point. Button 1 is the primary mouse button. The command arrives with no
         // GTK event to take a timestamp from, hence GDK_CURRENT_TIME.
         gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
         return nullptr;
       })},
      {"internal_toggle_maximize", window_query([](GtkWindow* w) -> Json {
         // Both calls are requests that the window manager carries out later, so an is_maximized
         // query sent straight afterwards may still see the old state.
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

shell::Plugin event_plugin() {
  shell::Plugin p{.name = "event"};
  // One builder serves both commands: `on` picks the action and also the command name shown in the
  // argument error.
  auto listen = [](bool on) {
    return [on](App& app, const Json& args) -> Result<Json> {
      auto event = text_arg(args, "event", on ? "plugin:event|listen" : "plugin:event|unlisten");
      if (!event) return event;
      if (on) {
        app.events().subscribe(event.value().get<std::string>());
      } else {
        app.events().unsubscribe(event.value().get<std::string>());
      }
      return nullptr;
    };
  };
  auto emit = [](App& app, const Json& args) -> Result<Json> {
    auto event = text_arg(args, "event", "plugin:event|emit");
    if (!event) return event;
    // A missing payload is sent as null. The emit_to command is bound to this same handler, so it
    // too reads just the event name and the payload, and its argument errors name the emit
    // command.
    app.events().emit(event.value().get<std::string>(), args.is_object() ? args.value("payload", Json()) : Json());
    return nullptr;
  };
  p.commands = {{"listen", listen(true)}, {"unlisten", listen(false)}, {"emit", emit}, {"emit_to", emit}};
  return p;
}

shell::Plugin app_plugin() {
  shell::Plugin p{.name = "app"};
  p.commands = {
      {"name", [](App& app, const Json&) -> Result<Json> { return app.context().package.product_name; }},
      {"version", [](App& app, const Json&) -> Result<Json> { return app.context().package.version.to_string(); }},
      {"identifier", [](App& app, const Json&) -> Result<Json> { return app.context().package.identifier; }},
      {"shell_version", [](App&, const Json&) -> Result<Json> {
         // These functions report the WebKitGTK library loaded at run time, unlike the version
         // macros, which are fixed at compile time. Parts 1, 2 and 3 give "1.2.3".
         return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version());
       }},
  };
  return p;
}

shell::Plugin opener_plugin() {
  shell::Plugin p{.name = "opener"};
  p.commands = {{"open_url", [](App&, const Json& args) -> Result<Json> {
                   auto url = text_arg(args, "url", "plugin:opener|open_url");
                   if (!url) return url;
                   const std::string target = url.value().get<std::string>();
                   // launch_default_handler does no scope check of its own, so this test must stay
                   // ahead of it and look at the same string that is launched.
                   if (!core::opener_url_in_scope(target)) return core::Error{"Not allowed to open url " + target};
                   auto launched = launch_default_handler(target);
                   if (!launched) return core::Error{launched.error()};
                   return nullptr;
                 }}};
  return p;
}

shell::Plugin permissions_plugin() {
  // X11 has no per-application privacy permissions: every check and request is granted.
  shell::Plugin p{.name = "macos-permissions"};
  // Each word yields two commands, for example check_camera_permission and
  // request_camera_permission. The std::string conversion is needed because two character pointers
  // cannot be joined with +.
  for (const char* what : {"accessibility", "camera", "full_disk_access", "input_monitoring", "microphone", "screen_recording"}) {
    auto granted = [](App&, const Json&) -> Result<Json> { return true; };
    p.commands.emplace(std::string("check_") + what + "_permission", granted);
    p.commands.emplace(std::string("request_") + what + "_permission", granted);
  }
  return p;
}

// The page's global shortcuts share the registry with the recovery shortcut; presses reach the
// page as the event "global-shortcut".
shell::Plugin global_shortcut_plugin() {
  shell::Plugin p{.name = "global-shortcut"};
  // Brings both argument forms to one list: "shortcuts" as an array is returned as it is, and a
  // single "shortcut" string becomes a list of one. When both are present the array wins. The
  // elements are not checked here, so each caller must test that an entry is a string. An empty
  // array is accepted and the command then succeeds without doing anything.
  auto accelerators = [](const Json& args, const char* command) -> Result<Json> {
    if (args.is_object() && args.contains("shortcuts") && args["shortcuts"].is_array()) {
      return args["shortcuts"];
    }
    if (args.is_object() && args.contains("shortcut") && args["shortcut"].is_string()) return Json::array({args["shortcut"]});
    return core::Error{std::string("invalid args `shortcuts` for command `") + command + "`: expected a list of accelerators"};
  };
  p.commands = {
      {"register", [accelerators](App& app, const Json& args) -> Result<Json> {
         auto list = accelerators(args, "plugin:global-shortcut|register");
         if (!list) return list;
         auto& registry = shell::X11HotkeyRegistry::instance();
         // Entries are handled in order and the first one that fails ends the call; those before
         // it stay registered.
         for (const auto& text : list.value()) {
           if (!text.is_string()) return core::Error{"invalid accelerator"};
           const std::string accelerator = text.get<std::string>();
           auto key = core::parse_accelerator(accelerator);
           if (!key) return core::Error{key.error()};
           if (registry.is_registered(key.value())) return core::Error{"HotKey already registered: " + accelerator};
           // The callback runs long after this handler has returned, so it holds its own copy of
           // the accelerator text. It holds the App by reference, which means the App must outlive
           // the registration. The page gets back the spelling it registered, not a form rebuilt
           // from the parsed key.
           auto registered = registry.register_hotkey(key.value(), [&app, accelerator](core::KeyState state) {
             Json payload;
             payload["shortcut"] = accelerator;
             payload["state"] = state == core::KeyState::Pressed ? "Pressed" : "Released";
             app.events().emit("global-shortcut", payload);
           });
           if (!registered) return core::Error{registered.error()};
         }
         return nullptr;
       }},
      {"unregister", [accelerators](App&, const Json& args) -> Result<Json> {
         auto list = accelerators(args, "plugin:global-shortcut|unregister");
         if (!list) return list;
         for (const auto& text : list.value()) {
           if (!text.is_string()) return core::Error{"invalid accelerator"};
           auto key = core::parse_accelerator(text.get<std::string>());
           if (!key) return core::Error{key.error()};
           // Release goes by the parsed key, not by the text, and stops at the first failure just
           // as registering does.
           auto released = shell::X11HotkeyRegistry::instance().unregister_hotkey(key.value());
           if (!released) return core::Error{released.error()};
         }
         return nullptr;
       }},
      {"is_registered", [](App&, const Json& args) -> Result<Json> {
         auto text = text_arg(args, "shortcut", "plugin:global-shortcut|is_registered");
         if (!text) return text;
         auto key = core::parse_accelerator(text.value().get<std::string>());
         if (!key) return core::Error{key.error()};
         return shell::X11HotkeyRegistry::instance().is_registered(key.value());
       }},
  };
  return p;
}

shell::Plugin process_plugin() {
  shell::Plugin p{.name = "process"};
  // Whatever restart() returns is wrapped as an error, so this command has no success answer: if
  // the call comes back at all, the page sees a failure.
  p.commands = {{"restart", [](App& app, const Json&) -> Result<Json> { return core::Error{app.restart()}; }}};
  return p;
}

}  // namespace

core::VoidResult launch_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    // The message text belongs to the GError, so it is copied before g_error_free releases it. The
    // fallback wording covers a failure for which GLib set no error.
    std::string message = error ? error->message : "no application can open this address";
    if (error) g_error_free(error);
    return core::Error{message};
  }
  return core::ok();
}

// The updater entry carries just its name and brings no commands from here.
std::vector<shell::Plugin> host_plugins() {
  return {opener_plugin(),
          global_shortcut_plugin(),
          shell::Plugin{.name = "updater"},
          process_plugin(),
          permissions_plugin(),
          event_plugin(),
          app_plugin(),
          window_plugin()};
}

}  // namespace brevanto::app_lib
