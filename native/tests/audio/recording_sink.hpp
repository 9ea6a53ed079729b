#pragma once
// An EventSink that keeps what it is sent, safe to fill from the audio threads.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events.hpp"

namespace brevanto::audio::testing {

struct RecordedEvent {
  std::string name;
  nlohmann::ordered_json payload;
};

class RecordingSink : public core::EventSink {
 public:
  void emit(const std::string& event, nlohmann::ordered_json payload) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back({event, std::move(payload)});
    }
    changed_.notify_all();
  }

  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::size_t count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& e : events_) n += e.name == name;
    return n;
  }

  /** Waits until `done` holds over the events so far; answers whether it did in time. */
  bool wait_for(const std::function<bool(const std::vector<RecordedEvent>&)>& done,
                std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(events_); });
  }

  bool wait_for_count(const std::string& name, std::size_t n, std::chrono::milliseconds timeout) const {
    return wait_for(
        [&](const std::vector<RecordedEvent>& events) {
          std::size_t seen = 0;
          for (const auto& e : events) seen += e.name == name;
          return seen >= n;
        },
        timeout);
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};

}  // namespace brevanto::audio::testing
