#include "screenshot/x11_display.hpp"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <X11/Xlib.h>

namespace brevanto::screenshot::x11 {
struct DisplayState {
  bool lost = false;
  std::optional<std::string> error;
};

namespace {

std::mutex registry_mutex;
// A closed connection's address can be reused by another thread's new one before the closer
// unregisters; entries are therefore compared by identity on removal.
std::unordered_map<Display*, std::shared_ptr<DisplayState>>& registry() {
  static auto* map = new std::unordered_map<Display*, std::shared_ptr<DisplayState>>();
  return *map;
}

XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_handler = nullptr;

// Process-wide Xlib handlers: errors on our connections are recorded for the thread that owns
// the connection; everything else (the toolkit's display) goes to the handler that was there.
int on_error(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(registry_mutex);
    auto it = registry().find(display);
    if (it != registry().end()) {
      if (!it->second->error) {
        char text[256] = {0};
        XGetErrorText(display, event->error_code, text, sizeof text - 1);
        it->second->error = std::string(text) + " (request " + std::to_string(event->request_code) + ")";
      }
      return 0;
    }
  }
  return previous_error_handler ? previous_error_handler(display, event) : 0;
}

int on_io_error(Display* display) {
  {
    std::lock_guard lock(registry_mutex);
    auto it = registry().find(display);
    if (it != registry().end()) {
      it->second->lost = true;
      return 0;  // the exit handler below keeps the process alive
    }
  }
  return previous_io_handler ? previous_io_handler(display) : 0;
}

void keep_running(Display* display, void*) {
  std::lock_guard lock(registry_mutex);
  auto it = registry().find(display);
  if (it != registry().end()) it->second->lost = true;
}

void install_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();  // a no-op where Xlib already did it at load time
    previous_error_handler = XSetErrorHandler(on_error);
    previous_io_handler = XSetIOErrorHandler(on_io_error);
  });
}

}  // namespace

core::Result<std::unique_ptr<OwnedDisplay>> OwnedDisplay::open() {
  install_handlers();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return core::error(std::string("Cannot open X display \"") + XDisplayName(nullptr) + "\"");
  auto state = std::make_shared<DisplayState>();
  {
    std::lock_guard lock(registry_mutex);
    registry()[display] = state;
  }
  XSetIOErrorExitHandler(display, keep_running, nullptr);
  return std::unique_ptr<OwnedDisplay>(new OwnedDisplay(display, std::move(state)));
}

OwnedDisplay::~OwnedDisplay() {
  XCloseDisplay(display_);
  std::lock_guard lock(registry_mutex);
  auto it = registry().find(display_);
  if (it != registry().end() && it->second == state_) registry().erase(it);
}

bool OwnedDisplay::lost() const {
  std::lock_guard lock(registry_mutex);
  return state_->lost;
}

std::optional<std::string> OwnedDisplay::take_error() {
  std::lock_guard lock(registry_mutex);
  return std::exchange(state_->error, std::nullopt);
}

}  // namespace brevanto::screenshot::x11
