/*
 * Builds a plugin whose commands answer from the application context or from WebKit's version
 * functions, without reading their arguments or changing state.
 */
#include <webkit2/webkit2.h>

#include "shell/core_plugins.hpp"

namespace brevanto::shell {

Plugin app_plugin() {
  using Json = nlohmann::ordered_json;
  using core::Result;
  Plugin p{.name = "app"};
  p.commands = {
      {"name", [](App& app, const Json&) -> Result<Json> { return app.context().package.product_name; }},
      {"version", [](App& app, const Json&) -> Result<Json> { return app.context().package.version.to_string(); }},
      {"identifier", [](App& app, const Json&) -> Result<Json> { return app.context().package.identifier; }},
      {"shell_version", [](App&, const Json&) -> Result<Json> {
         // These functions report the library loaded at run time, which can differ from the
         // headers compiled against; parts 2, 44 and 1 give "2.44.1".
         return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version());
       }},
  };
  return p;
}

}  // namespace brevanto::shell
