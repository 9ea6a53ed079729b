#pragma once
// Shared helpers of the screen-capture tests: a recording event sink and a JPEG decoder.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events.hpp"

namespace brevanto::screenshot::testing {

class RecordingSink : public core::EventSink {
 public:
  struct Event {
    std::string name;
    nlohmann::ordered_json payload;
  };

  void emit(const std::string& event, nlohmann::ordered_json payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({event, std::move(payload)});
    cv_.notify_all();
  }

  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<Event> named(const std::string& name) const {
    std::vector<Event> out;
    for (auto& e : events())
      if (e.name == name) out.push_back(e);
    return out;
  }
  /** Phases of "triple-click-status-changed", in order. */
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (auto& e : named("triple-click-status-changed")) out.push_back(e.payload.at("phase"));
    return out;
  }
  /** Waits (up to `seconds`) until `pred(events)` holds. */
  template <class Pred>
  bool wait_until(Pred pred, double seconds = 10) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return pred(events_); });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Event> events_;
};

struct DecodedJpeg {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes per pixel
  std::array<int, 3> at(int x, int y) const {
    const auto* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

/** Decodes with libjpeg; an empty result when the bytes are not a JPEG. */
DecodedJpeg decode_jpeg(const std::vector<std::uint8_t>& bytes);

/** The bytes of a "screenshot-captured" payload. */
std::vector<std::uint8_t> payload_bytes(const nlohmann::ordered_json& payload);

}  // namespace brevanto::screenshot::testing
