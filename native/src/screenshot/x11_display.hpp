#pragma once
// Our own X connections: each one is used by a single thread and survives the server going away
// (errors and a lost connection are recorded for it instead of ending the process).
#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"

typedef struct _XDisplay Display;

namespace brevanto::screenshot::x11 {

struct DisplayState;

class OwnedDisplay {
 public:
  /** XOpenDisplay(NULL) for the calling thread; the error text names the display when it fails. */
  static core::Result<std::unique_ptr<OwnedDisplay>> open();
  ~OwnedDisplay();
  OwnedDisplay(const OwnedDisplay&) = delete;
  OwnedDisplay& operator=(const OwnedDisplay&) = delete;

  Display* get() const { return display_; }
  /** The connection broke; every later request fails at once. */
  bool lost() const;
  /** The first protocol error since the last call, as Xlib describes it. */
  std::optional<std::string> take_error();

 private:
  OwnedDisplay(Display* display, std::shared_ptr<DisplayState> state)
      : display_(display), state_(std::move(state)) {}
  Display* display_;
  std::shared_ptr<DisplayState> state_;
};

}  // namespace brevanto::screenshot::x11
