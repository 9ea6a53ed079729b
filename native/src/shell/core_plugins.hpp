#pragma once
// The shell's own plugins, present in every application the builder makes: events, application
// information, and the window's read-only queries with theme and dragging. Their commands run on
// the main thread.
#include <vector>

#include "shell/app.hpp"

namespace brevanto::shell {

/** Subscribing to, unsubscribing from and sending events. */
Plugin event_plugin();
/** The product name, version and identifier, and the web engine's version. */
Plugin app_plugin();
/** Queries of the window "main", the monitors and the pointer; theme; dragging; maximize toggle. */
Plugin window_plugin();

/** The three above, in that order. */
std::vector<Plugin> core_plugins();

}  // namespace brevanto::shell
