#pragma once
// How the page is drawn. WebKit composites with OpenGL; on a machine without a graphics device
// that OpenGL is a software renderer, which compiles a shader on the CPU for every new kind of
// drawing (gradients, shadows, rounded corners): the first screen waited seconds for it. There the
// page is drawn without compositing, which costs nothing to set up.
#include <optional>
#include <string_view>

namespace brevanto::core {

enum class Compositing { OnDemand, Always, Never };

/** The environment variable that overrides the choice: "auto" (or unset), "on-demand", "always", "never". */
inline constexpr std::string_view kCompositingVariable = "BREVANTO_COMPOSITING";

/** The mode for this machine; `setting` is the variable's value, if set. Unknown values count as "auto". */
Compositing choose_compositing(std::optional<std::string_view> setting, bool has_graphics_device);

std::string_view to_string(Compositing mode);

}  // namespace brevanto::core
