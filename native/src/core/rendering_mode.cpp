/*
 * Answers "1" only when the variable is unset and no graphics device exists.
 */
#include "core/rendering_mode.hpp"

namespace brevanto::core {

std::optional<std::string_view> cpu_painting_value(std::optional<std::string_view> current, bool has_graphics_device) {
  if (current || has_graphics_device) return std::nullopt;
  return "1";
}

}  // namespace brevanto::core
