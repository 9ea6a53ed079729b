#pragma once
// Screens from XRandR (the primary monitor first) and root-window grabs through XShm.
#include <memory>

#include "screenshot/capture.hpp"
#include "screenshot/x11_display.hpp"

namespace brevanto::screenshot::x11 {

struct ThreadConnection;

/**
 * A capture through $DISPLAY. Each thread keeps its connection and its shared-memory segment
 * between captures: worker and periodic threads capture again and again, and a fresh segment
 * costs more than the grab itself. Use a source only on the thread that opened it.
 */
class X11ScreenSource : public ScreenSource {
 public:
  static core::Result<std::unique_ptr<ScreenSource>> open();

  core::Result<std::vector<ScreenInfo>> list_screens() override;
  core::Result<Image> capture(const ScreenInfo& screen, const Rect& area) override;

 private:
  explicit X11ScreenSource(ThreadConnection* connection) : c_(connection) {}
  ThreadConnection* c_;
};

}  // namespace brevanto::screenshot::x11
