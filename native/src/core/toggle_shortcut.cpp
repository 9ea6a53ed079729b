/*
 * Filters key events down to single toggles, swaps the registered shortcut, and picks between
 * hiding and restoring the window. The state's mutex is held for the whole swap, so concurrent
 * changes run one after another.
 */
#include "core/toggle_shortcut.hpp"

namespace brevanto::core {

bool PressGate::on_event(KeyState state) {
  std::lock_guard lock(mutex_);
  if (state == KeyState::Released) {
    pressed_ = false;
    return false;
  }
  if (pressed_) return false;  // auto-repeat of a held key
  // Set before the time check, so a press that comes too soon must also be released before another
  // can count.
  pressed_ = true;
  const auto now = clock_();
  if (last_trigger_ && now - *last_trigger_ < std::chrono::milliseconds(300)) return false;
  // Only counted presses move this time: of presses at 0, 200 and 400 ms, the first and third
  // toggle.
  last_trigger_ = now;
  return true;
}

VoidResult configure_toggle_shortcut(WindowShortcutState& state, HotkeyRegistry& registry,
                                     const std::optional<std::string>& accelerator, std::function<void()> toggle,
                                     PressGate::Clock clock) {
  std::optional<Hotkey> wanted;
  if (accelerator) {
    auto parsed = parse_accelerator(*accelerator);
    if (!parsed) return Error{parsed.error()};
    wanted = parsed.value();
  }
  std::lock_guard lock(state.mutex);
  if (wanted == state.registered) return ok();

  if (wanted) {
    if (registry.is_registered(*wanted)) return Error{kShortcutAlreadyRegistered};
    // Shared because std::function must be copyable and a gate holding a mutex is not; copies of
    // the handler use the same gate.
    auto gate = std::make_shared<PressGate>(clock ? clock : PressGate::Clock([] { return std::chrono::steady_clock::now(); }));
    auto registered = registry.register_hotkey(*wanted, [gate, toggle](KeyState s) {
      if (gate->on_event(s)) toggle();
    });
    if (!registered) return registered;
  }
  if (state.registered) {
    if (auto released = registry.unregister_hotkey(*state.registered); !released) {
      // The old shortcut could not be released, so the new one is withdrawn and the state keeps
      // naming the old.
      if (wanted) registry.unregister_hotkey(*wanted);
      return released;
    }
  }
  state.registered = wanted;
  return ok();
}

bool is_toggle_shortcut_ready(WindowShortcutState& state, HotkeyRegistry& registry) {
  std::optional<Hotkey> current;
  {
    std::lock_guard lock(state.mutex);
    current = state.registered;
  }
  return current && registry.is_registered(*current);
}

ToggleAction decide_toggle(bool visible, bool minimized, bool focused) {
  return visible && focused && !minimized ? ToggleAction::Hide : ToggleAction::Restore;
}

}  // namespace brevanto::core
