#pragma once
// Files the page downloads: saved in the user's download folder, the outcome sent to the page as
// "download-finished" / "download-failed". Main thread.
namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

/** Called once, at start-up, after the web context exists. */
void install_downloads(shell::App& app);

}  // namespace brevanto::app_lib
