#pragma once
// Read-only views of the process-wide selection state, for diagnostics and the display tests.
#include "screenshot/detector.hpp"

namespace brevanto::screenshot {

/** The last pointer position the desktop-wide listener reported ((0, 0) before any). */
Point last_mouse_position();

}  // namespace brevanto::screenshot
