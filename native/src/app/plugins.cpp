#include "app/plugins.hpp"

namespace brevanto::app_lib {

std::vector<shell::Plugin> host_plugins() {
  // The updater's commands are granted but not answered by this host yet.
  return {opener_plugin(), global_shortcut_plugin(), shell::Plugin{.name = "updater"}, process_plugin(),
          permissions_plugin()};
}

}  // namespace brevanto::app_lib
