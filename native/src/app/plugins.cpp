#include "app/plugins.hpp"

namespace brevanto::app_lib {

std::vector<shell::Plugin> host_plugins() {
  auto update = updater_plugins();
  return {opener_plugin(), global_shortcut_plugin(), std::move(update[0]), process_plugin(), permissions_plugin(),
          std::move(update[1])};
}

}  // namespace brevanto::app_lib
