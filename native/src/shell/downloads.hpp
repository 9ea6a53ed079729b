#pragma once
// The web view's downloads: a file the page downloads (a link with a download attribute, or a
// reply the view cannot show) is saved where `choose_path` says, and its end is reported once,
// as finished or as failed. WebKit calls every handler on the main thread.
#include <functional>
#include <string>

#include "core/result.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace brevanto::shell {

struct DownloadHandlers {
  /** The absolute path to save to, from the name the page or the server suggests. */
  std::function<core::Result<std::string>(const std::string& suggested_name)> choose_path;
  std::function<void(const std::string& url, const std::string& path)> finished;
  /** `path` is empty when the download ended before a destination was chosen. */
  std::function<void(const std::string& url, const std::string& path, const std::string& suggested_name,
                     const std::string& error)>
      failed;
};

/** Handles every download of the windows sharing this context. Called once, at start-up. */
void handle_downloads(WebKitWebContext* context, DownloadHandlers handlers);

}  // namespace brevanto::shell
