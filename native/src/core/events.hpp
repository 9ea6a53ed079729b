#pragma once
// Broadcast events from native code to the page. emit() is safe from any thread and never blocks
// on the GTK main loop: the shell queues the event and delivers it there.
#include <string>

#include <nlohmann/json.hpp>

namespace brevanto::core {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, nlohmann::ordered_json payload) = 0;
};

}  // namespace brevanto::core
