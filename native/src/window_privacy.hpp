#pragma once
// The main window's protection against screen capture, and showing/hiding the main window.
#include <mutex>
#include <optional>
#include <string>

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

struct WindowContentProtectionStatus {
  bool desired = true;
  bool effective = true;
  bool supported = true;
  std::optional<std::string> reason;
  bool operator==(const WindowContentProtectionStatus&) const = default;
};

struct WindowPrivacyState {
  std::mutex mutex;
  bool protection_wanted = true;
  WindowContentProtectionStatus last_published{};
};

using VoidResult = std::optional<std::string>;  // an error text, or nothing on success

/** Applies the wanted protection again at start-up (source "startup"); the result is ignored. */
void initialize_window_privacy(shell::App& app);

/** Shows, unminimizes and focuses the window "main". Main thread. */
VoidResult restore_main_window(shell::App& app);
/** Hides the window "main"; the page keeps running. Main thread. */
VoidResult hide_main_window_to_tray(shell::App& app);

}  // namespace brevanto::app_lib
