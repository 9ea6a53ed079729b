#pragma once
// The application's plugins, registered after the shell's own (events, app information, window
// queries): the link opener, the global shortcuts, the updater, process restart and the permission
// checks. Their commands run on the main thread.
#include <vector>

#include "shell/app.hpp"

namespace brevanto::app_lib {

/** Opens addresses within the opener's scope in the system's default handler. */
shell::Plugin opener_plugin();
/** The page's global shortcuts, sharing the registry with the recovery shortcut. */
shell::Plugin global_shortcut_plugin();
/** The self-update channel ("updater") and the release of its handles ("resources"). */
std::vector<shell::Plugin> updater_plugins();
/** Restarts the program; exiting through it is not offered. */
shell::Plugin process_plugin();
/** X11 has no per-application privacy permissions: every check and request is granted. */
shell::Plugin permissions_plugin();

/** The plugins in the order they are registered. */
std::vector<shell::Plugin> host_plugins();

}  // namespace brevanto::app_lib
