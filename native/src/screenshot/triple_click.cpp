#include "screenshot/triple_click.hpp"

#include <system_error>

#include "core/log.hpp"

namespace brevanto::screenshot {
namespace {

constexpr const char* kTarget = "app_lib::screenshot";
constexpr const char* kStateLockFailed = "无法锁定三击监控状态";
constexpr const char* kThreadFlagLockFailed = "无法锁定线程初始化标志";

// std::mutex cannot be left poisoned, but taking it can still fail (the system refuses or
// detects a deadlock); such a failure is reported with the module's lock texts.
std::optional<std::unique_lock<std::mutex>> take(std::mutex& m) {
  try {
    return std::unique_lock(m);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

std::string describe(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

nlohmann::ordered_json to_json(const TripleClickStatusEvent& status) {
  nlohmann::ordered_json j;
  j["enabled"] = status.enabled;
  j["monitoring"] = status.monitoring;
  j["phase"] = status.phase;
  j["message"] = status.message ? nlohmann::ordered_json(*status.message) : nlohmann::ordered_json(nullptr);
  return j;
}

TripleClickMonitor::TripleClickMonitor(ListenerFactory listener, RegionCapture capture, DetectorSettings settings,
                                       SteadyNow now)
    : make_listener_(std::move(listener)), capture_(std::move(capture)), settings_(settings), now_(std::move(now)) {}

TripleClickMonitor::~TripleClickMonitor() {
  std::shared_ptr<MouseListener> listener;
  std::thread thread;
  {
    std::lock_guard lock(thread_mutex_);
    listener = listener_;
    thread = std::move(listener_thread_);
  }
  if (listener) listener->stop();
  if (thread.joinable()) thread.join();
  wait_for_captures();
}

core::VoidResult TripleClickMonitor::set_enabled(bool enabled) {
  auto lock = take(enabled_mutex_);
  if (!lock) return core::error(kStateLockFailed);
  enabled_ = enabled;
  return core::ok();
}

bool TripleClickMonitor::is_enabled() const {
  auto lock = take(enabled_mutex_);
  return lock && enabled_.value_or(false);
}

core::VoidResult TripleClickMonitor::start(core::EventSink& sink) {
  sink_.store(&sink);
  {
    auto lock = take(state_mutex_);
    if (!lock) return core::error(kStateLockFailed);
    if (!detector_) detector_.emplace(settings_);
  }
  if (auto r = set_enabled(true); !r) return r;
  {
    auto lock = take(thread_mutex_);
    if (!lock) return core::error(kThreadFlagLockFailed);
    if (!thread_initialized_) {
      // A listener that failed has cleared the flag and is ending; wait for it before the retry.
      if (listener_thread_.joinable()) listener_thread_.join();
      auto listener = std::shared_ptr<MouseListener>(make_listener_());
      try {
        listener_thread_ = std::thread([this, listener] { listen(listener); });
      } catch (const std::system_error& e) {
        return core::error(std::string("Failed to start the mouse listener thread: ") + e.what());
      }
      listener_ = std::move(listener);
      thread_initialized_ = true;
    }
  }
  const auto current = status();
  sink.emit(kTripleClickEvent, to_json(current));
  return core::ok();
}

core::VoidResult TripleClickMonitor::stop() {
  {
    auto lock = take(state_mutex_);
    if (!lock) return core::error(kStateLockFailed);
    if (!detector_) detector_.emplace(settings_);
  }
  if (auto r = set_enabled(false); !r) return r;
  auto lock = take(state_mutex_);
  if (!lock) return core::error(kStateLockFailed);
  detector_->reset();
  return core::ok();
}

TripleClickStatusEvent TripleClickMonitor::status() const {
  TripleClickStatusEvent s;
  {
    auto lock = take(state_mutex_);
    if (!lock) {
      s.phase = phase_text(Phase::Error);
      s.message = kStateLockFailed;
    } else if (!detector_) {
      s.phase = phase_text(Phase::Inactive);
    } else {
      s.phase = phase_text(detector_->phase());
      s.message = detector_->last_error();
    }
  }
  s.enabled = is_enabled();
  {
    auto lock = take(thread_mutex_);
    s.monitoring = lock && thread_initialized_;
  }
  return s;
}

Point TripleClickMonitor::mouse_position() const {
  auto lock = take(mouse_mutex_);
  return lock ? mouse_ : Point{};
}

void TripleClickMonitor::emit(Phase phase, std::optional<std::string> message) {
  core::EventSink* sink = sink_.load();
  if (!sink) return;
  auto s = status();
  s.phase = phase_text(phase);
  s.message = std::move(message);
  sink->emit(kTripleClickEvent, to_json(s));
}

void TripleClickMonitor::handle_move(Point at) {
  if (auto lock = take(mouse_mutex_)) mouse_ = at;
}

void TripleClickMonitor::handle_press(MouseButton button, std::optional<Point> at) {
  if (button != MouseButton::Left || !is_enabled()) return;
  const auto now = now_();
  const Point position = at ? *at : mouse_position();
  handle_move(position);

  PressOutcome outcome;
  {
    auto lock = take(state_mutex_);
    if (!lock) {
      log::warn(kTarget, std::string("Failed to lock triple-click state: ") + kStateLockFailed);
      return;
    }
    if (!detector_) return;
    outcome = detector_->on_left_press(position, now);
  }
  if (outcome.ignored) return;
  if (outcome.expired) emit(Phase::Ready, std::nullopt);
  if (outcome.first_corner) {
    log::info(kTarget, "First triple-click detected at: " + describe(*outcome.first_corner));
    emit(Phase::WaitingSecondPoint, std::nullopt);
    return;
  }
  if (outcome.capture) {
    const auto region = *outcome.capture;
    log::info(kTarget, "Second triple-click detected at: " + describe(region.second));
    emit(Phase::Capturing, std::nullopt);
    {
      std::lock_guard lock(captures_mutex_);
      ++captures_running_;
    }
    try {
      std::thread([this, region] { run_capture(region.first, region.second); }).detach();
    } catch (const std::system_error& e) {
      const std::string text = std::string("Failed to start the region capture thread: ") + e.what();
      log::warn(kTarget, "Failed to capture triple-click region: " + text);
      if (auto lock = take(state_mutex_); lock && detector_) detector_->finish_capture(text);
      emit(Phase::Error, text);
      std::lock_guard lock(captures_mutex_);
      --captures_running_;
      captures_cv_.notify_all();
    }
  }
}

void TripleClickMonitor::run_capture(Point first, Point second) {
  core::EventSink* sink = sink_.load();
  core::VoidResult result = sink ? capture_(*sink, first, second) : core::VoidResult(core::error("No event sink"));
  std::optional<std::string> error;
  if (result) {
    log::info(kTarget, "Triple-click region captured successfully");
  } else {
    error = result.error();
    log::warn(kTarget, "Failed to capture triple-click region: " + *error);
  }
  if (auto lock = take(state_mutex_); lock && detector_) detector_->finish_capture(error);
  emit(error ? Phase::Error : Phase::Ready, error);
  std::lock_guard lock(captures_mutex_);
  --captures_running_;
  captures_cv_.notify_all();
}

void TripleClickMonitor::wait_for_captures() {
  std::unique_lock lock(captures_mutex_);
  captures_cv_.wait(lock, [this] { return captures_running_ == 0; });
}

void TripleClickMonitor::listen(std::shared_ptr<MouseListener> listener) {
  ListenerCallbacks callbacks;
  callbacks.on_move = [this](Point at) { handle_move(at); };
  callbacks.on_press = [this](MouseButton button, std::optional<Point> at) { handle_press(button, at); };
  const auto result = listener->run(callbacks);
  if (auto lock = take(thread_mutex_)) thread_initialized_ = false;
  if (!result) {
    const std::string text = "Failed to listen for mouse events: " + result.error();
    log::warn(kTarget, text);
    emit(Phase::Error, text);
  }
}

}  // namespace brevanto::screenshot
