#include "core/rendering_mode.hpp"

namespace brevanto::core {

Compositing choose_compositing(std::optional<std::string_view> setting, bool has_graphics_device) {
  if (setting == "always") return Compositing::Always;
  if (setting == "never") return Compositing::Never;
  if (setting == "on-demand") return Compositing::OnDemand;
  return has_graphics_device ? Compositing::OnDemand : Compositing::Never;
}

std::string_view to_string(Compositing mode) {
  switch (mode) {
    case Compositing::Always: return "always";
    case Compositing::Never: return "never";
    case Compositing::OnDemand: break;
  }
  return "on-demand";
}

}  // namespace brevanto::core
