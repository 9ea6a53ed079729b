#pragma once
// Triple-click region selection: the detector behind its lock, the enabled flag, the listener
// thread and one capture thread per selected region. The listener and the capture are injected,
// so the whole flow is exercised without a display.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/events.hpp"
#include "core/result.hpp"
#include "screenshot/detector.hpp"

namespace brevanto::screenshot {

struct TripleClickStatusEvent {
  bool enabled = false;
  bool monitoring = false;
  std::string phase = "inactive";
  std::optional<std::string> message;
  bool operator==(const TripleClickStatusEvent&) const = default;
};

nlohmann::ordered_json to_json(const TripleClickStatusEvent& status);

inline constexpr const char* kTripleClickEvent = "triple-click-status-changed";

enum class MouseButton { Left, Middle, Right, Other };

struct ListenerCallbacks {
  std::function<void(Point)> on_move;
  /** `at` is where the press happened when the listener knows it. */
  std::function<void(MouseButton, std::optional<Point> at)> on_press;
};

/** A global mouse listener: run() blocks its thread while it listens. */
class MouseListener {
 public:
  virtual ~MouseListener() = default;
  /** Returns an error (the listener's name for it) when it cannot listen or stops listening;
   *  success only after stop(). */
  virtual core::VoidResult run(const ListenerCallbacks& callbacks) = 0;
  /** Makes run() return soon; callable from any thread, before or during run(). */
  virtual void stop() = 0;
};

using ListenerFactory = std::function<std::unique_ptr<MouseListener>()>;
using RegionCapture = std::function<core::VoidResult(core::EventSink&, Point first, Point second)>;
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

class TripleClickMonitor {
 public:
  TripleClickMonitor(ListenerFactory listener, RegionCapture capture, DetectorSettings settings = {},
                     SteadyNow now = [] { return std::chrono::steady_clock::now(); });
  /** Stops the listener and waits for it and for running captures. */
  ~TripleClickMonitor();
  TripleClickMonitor(const TripleClickMonitor&) = delete;
  TripleClickMonitor& operator=(const TripleClickMonitor&) = delete;

  core::VoidResult start(core::EventSink& sink);
  core::VoidResult stop();
  TripleClickStatusEvent status() const;
  Point mouse_position() const;

  void handle_move(Point at);
  void handle_press(MouseButton button, std::optional<Point> at);

  /** Blocks until no region capture thread runs (tests and shutdown). */
  void wait_for_captures();

 private:
  core::VoidResult set_enabled(bool enabled);
  bool is_enabled() const;
  void emit(Phase phase, std::optional<std::string> message);
  void listen(std::shared_ptr<MouseListener> listener);
  void run_capture(Point first, Point second);

  ListenerFactory make_listener_;
  RegionCapture capture_;
  DetectorSettings settings_;
  SteadyNow now_;
  std::atomic<core::EventSink*> sink_{nullptr};

  mutable std::mutex state_mutex_;
  std::optional<TripleClickDetector> detector_;  // exists from the first start or stop

  mutable std::mutex enabled_mutex_;
  std::optional<bool> enabled_;

  mutable std::mutex thread_mutex_;
  bool thread_initialized_ = false;
  std::thread listener_thread_;
  std::shared_ptr<MouseListener> listener_;

  mutable std::mutex mouse_mutex_;
  Point mouse_;

  std::mutex captures_mutex_;
  std::condition_variable captures_cv_;
  int captures_running_ = 0;
};

}  // namespace brevanto::screenshot
