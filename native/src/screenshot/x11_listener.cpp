#include "screenshot/x11_listener.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <exception>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include "core/log.hpp"
#include "screenshot/x11_display.hpp"

namespace brevanto::screenshot::x11 {
namespace {

constexpr const char* kLost = "X connection lost";

MouseButton button_of(int detail) {
  switch (detail) {
    case Button1: return MouseButton::Left;
    case Button2: return MouseButton::Middle;
    case Button3: return MouseButton::Right;
    default: return MouseButton::Other;  // wheel steps and extra buttons
  }
}

void on_record(XPointer closure, XRecordInterceptData* data) {
  const auto& callbacks = *reinterpret_cast<const ListenerCallbacks*>(closure);
  if (data->category == XRecordFromServer && data->data && data->data_len * 4 >= sizeof(xEvent)) {
    const auto* event = reinterpret_cast<const xEvent*>(data->data);
    const int type = event->u.u.type & 0x7f;
    // Device events carry the pointer's root position, so the press needs no extra query.
    const Point at{event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY};
    try {
      if (type == MotionNotify && callbacks.on_move) callbacks.on_move(at);
      else if (type == ButtonPress && callbacks.on_press) callbacks.on_press(button_of(event->u.u.detail), at);
    } catch (const std::exception& e) {
      log::warn("app_lib::screenshot", std::string("mouse event handler failed: ") + e.what());
    }
  }
  XRecordFreeData(data);
}

}  // namespace

XRecordListener::XRecordListener() : wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

XRecordListener::~XRecordListener() {
  if (wake_fd_ >= 0) close(wake_fd_);
}

void XRecordListener::stop() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd_, &one, sizeof one);
}

core::VoidResult XRecordListener::run(const ListenerCallbacks& callbacks) {
  if (wake_fd_ < 0) return core::error("cannot create the wake-up descriptor");
  auto control = OwnedDisplay::open();
  if (!control) return core::error(control.error());
  auto data = OwnedDisplay::open();
  if (!data) return core::error(data.error());
  Display* c = control.value()->get();
  Display* d = data.value()->get();

  int major = 0, minor = 0;
  if (!XRecordQueryVersion(c, &major, &minor)) return core::error("X RECORD extension unavailable");
  XRecordRange* range = XRecordAllocRange();
  if (!range) return core::error("out of memory");
  range->device_events.first = ButtonPress;
  range->device_events.last = MotionNotify;
  XRecordClientSpec clients = XRecordAllClients;
  const XRecordContext context = XRecordCreateContext(c, 0, &clients, 1, &range, 1);
  XFree(range);
  XSync(c, False);
  if (!context || control.value()->lost()) return core::error("cannot create an X RECORD context");
  if (auto err = control.value()->take_error()) {
    XRecordFreeContext(c, context);
    return core::error("cannot create an X RECORD context: " + *err);
  }
  if (!XRecordEnableContextAsync(d, context, on_record, reinterpret_cast<XPointer>(const_cast<ListenerCallbacks*>(&callbacks)))) {
    XRecordFreeContext(c, context);
    return core::error("cannot enable the X RECORD context");
  }

  core::VoidResult result = core::ok();
  for (;;) {
    XRecordProcessReplies(d);
    if (data.value()->lost() || control.value()->lost()) {
      result = core::error(kLost);
      break;
    }
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    // The time-out only bounds how long replies that Xlib already buffered could wait.
    const int ready = poll(fds, 2, 100);
    if (ready > 0 && (fds[1].revents & POLLIN)) break;
  }
  if (!control.value()->lost()) {
    XRecordDisableContext(c, context);
    XRecordFreeContext(c, context);
    XSync(c, False);
  }
  return result;
}

}  // namespace brevanto::screenshot::x11
