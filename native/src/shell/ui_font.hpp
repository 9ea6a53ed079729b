#pragma once
// The desktop's interface font: the family fontconfig gives the generic "system-ui" in this
// process's environment (the web process shares it). The page names that family outright:
// WebKitGTK, handed "system-ui" itself, matches every family of fontconfig's alias, most of them
// not installed, for each size and weight the page uses, and that made the first screen's first
// style pass about 40 ms slower.
#include <string>

namespace brevanto::shell {

/** Starts the lookup on a thread of its own, once, so that it overlaps the window's creation. */
void begin_ui_font_lookup();

/** The family, or "" when fontconfig offers none; waits for the lookup, starting it if need be. */
std::string ui_font_family();

}  // namespace brevanto::shell
