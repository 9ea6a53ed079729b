#pragma once
// Accelerator texts ("Control+Alt+W") parsed into hot keys, and the registry both the page's
// global shortcuts and the native toggle shortcut share.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace brevanto::core {

enum Modifier : std::uint8_t { kShift = 1, kControl = 2, kAlt = 4, kSuper = 8 };

struct Hotkey {
  std::uint8_t modifiers = 0;
  std::string key;  // canonical key name: "W", "F5", "Space", "ArrowUp", "Plus", …
  bool operator==(const Hotkey&) const = default;
  bool operator<(const Hotkey& o) const { return modifiers != o.modifiers ? modifiers < o.modifiers : key < o.key; }
};

/** Parses an accelerator; the error text names what was refused. */
Result<Hotkey> parse_accelerator(std::string_view text);
/** The accelerator text of a hot key in canonical order ("Control+Alt+Shift+W"). */
std::string to_accelerator(const Hotkey& key);

enum class KeyState { Pressed, Released };

class HotkeyRegistry {
 public:
  using Handler = std::function<void(KeyState)>;
  virtual ~HotkeyRegistry() = default;
  virtual bool is_registered(const Hotkey& key) = 0;
  virtual VoidResult register_hotkey(const Hotkey& key, Handler handler) = 0;
  virtual VoidResult unregister_hotkey(const Hotkey& key) = 0;
};

}  // namespace brevanto::core
