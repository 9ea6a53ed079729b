#pragma once
// How WebKit paints the page. It rasterises through OpenGL; on a machine without a graphics device
// that OpenGL is a software renderer, which compiles a shader on the CPU for every new kind of
// drawing (gradients, shadows, rounded corners): the first screen waited seconds for it. There the
// page is painted on the CPU instead and only composited through OpenGL. Compositing itself stays
// on: a see-through window needs it.
#include <optional>
#include <string_view>

namespace brevanto::core {

/** WebKit's switch for painting on the CPU; whoever set it in the environment keeps their value. */
inline constexpr std::string_view kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

/** The value to give that switch, or nothing to leave WebKit's choice. */
std::optional<std::string_view> cpu_painting_value(std::optional<std::string_view> current, bool has_graphics_device);

}  // namespace brevanto::core
