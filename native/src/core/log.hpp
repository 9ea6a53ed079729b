#pragma once
// Levelled diagnostics per module. Nothing is shown unless BREVANTO_LOG is set in the environment:
// the program's own texts on standard output are the only visible trace.
#include <string_view>

namespace brevanto::log {

void warn(std::string_view target, std::string_view message);
void info(std::string_view target, std::string_view message);

}  // namespace brevanto::log
