#pragma once
// The shell plugins the page calls directly: events, app information, the window's read-only
// queries with theme and dragging, the link opener, process restart, the permission checks, and
// the global shortcuts and updater (their commands are answered by their own modules).
#include <vector>

#include "shell/app.hpp"

namespace brevanto::app_lib {

/** The plugins in the order they are registered, core parts included. */
std::vector<shell::Plugin> host_plugins();

/** Opens an address in the system's default handler, never through a shell. */
core::VoidResult launch_default_handler(const std::string& url);

}  // namespace brevanto::app_lib
