#include "shell/rendering.hpp"

#include <glob.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/log.hpp"
#include "core/rendering_mode.hpp"

namespace brevanto::shell {
namespace {

// A render node is what a hardware OpenGL driver opens; without one, OpenGL is drawn in software.
bool has_graphics_device() {
  glob_t found{};
  const bool any = glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

WebKitHardwareAccelerationPolicy to_policy(core::Compositing mode) {
  switch (mode) {
    case core::Compositing::Always: return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
    case core::Compositing::Never: return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    case core::Compositing::OnDemand: break;
  }
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
}

}  // namespace

void apply_rendering_mode(WebKitSettings* settings) {
  static const core::Compositing mode = [] {
    const char* value = std::getenv(std::string(core::kCompositingVariable).c_str());
    const auto chosen = core::choose_compositing(value ? std::optional<std::string_view>(value) : std::nullopt,
                                                 has_graphics_device());
    log::info("shell", std::string("page compositing: ") + std::string(core::to_string(chosen)));
    return chosen;
  }();
  webkit_settings_set_hardware_acceleration_policy(settings, to_policy(mode));
}

}  // namespace brevanto::shell
