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

  /**
   * A payload already written as JSON text (large byte arrays are written directly, see
   * json_bytes.hpp). Sinks that deliver text take it as it is; the default reads it back into
   * a value for sinks that keep values.
   */
  virtual void emit_json(const std::string& event, std::string payload) {
    emit(event, nlohmann::ordered_json::parse(payload));
  }

  /** Whether anyone would receive the event, so a large payload nobody gets need not be written. */
  virtual bool wants(const std::string&) const { return true; }
};

}  // namespace brevanto::core
