#pragma once
#include <string>
#include <vector>

#include "core/app_context.hpp"

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

/** The whole life of the host process; returns the exit status. */
int run(int argc, char** argv);

/** Builds the context on a thread of its own with an 8 MiB stack and waits for it. */
core::AppContext build_app_context_on_thread();

void on_second_instance(shell::App& app, const std::vector<std::string>& args, const std::string& cwd);
void setup_app(shell::App& app);

}  // namespace brevanto::app_lib
