#pragma once
// A small owner of one PulseAudio connection on its own threaded main loop, and of one record
// stream on it. Every wait for the server is bounded: these run on the GTK main thread, and a
// server that accepts a connection but never answers must not freeze the window.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "core/result.hpp"

namespace brevanto::audio::pulse {

/** How long any one start, stop or query may wait for the sound server. */
inline constexpr std::chrono::milliseconds kServerTimeout{3000};

class Session {
 public:
  /** Connects (never autospawning a server) and waits for the context to be ready or fail. */
  static core::Result<std::unique_ptr<Session>> connect(const std::string& tag, const char* thread_name,
                                                        std::chrono::milliseconds timeout, pa_usec_t deadline);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }
  std::string last_error() const;

  /** With the loop locked: waits until done() holds or the deadline passes; answers done(). */
  bool wait_until(const std::function<bool()>& done, pa_usec_t deadline);

  /** Joins the loop thread; afterwards no callback of this connection runs again. Idempotent. */
  void stop_thread();

  class Lock {
   public:
    explicit Lock(Session& s) : loop_(s.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

 private:
  Session() = default;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool thread_running_ = false;
};

/** Absolute deadline on the clock PulseAudio timers use. */
pa_usec_t deadline_after(std::chrono::milliseconds timeout);

struct RecordSpec {
  std::string tag;                    // names the capture in error texts: "system", "microphone"
  const char* thread_name = nullptr;  // the loop thread's name
  std::string stream_name;
  pa_sample_spec sample_spec{};
  std::uint32_t fragment_bytes = 0;   // without it the server delivers in bursts of seconds
  std::optional<std::string> device;  // nullopt: the server's default source
};

/** Called on the loop thread with each fragment (at least fragment_bytes) and the stream's format. */
using FragmentHandler = std::function<void(std::span<const std::uint8_t>, const pa_sample_spec&)>;
/** Called on the loop thread, at most once, when a started stream fails (server gone, source gone). */
using FailureHandler = std::function<void(const std::string& detail)>;

class Recorder {
 public:
  static core::Result<std::unique_ptr<Recorder>> start(RecordSpec spec, FragmentHandler on_fragment,
                                                       FailureHandler on_failure, std::chrono::milliseconds timeout);
  /** Releases everything without asking the server (the loop thread is joined first). */
  ~Recorder();

  /**
   * Asks the server to end the stream and waits for its answer (bounded). Whatever the answer, the
   * loop thread is joined afterwards, so no handler runs once this returns. A stream that had
   * already failed has nothing left to stop and counts as stopped.
   */
  core::VoidResult stop(std::chrono::milliseconds timeout);

 private:
  Recorder() = default;
  static void on_state(pa_stream* s, void* userdata);
  static void on_read(pa_stream* s, std::size_t bytes, void* userdata);
  void release();

  RecordSpec spec_;
  FragmentHandler on_fragment_;
  FailureHandler on_failure_;
  std::unique_ptr<Session> session_;
  pa_stream* stream_ = nullptr;
  bool started_ = false;   // guarded by the loop lock
  bool stopping_ = false;  // guarded by the loop lock
  bool failure_reported_ = false;
  std::vector<std::uint8_t> gathered_;  // loop thread only
};

/** Time at which the fragment being handled on this thread was taken from the server. */
std::optional<std::chrono::steady_clock::time_point> current_delivery_time();

}  // namespace brevanto::audio::pulse
