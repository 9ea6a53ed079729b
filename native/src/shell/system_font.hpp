#pragma once
#include <string>

namespace brevanto::shell {

/** Starts finding, on a thread of its own, the family fontconfig resolves the generic "system-ui"
 *  to. Starting fontconfig costs about 10 ms, which then overlaps the web process's start. */
void start_system_ui_font_lookup();

/** That family ("" when fontconfig gives none), waiting for the lookup (starting it if need be). */
std::string system_ui_font_family();

}  // namespace brevanto::shell
