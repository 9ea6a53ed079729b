/*
 * Builds the commands that subscribe to, unsubscribe from and emit events, and gathers the shell's
 * plugins in order; a command returns text_arg's error before it touches the events.
 */
#include "shell/core_plugins.hpp"
#include "shell/plugin_args.hpp"

namespace brevanto::shell {

Plugin event_plugin() {
  using Json = nlohmann::ordered_json;
  Plugin p{.name = "event"};
  // Makes both commands; the flag is captured by value because the parameter is gone when they
  // run.
  auto listen = [](bool on) {
    return [on](App& app, const Json& args) -> core::Result<Json> {
      auto event = text_arg(args, "event", on ? "plugin:event|listen" : "plugin:event|unlisten");
      if (!event) return core::Error{event.error()};
      if (on) {
        app.events().subscribe(event.value());
      } else {
        app.events().unsubscribe(event.value());
      }
      return nullptr;
    };
  };
  auto emit = [](App& app, const Json& args) -> core::Result<Json> {
    auto event = text_arg(args, "event", "plugin:event|emit");
    if (!event) return core::Error{event.error()};
    // A missing payload is sent as JSON null.
    app.events().emit(event.value(), args.is_object() ? args.value("payload", Json()) : Json());
    return nullptr;
  };
  p.commands = {{"listen", listen(true)}, {"unlisten", listen(false)}, {"emit", emit}, {"emit_to", emit}};
  return p;
}

std::vector<Plugin> core_plugins() { return {event_plugin(), app_plugin(), window_plugin()}; }

}  // namespace brevanto::shell
