// The microphone list: every input source the sound server knows, monitors of outputs left out.
#include "audio/backends.hpp"
#include "audio/pulse_client.hpp"
#include "audio/rules.hpp"

namespace brevanto::audio {
namespace {

struct Listing {
  pa_threaded_mainloop* loop = nullptr;
  bool server_done = false;
  bool sources_done = false;
  bool failed = false;
  std::optional<std::string> default_source;
  std::vector<SourceRecord> sources;
};

void on_server_info(pa_context*, const pa_server_info* info, void* userdata) {
  auto* l = static_cast<Listing*>(userdata);
  // Without a readable default no device is marked default; that is not a failure.
  if (info && info->default_source_name) l->default_source = info->default_source_name;
  l->server_done = true;
  pa_threaded_mainloop_signal(l->loop, 0);
}

void on_source_info(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* l = static_cast<Listing*>(userdata);
  if (eol != 0) {
    if (eol < 0) l->failed = true;
    l->sources_done = true;
    pa_threaded_mainloop_signal(l->loop, 0);
    return;
  }
  SourceRecord s;
  if (info->name) s.name = info->name;
  if (info->description) s.description = info->description;
  s.channels = info->sample_spec.channels;
  s.is_monitor = info->monitor_of_sink != PA_INVALID_INDEX;
  l->sources.push_back(std::move(s));
}

}  // namespace

core::Result<std::vector<AudioDeviceInfo>> list_microphone_devices() {
  // Declared before the session: a late callback may still write here until the session's loop
  // thread has been joined, which happens when the session goes out of scope.
  Listing listing;
  const auto timeout = pulse::kServerTimeout;
  const pa_usec_t deadline = pulse::deadline_after(timeout);
  auto session = pulse::Session::connect("devices", "brevanto-devices", timeout, deadline);
  if (!session) return core::error(session.error());
  auto& s = *session.value();
  listing.loop = s.loop();

  pulse::Session::Lock lock(s);
  pa_operation* server_op = pa_context_get_server_info(s.context(), on_server_info, &listing);
  pa_operation* sources_op = pa_context_get_source_info_list(s.context(), on_source_info, &listing);
  bool settled = false;
  if (server_op && sources_op) {
    settled = s.wait_until([&] { return listing.server_done && listing.sources_done; }, deadline);
  }
  std::string detail = s.last_error();
  for (pa_operation* op : {server_op, sources_op}) {
    if (!op) continue;
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    pa_operation_unref(op);
  }
  if (!server_op || !sources_op) return core::error("pa_context_get_source_info_list(devices) failed: " + detail);
  if (!settled) {
    return core::error("pa_context_get_source_info_list(devices) failed: no answer from the sound server within " +
                       std::to_string(timeout.count()) + " ms");
  }
  if (listing.failed) return core::error("pa_context_get_source_info_list(devices) failed: " + detail);
  return build_device_list(listing.sources, listing.default_source);
}

}  // namespace brevanto::audio
