#pragma once
// System-wide hot keys on X11: key grabs on the root window for every combination of the lock
// modifiers (Caps, Num and Scroll Lock), presses and releases read from GDK's event stream, and
// detectable auto-repeat so a held key repeats presses without releases. Main thread only.
#include <map>
#include <string>

#include "core/hotkey.hpp"

namespace brevanto::shell {

class X11HotkeyRegistry : public core::HotkeyRegistry {
 public:
  /** The process-wide registry on the default display. */
  static X11HotkeyRegistry& instance();

  bool is_registered(const core::Hotkey& key) override;
  core::VoidResult register_hotkey(const core::Hotkey& key, Handler handler) override;
  core::VoidResult unregister_hotkey(const core::Hotkey& key) override;

  /** Delivers a key event to the matching registration; true when one took it. */
  bool dispatch(unsigned keycode, unsigned state, bool pressed);

 private:
  X11HotkeyRegistry();
  struct Grab {
    unsigned keycode;
    unsigned modifiers;
    Handler handler;
  };
  unsigned lock_masks_[8] = {};
  int lock_mask_count_ = 0;
  unsigned ignored_mask_ = 0;
  std::map<core::Hotkey, Grab> grabs_;
  std::map<unsigned, core::Hotkey> down_;  // keycode -> the hot key its press matched
};

}  // namespace brevanto::shell
