#include "app/plugins.hpp"
#include "core/hotkey.hpp"
#include "shell/hotkeys.hpp"
#include "shell/plugin_args.hpp"

namespace brevanto::app_lib {

// The page's global shortcuts share the registry with the recovery shortcut; presses reach the
// page as the event "global-shortcut".
shell::Plugin global_shortcut_plugin() {
  using Json = nlohmann::ordered_json;
  using core::Result;
  using shell::App;

  shell::Plugin p{.name = "global-shortcut"};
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
         for (const auto& text : list.value()) {
           if (!text.is_string()) return core::Error{"invalid accelerator"};
           const std::string accelerator = text.get<std::string>();
           auto key = core::parse_accelerator(accelerator);
           if (!key) return core::Error{key.error()};
           if (registry.is_registered(key.value())) return core::Error{"HotKey already registered: " + accelerator};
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
           auto released = shell::X11HotkeyRegistry::instance().unregister_hotkey(key.value());
           if (!released) return core::Error{released.error()};
         }
         return nullptr;
       }},
      {"is_registered", [](App&, const Json& args) -> Result<Json> {
         auto text = shell::text_arg(args, "shortcut", "plugin:global-shortcut|is_registered");
         if (!text) return core::Error{text.error()};
         auto key = core::parse_accelerator(text.value());
         if (!key) return core::Error{key.error()};
         return shell::X11HotkeyRegistry::instance().is_registered(key.value());
       }},
  };
  return p;
}

}  // namespace brevanto::app_lib
