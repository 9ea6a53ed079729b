/*
 * Launches the default application for an address through GIO and returns a failure as a
 * core::Error, copying the GError's text before freeing it.
 */
#include "shell/launcher.hpp"

#include <gio/gio.h>

namespace brevanto::shell {

core::VoidResult open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "no application can open this address";
    if (error) g_error_free(error);
    return core::Error{message};
  }
  return core::ok();
}

}  // namespace brevanto::shell
