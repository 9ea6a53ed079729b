#include "app/x11_content_protection.hpp"

#include "shell/app.hpp"

namespace brevanto::app_lib {
namespace {

// An X11 window cannot be kept out of screen captures: any client may read the root window.
// Asking for protection therefore fails honestly; dropping it always succeeds.
class X11Protection : public core::ProtectionTarget {
 public:
  core::VoidResult set_content_protected(bool enabled) override {
    if (enabled) return core::Error{"content protection is not available on X11"};
    return core::ok();
  }
};

}  // namespace

void initialize_window_privacy(shell::App& app) {
  if (!app.get_window("main")) return;
  X11Protection target;
  core::reconcile_content_protection(app.state<core::WindowPrivacyState>(), target, app.events(), "startup");
}

core::WindowContentProtectionStatus set_window_content_protected(shell::App& app, bool enabled) {
  X11Protection target;
  return core::set_content_protection(app.state<core::WindowPrivacyState>(), target, app.events(), enabled, "frontend_set");
}

core::WindowContentProtectionStatus get_window_content_protection_status(shell::App& app) {
  return core::get_content_protection_status(app.state<core::WindowPrivacyState>(), app.events(), "frontend_get");
}

}  // namespace brevanto::app_lib
