/*
 * Delivers named events with JSON payloads to the page by running a script in its web view.
 * Emitting appends to a queue and posts a flush to the main loop unless one is already due; the
 * flush takes the whole queue and turns it into a single script. The subscription set decides what
 * gets queued, and one mutex guards that set, the queue, the flag and the view pointer.
 */
#include "shell/events.hpp"

#include <webkit2/webkit2.h>

#include "core/app_context.hpp"
#include "shell/main_thread.hpp"

namespace brevanto::shell {

void HostEvents::attach(WebKitWebView* view) {
  std::lock_guard lock(mutex_);
  view_ = view;
}

void HostEvents::subscribe(const std::string& event) {
  std::lock_guard lock(mutex_);
  subscribed_.insert(event);
}

void HostEvents::unsubscribe(const std::string& event) {
  std::lock_guard lock(mutex_);
  subscribed_.erase(event);
}

void HostEvents::reset_subscriptions() {
  std::lock_guard lock(mutex_);
  subscribed_.clear();
  pending_.clear();
}

bool HostEvents::subscribed(const std::string& event) const {
  std::lock_guard lock(mutex_);
  return subscribed_.contains(event);
}

void HostEvents::emit(const std::string& event, nlohmann::ordered_json payload) {
  if (!subscribed(event)) return;  // nobody listens: skip the serialising too
  emit_json(event, payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void HostEvents::emit_json(const std::string& event, std::string payload) {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    // Checked again under the lock, because an unsubscribe or a reset can slip in after emit's own
    // check.
    if (!subscribed_.contains(event)) return;
    pending_.emplace_back(event, std::move(payload));
    schedule = !flush_scheduled_;
    flush_scheduled_ = true;
  }
  // One queued flush drains everything emitted meanwhile; the emitting thread never waits.
  if (schedule) post_to_main([this] { flush(); });
}

void HostEvents::flush() {
  std::deque<std::pair<std::string, std::string>> batch;
  WebKitWebView* view;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
    // Cleared in the same locked section as the swap, so an event emitted after it posts a new
    // flush instead of sitting in the queue with none due.
    flush_scheduled_ = false;
    view = view_;
  }
  // Without a view the batch taken above is dropped, not put back.
  if (!view || batch.empty()) return;
  // Only the host's own page may receive native events.
  const char* uri = webkit_web_view_get_uri(view);
  // The added slash ends the match at the origin, so a longer host or port that starts with the
  // same characters fails it.
  if (!uri || !g_str_has_prefix(uri, (std::string(core::kLocalOrigin) + "/").c_str())) return;
  // Built in one buffer: a screenshot's payload runs to megabytes, and every temporary copies it.
  std::size_t size = 0;
  // The fixed text takes 62 bytes per event, counting the quotes around the name, so 96 leaves 34
  // for escapes in it.
  for (const auto& [event, payload] : batch) size += payload.size() + event.size() + 96;
  std::string script;
  script.reserve(size);
  for (const auto& [event, payload] : batch) {
    script += "window.__BREVANTO_DELIVER__&&window.__BREVANTO_DELIVER__(";
    script += nlohmann::ordered_json(event).dump();
    script += ',';
    // Inserted as it stands, so callers of emit_json must pass complete JSON.
    script += payload;
    script += ");";
  }
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace brevanto::shell
