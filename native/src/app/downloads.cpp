#include "app/downloads.hpp"

#include <memory>

#include <glib.h>

#include "downloads/download_tracker.hpp"
#include "downloads/file_names.hpp"
#include "shell/app.hpp"
#include "shell/downloads.hpp"

namespace brevanto::app_lib {

void install_downloads(shell::App& app) {
  // Read at start-up, as the desktop's other programs do; a changed setting applies on restart.
  auto tracker = std::make_shared<downloads::DownloadTracker>(
      app.events(), downloads::download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir()));
  shell::handle_downloads(
      app.web_context(),
      {.choose_path = [tracker](const std::string& suggested) { return tracker->choose_destination(suggested); },
       .finished = [tracker](const std::string& url, const std::string& path) { tracker->finished(url, path); },
       .failed = [tracker](const std::string& url, const std::string& path, const std::string& suggested,
                           const std::string& error) { tracker->failed(url, path, suggested, error); }});
}

}  // namespace brevanto::app_lib
