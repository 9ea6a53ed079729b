#pragma once
#include <mutex>
#include <optional>
#include <string>

namespace brevanto::app_lib {

/** The accelerator registered for toggling the main window, if any. */
struct WindowShortcutState {
  std::mutex mutex;
  std::optional<std::string> registered;
};

}  // namespace brevanto::app_lib
