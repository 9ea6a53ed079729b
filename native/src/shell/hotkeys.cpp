/*
 * Turns hot keys into X11 key grabs on the root window and routes the resulting key events back to
 * their handlers. Registering translates the key name to a keycode and grabs it once for each
 * lock-key state; a GDK filter then passes root-window key events to dispatch, which finds the
 * grab and calls its handler. Presses are remembered by keycode so that their releases reach the
 * same hot key. The tables have no lock, so calls must stay on one thread.
 */
#include "shell/hotkeys.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <array>
#include <optional>
#include <utility>

namespace brevanto::shell {
namespace {

Display* xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Looks in the named table first, then tries function keys, letters, digits and punctuation;
// NoSymbol means the name is unknown, and register_hotkey turns that into an error.
KeySym keysym_for(const std::string& key) {
  static const std::array<std::pair<const char*, KeySym>, 20> named{{
      {"Space", XK_space},      {"Escape", XK_Escape},     {"Enter", XK_Return},     {"Delete", XK_Delete},
      {"Backspace", XK_BackSpace}, {"Tab", XK_Tab},        {"ArrowUp", XK_Up},       {"ArrowDown", XK_Down},
      {"ArrowLeft", XK_Left},   {"ArrowRight", XK_Right},  {"Plus", XK_plus},        {"Home", XK_Home},
      {"End", XK_End},          {"Insert", XK_Insert},     {"PageUp", XK_Prior},     {"PageDown", XK_Next},
      {",", XK_comma},          {".", XK_period},          {"/", XK_slash},          {";", XK_semicolon},
  }};
  for (const auto& [name, sym] : named) {
    if (key == name) return sym;
  }
  // F12 gives XK_F1 + 12 - 1, which is XK_F12, as the function keysyms are consecutive.
  if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') return XK_F1 + std::stoi(key.substr(1)) - 1;
  if (key.size() == 1) {
    const char c = key[0];
    // Letters map to the lower-case keysym; Shift counts only as a modifier, so it must be in the
    // hot key's own modifiers.
    if (c >= 'A' && c <= 'Z') return XK_a + (c - 'A');
    if (c >= '0' && c <= '9') return XK_0 + (c - '0');
    static const std::array<std::pair<char, KeySym>, 8> punct{{{'\'', XK_apostrophe}, {'[', XK_bracketleft},
                                                               {']', XK_bracketright}, {'\\', XK_backslash},
                                                               {'-', XK_minus}, {'=', XK_equal}, {'`', XK_grave},
                                                               {'+', XK_plus}}};
    for (const auto& [ch, sym] : punct) {
      if (c == ch) return sym;
    }
  }
  return NoSymbol;
}

unsigned x_modifiers(std::uint8_t mods) {
  unsigned out = 0;
  if (mods & core::kShift) out |= ShiftMask;
  if (mods & core::kControl) out |= ControlMask;
  if (mods & core::kAlt) out |= Mod1Mask;
  if (mods & core::kSuper) out |= Mod4Mask;
  return out;
}

GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* e = static_cast<XEvent*>(native);
  if (e->type != KeyPress && e->type != KeyRelease) return GDK_FILTER_CONTINUE;
  // Key events for the program's own windows pass through untouched; grabbed keys are reported
  // against the root window.
  if (e->xkey.window != DefaultRootWindow(e->xkey.display)) return GDK_FILTER_CONTINUE;
  auto* registry = static_cast<X11HotkeyRegistry*>(data);
  return registry->dispatch(e->xkey.keycode, e->xkey.state, e->type == KeyPress) ? GDK_FILTER_REMOVE
                                                                                  : GDK_FILTER_CONTINUE;
}

}  // namespace

X11HotkeyRegistry& X11HotkeyRegistry::instance() {
  // Built on the first call, so GDK's default display must be open by then.
  static X11HotkeyRegistry registry;
  return registry;
}

X11HotkeyRegistry::X11HotkeyRegistry() {
  Display* dpy = xdisplay();
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy, True, &supported);
  const unsigned num_lock = XkbKeysymToModifiers(dpy, XK_Num_Lock);
  const unsigned scroll_lock = XkbKeysymToModifiers(dpy, XK_Scroll_Lock);
  ignored_mask_ = LockMask | num_lock | scroll_lock;
  // Every combination of the lock modifiers, so a grab works whatever lock keys are on.
  const unsigned locks[3] = {LockMask, num_lock, scroll_lock};
  // Each bit of combo picks one lock. If no modifier carries Scroll Lock, its mask is 0 and combos
  // 4 to 7 would only repeat 0 to 3, so they are skipped and 4 masks remain.
  for (unsigned combo = 0; combo < 8; ++combo) {
    unsigned mask = 0;
    bool empty_bit = false;
    for (int b = 0; b < 3; ++b) {
      if (combo & (1u << b)) {
        if (!locks[b]) empty_bit = true;
        mask |= locks[b];
      }
    }
    if (!empty_bit) lock_masks_[lock_mask_count_++] = mask;
  }
  // A null window makes the filter see events for every window, which the root window's key events
  // need.
  gdk_window_add_filter(nullptr, filter, this);
}

bool X11HotkeyRegistry::is_registered(const core::Hotkey& key) { return grabs_.contains(key); }

core::VoidResult X11HotkeyRegistry::register_hotkey(const core::Hotkey& key, Handler handler) {
  if (grabs_.contains(key)) return core::Error{"HotKey already registered: " + core::to_accelerator(key)};
  Display* dpy = xdisplay();
  const KeySym sym = keysym_for(key.key);
  // XKeysymToKeycode also gives 0 when no key produces the symbol, so one test below covers both
  // cases.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
  if (!code) return core::Error{"No key on this keyboard for " + core::to_accelerator(key)};
  const unsigned mods = x_modifiers(key.modifiers);
  const Window root = DefaultRootWindow(dpy);
  GdkDisplay* display = gdk_display_get_default();
  // Another client holding the combination answers BadAccess; trap it instead of dying.
  gdk_x11_display_error_trap_push(display);
  // X matches a grab's modifiers exactly, hence one grab per lock mask. The False for owner_events
  // has the events reported against the root window, as filter expects.
  for (int i = 0; i < lock_mask_count_; ++i) XGrabKey(dpy, code, mods | lock_masks_[i], root, False, GrabModeAsync, GrabModeAsync);
  // Requests are buffered and their errors arrive later; the round trip brings in the answers
  // before the trap is read.
  XSync(dpy, False);
  if (gdk_x11_display_error_trap_pop(display) != 0) {
    gdk_x11_display_error_trap_push(display);
    // Some of the masks may have been grabbed before one was refused, so all are released and no
    // partial registration stays behind.
    for (int i = 0; i < lock_mask_count_; ++i) XUngrabKey(dpy, code, mods | lock_masks_[i], root);
    gdk_x11_display_error_trap_pop_ignored(display);
    return core::Error{"Failed to register hotkey " + core::to_accelerator(key) +
                       ": the key combination is taken by another application"};
  }
  // The keycode and modifiers are kept so that unregistering releases exactly what was grabbed,
  // even if the keyboard layout has changed since.
  grabs_.emplace(key, Grab{code, mods, std::move(handler)});
  return core::ok();
}

core::VoidResult X11HotkeyRegistry::unregister_hotkey(const core::Hotkey& key) {
  auto it = grabs_.find(key);
  // Removing a hot key that is not registered counts as success.
  if (it == grabs_.end()) return core::ok();
  Display* dpy = xdisplay();
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  for (int i = 0; i < lock_mask_count_; ++i) {
    XUngrabKey(dpy, it->second.keycode, it->second.modifiers | lock_masks_[i], DefaultRootWindow(dpy));
  }
  XSync(dpy, False);
  const int error = gdk_x11_display_error_trap_pop(display);
  // The entry goes even when X reported an error, so the handler is not called again and the key
  // can be registered anew.
  grabs_.erase(it);
  if (error) return core::Error{"Failed to unregister hotkey " + core::to_accelerator(key)};
  return core::ok();
}

bool X11HotkeyRegistry::dispatch(unsigned keycode, unsigned state, bool pressed) {
  std::optional<core::Hotkey> key;
  if (pressed) {
    // Drops the lock bits and the mouse-button bits. Ctrl held with Num Lock on arrives as
    // ControlMask plus the Num Lock bit and leaves ControlMask, which equals the modifiers stored
    // in the grab.
    const unsigned mods = state & ~ignored_mask_ & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const auto& [k, grab] : grabs_) {
      if (grab.keycode == keycode && grab.modifiers == mods) key = k;
    }
    if (key) down_[keycode] = *key;
  } else if (auto it = down_.find(keycode); it != down_.end()) {
    // The release belongs to the press, whatever modifiers were let go first.
    key = it->second;
    down_.erase(it);
  }
  if (!key) return false;
  auto grab = grabs_.find(*key);
  // Unregistered between press and release: the release is still consumed, but there is no handler
  // left to call.
  if (grab == grabs_.end()) return true;
  // The handler may change the registry; keep it alive for this call.
  auto handler = grab->second.handler;
  handler(pressed ? core::KeyState::Pressed : core::KeyState::Released);
  return true;
}

}  // namespace brevanto::shell
