#include "app/plugins.hpp"

namespace brevanto::app_lib {

shell::Plugin process_plugin() {
  using Json = nlohmann::ordered_json;
  using core::Result;
  using shell::App;

  shell::Plugin p{.name = "process"};
  p.commands = {{"restart", [](App& app, const Json&) -> Result<Json> { return core::Error{app.restart()}; }}};
  return p;
}

}  // namespace brevanto::app_lib
