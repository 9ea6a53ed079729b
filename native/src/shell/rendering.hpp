#pragma once
#include <webkit2/webkit2.h>

namespace brevanto::shell {

/** Sets how `settings` composite the page on this machine (see core/rendering_mode.hpp). */
void apply_rendering_mode(WebKitSettings* settings);

}  // namespace brevanto::shell
