#pragma once
// The desktop-wide mouse listener: XRecord device events on two connections of its own thread.
#include "screenshot/triple_click.hpp"

namespace brevanto::screenshot::x11 {

class XRecordListener : public MouseListener {
 public:
  XRecordListener();
  ~XRecordListener() override;
  core::VoidResult run(const ListenerCallbacks& callbacks) override;
  void stop() override;

 private:
  int wake_fd_ = -1;
};

}  // namespace brevanto::screenshot::x11
