#include "core/content_protection.hpp"

#include "core/log.hpp"

namespace brevanto::core {
namespace {
constexpr const char* kTarget = "app_lib::window_privacy";
}

nlohmann::ordered_json to_json(const WindowContentProtectionStatus& s) {
  nlohmann::ordered_json out;
  out["desired"] = s.desired;
  out["effective"] = s.effective;
  out["supported"] = s.supported;
  out["reason"] = s.reason ? nlohmann::ordered_json(*s.reason) : nlohmann::ordered_json(nullptr);
  return out;
}

WindowContentProtectionStatus publish_status(WindowPrivacyState& state, EventSink& events,
                                             const WindowContentProtectionStatus& status, std::string_view source) {
  {
    std::lock_guard lock(state.mutex);
    if (state.last_published == status) return status;
    state.last_published = status;
  }
  log::info(kTarget, "[window-privacy] status changed source=" + std::string(source) +
                         " desired=" + (status.desired ? "true" : "false") +
                         " effective=" + (status.effective ? "true" : "false") +
                         " supported=" + (status.supported ? "true" : "false") +
                         " reason=" + (status.reason ? "Some(\"" + *status.reason + "\")" : "None"));
  // Stored before it is sent: a page asking right after the event sees the same value.
  events.emit(kProtectionStatusEvent, to_json(status));
  return status;
}

WindowContentProtectionStatus reconcile_content_protection(WindowPrivacyState& state, ProtectionTarget& window,
                                                           EventSink& events, std::string_view source) {
  bool value;
  {
    std::lock_guard lock(state.mutex);
    value = state.desired;
  }
  WindowContentProtectionStatus outcome{value, value, true, std::nullopt};
  if (auto applied = window.set_content_protected(value); !applied) {
    log::warn(kTarget, "[window-privacy] content protection apply failed: " + applied.error());
    outcome = {value, false, false, "apply_failed"};
  }
  {
    std::lock_guard lock(state.mutex);
    state.desired = value;  // what the window was last asked to do
  }
  return publish_status(state, events, outcome, source);
}

WindowContentProtectionStatus set_content_protection(WindowPrivacyState& state, ProtectionTarget& window,
                                                     EventSink& events, bool enabled, std::string_view source) {
  {
    std::lock_guard lock(state.mutex);
    state.desired = enabled;
  }
  return reconcile_content_protection(state, window, events, source);
}

WindowContentProtectionStatus get_content_protection_status(WindowPrivacyState& state, EventSink& events,
                                                            std::string_view source) {
  WindowContentProtectionStatus current;
  {
    std::lock_guard lock(state.mutex);
    current = state.last_published;
  }
  return publish_status(state, events, current, source);
}

}  // namespace brevanto::core
