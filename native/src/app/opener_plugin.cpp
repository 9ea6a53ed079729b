#include "app/plugins.hpp"
#include "core/acl.hpp"
#include "shell/launcher.hpp"
#include "shell/plugin_args.hpp"

namespace brevanto::app_lib {

shell::Plugin opener_plugin() {
  using Json = nlohmann::ordered_json;
  using core::Result;
  using shell::App;

  shell::Plugin p{.name = "opener"};
  p.commands = {{"open_url", [](App&, const Json& args) -> Result<Json> {
                   auto url = shell::text_arg(args, "url", "plugin:opener|open_url");
                   if (!url) return core::Error{url.error()};
                   const std::string& target = url.value();
                   if (!core::opener_url_in_scope(target)) return core::Error{"Not allowed to open url " + target};
                   auto launched = shell::open_with_default_handler(target);
                   if (!launched) return core::Error{launched.error()};
                   return nullptr;
                 }}};
  return p;
}

}  // namespace brevanto::app_lib
