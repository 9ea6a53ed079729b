// Writes the host's command list as JSON for the page's fake hosts:
//   native/build/brevanto_host_commands > web/src/platform/hostCommands.json
#include <cstdio>

#include "app/command_list.hpp"
#include "app/run.hpp"
#include "shell/app.hpp"

int main() {
  brevanto::shell::AppBuilder builder;
  brevanto::app_lib::register_plugins(builder);
  const auto list = brevanto::app_lib::host_command_list(builder.plugins());
  std::printf("%s\n", brevanto::app_lib::to_json(list).dump(2).c_str());
  return 0;
}
