#include "app/plugins.hpp"

namespace brevanto::app_lib {

shell::Plugin permissions_plugin() {
  using Json = nlohmann::ordered_json;
  using core::Result;
  using shell::App;

  shell::Plugin p{.name = "macos-permissions"};
  for (const char* what : {"accessibility", "camera", "full_disk_access", "input_monitoring", "microphone", "screen_recording"}) {
    auto granted = [](App&, const Json&) -> Result<Json> { return true; };
    p.commands.emplace(std::string("check_") + what + "_permission", granted);
    p.commands.emplace(std::string("request_") + what + "_permission", granted);
  }
  return p;
}

}  // namespace brevanto::app_lib
