#pragma once
// Events from native code to the page. Any thread may emit; delivery happens on the main loop,
// and only for event names the page has asked for.
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "core/events.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace brevanto::shell {

class HostEvents : public core::EventSink {
 public:
  /** The view whose page receives events; set once the window exists. Main thread. */
  void attach(WebKitWebView* view);

  void emit(const std::string& event, nlohmann::ordered_json payload) override;
  void emit_json(const std::string& event, std::string payload) override;
  bool wants(const std::string& event) const override { return subscribed(event); }

  void subscribe(const std::string& event);
  void unsubscribe(const std::string& event);
  /** A new document starts with no subscriptions. */
  void reset_subscriptions();
  bool subscribed(const std::string& event) const;

 private:
  void flush();  // main thread

  mutable std::mutex mutex_;
  std::set<std::string> subscribed_;
  std::deque<std::pair<std::string, std::string>> pending_;  // event, payload JSON
  bool flush_scheduled_ = false;
  WebKitWebView* view_ = nullptr;
};

}  // namespace brevanto::shell
