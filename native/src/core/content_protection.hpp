#pragma once
// What protection against screen capture is wanted for the main window, what was last announced,
// and how a change is applied and announced (once per change). Portable: the window side is a
// ProtectionTarget (app/x11_content_protection.cpp in the host, a fake in tests).
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/events.hpp"
#include "core/result.hpp"

namespace brevanto::core {

struct WindowContentProtectionStatus {
  bool desired = true;
  bool effective = true;
  bool supported = true;
  std::optional<std::string> reason;
  bool operator==(const WindowContentProtectionStatus&) const = default;
};

/** Keys in the order the page expects: desired, effective, supported, reason. */
nlohmann::ordered_json to_json(const WindowContentProtectionStatus& status);

struct WindowPrivacyState {
  std::mutex mutex;
  bool desired = true;
  WindowContentProtectionStatus last_published{};
};

/** The window side: asks the window to be protected (or not). */
class ProtectionTarget {
 public:
  virtual ~ProtectionTarget() = default;
  virtual VoidResult set_content_protected(bool enabled) = 0;
};

inline constexpr const char* kProtectionStatusEvent = "window-content-protection-status-changed";

/** Stores and announces a changed status; an unchanged one sends nothing. Returns the status given. */
WindowContentProtectionStatus publish_status(WindowPrivacyState& state, EventSink& events,
                                             const WindowContentProtectionStatus& status, std::string_view source);
/** Applies the stored wanted value to the window and publishes the outcome. */
WindowContentProtectionStatus reconcile_content_protection(WindowPrivacyState& state, ProtectionTarget& window,
                                                           EventSink& events, std::string_view source);
WindowContentProtectionStatus set_content_protection(WindowPrivacyState& state, ProtectionTarget& window,
                                                     EventSink& events, bool enabled, std::string_view source);
WindowContentProtectionStatus get_content_protection_status(WindowPrivacyState& state, EventSink& events,
                                                            std::string_view source);

}  // namespace brevanto::core
