/*
 * Records from the sound server on a threaded main loop and turns PulseAudio's asynchronous state
 * changes into calls that block up to a deadline. Starting a recorder connects a session first and
 * then a stream on it. After that the loop thread does the work: the read callback gathers bytes
 * for the fragment handler, and the state callback reports a later failure. Other threads touch
 * the PulseAudio objects under the loop lock, before the loop starts or after it is joined, so
 * teardown joins before it frees.
 */
#include "audio/pulse_client.hpp"

#include <pulse/rtclock.h>

namespace brevanto::audio::pulse {
namespace {

// Set by on_read just around the handler call, so it holds a value only while a fragment is being
// handled. Being per thread, it needs no lock and loops of different recorders don't mix.
thread_local std::optional<std::chrono::steady_clock::time_point> t_delivery_time;

std::string no_answer_text(std::chrono::milliseconds timeout) {
  return "no answer from the sound server within " + std::to_string(timeout.count()) + " ms";
}

void signal_loop(pa_context*, void* userdata) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// Sits on the stack of wait_until. The flag is written on the loop thread and read by the waiter,
// both with the loop lock held.
struct Timer {
  pa_threaded_mainloop* loop;
  bool expired = false;
};

void on_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
  auto* timer = static_cast<Timer*>(userdata);
  timer->expired = true;
  pa_threaded_mainloop_signal(timer->loop, 0);
}

}  // namespace

pa_usec_t deadline_after(std::chrono::milliseconds timeout) {
  // Both terms are microseconds: a timeout of 3000 ms adds 3,000,000. Being absolute, the result
  // can be shared by several waits in a row.
  return pa_rtclock_now() + static_cast<pa_usec_t>(timeout.count()) * PA_USEC_PER_MSEC;
}

std::optional<std::chrono::steady_clock::time_point> current_delivery_time() { return t_delivery_time; }

core::Result<std::unique_ptr<Session>> Session::connect(const std::string& tag, const char* thread_name,
                                                        std::chrono::milliseconds timeout, pa_usec_t deadline) {
  // Owned from the start, so each early return runs the destructor, which copes with a missing
  // loop, a missing context or a thread that never ran.
  std::unique_ptr<Session> s(new Session());
  const std::string context_text = "pa_context_connect(" + tag + ") failed: ";
  s->loop_ = pa_threaded_mainloop_new();
  if (!s->loop_) return core::error(context_text + "cannot create the main loop");
  if (thread_name) pa_threaded_mainloop_set_name(s->loop_, thread_name);
  s->context_ = pa_context_new(pa_threaded_mainloop_get_api(s->loop_), "Brevanto");
  if (!s->context_) return core::error(context_text + "cannot create the context");
  // Registered before the loop thread runs, so no lock is needed yet and no state change goes
  // unnoticed.
  pa_context_set_state_callback(s->context_, signal_loop, s->loop_);

  // Never start a server of our own: with none running, capture fails with a text instead.
  if (pa_context_connect(s->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return core::error(context_text + s->last_error());
  }
  if (pa_threaded_mainloop_start(s->loop_) < 0) return core::error(context_text + "cannot start the main loop");
  s->thread_running_ = true;

  // Declared after the session, so an error return unlocks before the destructor joins the loop
  // thread; joining with the lock held would deadlock.
  Lock lock(*s);
  const bool settled = s->wait_until(
      [&] {
        const auto state = pa_context_get_state(s->context_);
        // A failed or terminated context also ends the wait, so a refusal is reported at once
        // instead of at the deadline.
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      deadline);
  if (!settled) return core::error(context_text + no_answer_text(timeout));
  if (pa_context_get_state(s->context_) != PA_CONTEXT_READY) return core::error(context_text + s->last_error());
  return s;
}

Session::~Session() {
  stop_thread();
  if (context_) {
    // Disconnecting changes the state, which would call signal_loop once more. The context must
    // also go before the loop whose API it uses.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_threaded_mainloop_free(loop_);
}

void Session::stop_thread() {
  if (thread_running_) {
    // Joins the thread, so the caller must not hold the loop lock or be on the loop thread; a
    // handler therefore can't stop or destroy its own recorder.
    pa_threaded_mainloop_stop(loop_);
    thread_running_ = false;
  }
}

std::string Session::last_error() const { return pa_strerror(pa_context_errno(context_)); }

bool Session::wait_until(const std::function<bool()>& done, pa_usec_t deadline) {
  if (done()) return true;
  Timer timer{loop_};
  // The main loop's wait has no timeout of its own, so this timer supplies the wake-up. Waiting
  // gives up the lock while asleep, and other signals wake it too, hence the recheck of done().
  pa_time_event* event = pa_context_rttime_new(context_, deadline, on_timer, &timer);
  while (!done() && !timer.expired) pa_threaded_mainloop_wait(loop_);
  // The event points at the local timer, so it has to be gone before this function returns.
  if (event) pa_threaded_mainloop_get_api(loop_)->time_free(event);
  return done();
}

core::Result<std::unique_ptr<Recorder>> Recorder::start(RecordSpec spec, FragmentHandler on_fragment,
                                                        FailureHandler on_failure, std::chrono::milliseconds timeout) {
  // One budget for connection and stream: if connecting takes 2 of 3 seconds, the stream has 1
  // left.
  const pa_usec_t deadline = deadline_after(timeout);
  auto session = Session::connect(spec.tag, spec.thread_name, timeout, deadline);
  if (!session) return core::error(session.error());

  std::unique_ptr<Recorder> r(new Recorder());
  r->spec_ = std::move(spec);
  r->on_fragment_ = std::move(on_fragment);
  r->on_failure_ = std::move(on_failure);
  r->session_ = std::move(session.value());

  const std::string context_text = "pa_stream_connect_record(" + r->spec_.tag + ") failed: ";
  {
    Session::Lock lock(*r->session_);
    r->stream_ = pa_stream_new(r->session_->context(), r->spec_.stream_name.c_str(), &r->spec_.sample_spec, nullptr);
    if (!r->stream_) return core::error("pa_stream_new(" + r->spec_.tag + ") failed: " + r->session_->last_error());
    // The raw pointer stays valid when the unique_ptr is moved to the caller, because the object
    // itself doesn't move.
    pa_stream_set_state_callback(r->stream_, on_state, r.get());
    pa_stream_set_read_callback(r->stream_, on_read, r.get());

    pa_buffer_attr attr;
    // The value -1 leaves a field to the server. For recording only maxlength and fragsize count;
    // the others concern playback.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(-1);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = r->spec_.fragment_bytes ? r->spec_.fragment_bytes : static_cast<std::uint32_t>(-1);
    const char* device = r->spec_.device ? r->spec_.device->c_str() : nullptr;
    if (pa_stream_connect_record(r->stream_, device, &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
      return core::error(context_text + r->session_->last_error());
    }
    const bool settled = r->session_->wait_until(
        [&] {
          const auto state = pa_stream_get_state(r->stream_);
          return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        deadline);
    if (!settled) return core::error(context_text + no_answer_text(timeout));
    if (pa_stream_get_state(r->stream_) != PA_STREAM_READY) {
      return core::error(context_text + r->session_->last_error());
    }
    // Until here a failure is returned by start(); from here on on_state passes it to the failure
    // handler.
    r->started_ = true;
  }
  return r;
}

Recorder::~Recorder() { release(); }

void Recorder::release() {
  // True on the second call, when the destructor runs after stop().
  if (!session_) return;
  // Join the loop before anything the callbacks use is freed.
  session_->stop_thread();
  if (stream_) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  session_.reset();
}

core::VoidResult Recorder::stop(std::chrono::milliseconds timeout) {
  if (!session_) return core::ok();
  const std::string context_text = "pa_stream_disconnect(" + spec_.tag + ") failed: ";
  core::VoidResult result = core::ok();
  {
    Session::Lock lock(*session_);
    // Set before disconnecting, so a failure during the stop comes back as the result and not
    // through the failure handler as well.
    stopping_ = true;
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
      if (pa_stream_disconnect(stream_) < 0) {
        result = core::error(context_text + session_->last_error());
      } else {
        // The stream only reaches TERMINATED once the server has answered the request.
        const bool settled = session_->wait_until(
            [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); }, deadline_after(timeout));
        if (!settled) {
          result = core::error(context_text + no_answer_text(timeout));
        } else if (pa_stream_get_state(stream_) == PA_STREAM_FAILED) {
          result = core::error(context_text + session_->last_error());
        }
      }
    }
  }
  // Outside the block above because joining needs the lock released. It runs after errors and
  // timeouts too.
  release();
  return result;
}

void Recorder::on_state(pa_stream* s, void* userdata) {
  auto* r = static_cast<Recorder*>(userdata);
  // Wakes start() or stop(), whichever is waiting for a new stream state.
  pa_threaded_mainloop_signal(r->session_->loop(), 0);
  if (pa_stream_get_state(s) != PA_STREAM_FAILED) return;
  if (!r->started_ || r->stopping_ || r->failure_reported_) return;
  r->failure_reported_ = true;
  if (r->on_failure_) r->on_failure_(r->session_->last_error());
}

void Recorder::on_read(pa_stream* s, std::size_t, void* userdata) {
  auto* r = static_cast<Recorder*>(userdata);
  // The latency request makes the server hand over small pieces as the output renders them (a few
  // ms each); they are gathered to the fragment size so the page gets ~20 ms per event, not hundreds
  // of events a second.
  const std::size_t readable = pa_stream_readable_size(s);
  // Returning without a peek leaves the bytes queued, so the size grows until a later call. With
  // 3840 fragment bytes (20 ms of 48 kHz mono float) and pieces of 960, the fourth call goes on.
  // The value -1 signals an error.
  if (readable == static_cast<std::size_t>(-1) || readable < r->spec_.fragment_bytes) return;

  const pa_sample_spec* spec = pa_stream_get_sample_spec(s);
  auto& gathered = r->gathered_;
  gathered.clear();
  // The handler gets a view of the gathered buffer, which is cleared right afterwards, so it must
  // copy what it wants to keep.
  const auto deliver = [&] {
    if (gathered.empty() || !spec || !r->on_fragment_) return;
    t_delivery_time = std::chrono::steady_clock::now();
    r->on_fragment_(gathered, *spec);
    t_delivery_time.reset();
    gathered.clear();
  };
  // Takes everything queued, so a fragment can be larger than the fragment size; around a hole it
  // can be smaller.
  while (pa_stream_readable_size(s) > 0) {
    const void* data = nullptr;
    std::size_t length = 0;
    if (pa_stream_peek(s, &data, &length) < 0 || length == 0) break;
    if (data) {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      gathered.insert(gathered.end(), bytes, bytes + length);
    } else {
      // A hole carries no audio; what came before it leaves on its own rather than spliced on.
      deliver();
    }
    // Needed for data and holes alike, or the next peek would return the same piece.
    pa_stream_drop(s);
  }
  deliver();
}

}  // namespace brevanto::audio::pulse
