#pragma once
// Handing an address to the desktop's default application. Any thread.
#include <string>

#include "core/result.hpp"

namespace brevanto::shell {

/** Opens an address in the system's default handler, never through a shell. */
core::VoidResult open_with_default_handler(const std::string& url);

}  // namespace brevanto::shell
