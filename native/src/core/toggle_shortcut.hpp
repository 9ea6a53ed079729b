#pragma once
// The recovery shortcut that toggles the main window from anywhere: one accelerator at a time,
// changed without ever leaving the window without one, and one toggle per real key press.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/hotkey.hpp"

namespace brevanto::core {

/** One toggle per press: held keys and presses within 300 ms of the last toggle do nothing. */
class PressGate {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit PressGate(Clock clock = [] { return std::chrono::steady_clock::now(); }) : clock_(std::move(clock)) {}
  /** True when this event should toggle the window. */
  bool on_event(KeyState state);

 private:
  std::mutex mutex_;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_trigger_;
  bool pressed_ = false;
};

struct WindowShortcutState {
  std::mutex mutex;
  std::optional<Hotkey> registered;
};

inline constexpr const char* kShortcutAlreadyRegistered = "Shortcut is already registered";

/**
 * Sets the toggle accelerator (nothing for none). The new one is registered before the old one is
 * released; a failure leaves state and registry as they were. `toggle` runs on each counted press.
 */
VoidResult configure_toggle_shortcut(WindowShortcutState& state, HotkeyRegistry& registry,
                                     const std::optional<std::string>& accelerator, std::function<void()> toggle,
                                     PressGate::Clock clock = {});
bool is_toggle_shortcut_ready(WindowShortcutState& state, HotkeyRegistry& registry);

enum class ToggleAction { Hide, Restore };
/** Hide only a window that is visible, focused and not minimized; otherwise bring it back. */
ToggleAction decide_toggle(bool visible, bool minimized, bool focused);

}  // namespace brevanto::core
