#pragma once
// The host process from its entry point to its end: the application is assembled in a fixed order
// (plugins, grants, managed state, the single-instance hand-over, set-up, the dispatcher), the
// context is built on a thread of its own, then the event loop runs on the main thread.
#include <string>
#include <vector>

#include "core/app_context.hpp"

namespace brevanto::shell {
class App;
class AppBuilder;
}  // namespace brevanto::shell

namespace brevanto::app_lib {

/** The whole life of the host process; returns the exit status. */
int run(int argc, char** argv);

/** Registers the application's plugins after the shell's own, and grants the window "main" the
 * commands of the dispatcher's table, of every registered plugin and the granted-only list. */
void register_plugins(shell::AppBuilder& builder);

/** Builds the context on a thread of its own with an 8 MiB stack and waits for it. */
core::AppContext build_app_context_on_thread();

void on_second_instance(shell::App& app, const std::vector<std::string>& args, const std::string& cwd);
void setup_app(shell::App& app);

}  // namespace brevanto::app_lib
