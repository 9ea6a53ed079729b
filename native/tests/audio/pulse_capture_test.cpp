// Capture against a real PulseAudio server that each test starts for itself.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <thread>

#include "audio/audio.hpp"
#include "private_pulse.hpp"
#include "recording_sink.hpp"

namespace brevanto::audio {
namespace {

using namespace std::chrono_literals;
using testing::PipeSourceSpec;
using testing::PrivatePulse;
using testing::RecordedEvent;
using testing::RecordingSink;
using Clock = std::chrono::steady_clock;

// Joins the signed JSON bytes in pairs, low byte first, into 16-bit samples. For example [-1, 127]
// gives lo = 255 and hi = 127, so 255 | 32512 = 32767. An odd byte at the end is dropped.
std::vector<std::int16_t> samples_of(const nlohmann::ordered_json& data) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    // The cast to an unsigned byte removes the sign. A low byte of -1 kept as an int would set all
    // the upper bits in the OR below and wipe out the high byte.
    const auto lo = static_cast<std::uint8_t>(data[i].get<int>());
    const auto hi = static_cast<std::uint8_t>(data[i + 1].get<int>());
    out.push_back(static_cast<std::int16_t>(lo | (hi << 8)));
  }
  return out;
}

// Turns the signed JSON numbers back into raw bytes (-1 becomes 255), so that they can be compared
// with what pattern() produced.
std::vector<std::uint8_t> bytes_of(const nlohmann::ordered_json& data) {
  std::vector<std::uint8_t> out;
  for (const auto& b : data) out.push_back(static_cast<std::uint8_t>(b.get<int>()));
  return out;
}

// Picks one source's object events in arrival order. The bare arrays sent under
// "system-audio-data" are left out, so system audio is not counted twice.
std::vector<RecordedEvent> audio_events(const RecordingSink& sink, const std::string& source) {
  std::vector<RecordedEvent> out;
  for (auto& e : sink.events()) {
    if (e.name == "native-audio-data" && e.payload["source"] == source) out.push_back(e);
  }
  return out;
}

/** Plays mono float audio into the server's default sink and waits until it has been played. */
void play(const std::vector<float>& samples) {
  // The format has to match the caller's data: native-endian floats, one channel, 48000 frames a
  // second, the same rate that tone() uses.
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
  int error = 0;
  // The null server name makes the client library follow PULSE_SERVER, which the fixture has
  // pointed at the private server. The null device name selects that server's default sink.
  pa_simple* s = pa_simple_new(nullptr, "audio-test", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr, nullptr, &error);
  ASSERT_NE(s, nullptr) << pa_strerror(error);
  ASSERT_EQ(pa_simple_write(s, samples.data(), samples.size() * sizeof(float), &error), 0) << pa_strerror(error);
  // Writing only queues the audio. Draining blocks until the server has played it, so the stream
  // is not freed with the end of the tone still waiting.
  ASSERT_EQ(pa_simple_drain(s, &error), 0) << pa_strerror(error);
  pa_simple_free(s);
}

// Builds a sine that starts at phase zero, at 48000 samples a second. The amplitude is a fraction
// of full scale, so 0.5 peaks near 16383 once converted to 16 bits.
std::vector<float> tone(double hz, double amplitude, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(48000 * seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 48000.0));
  }
  return out;
}

// Makes repeatable pseudo-random bytes: the same length and seed give the same result, so a test
// can call it again for the expected data. The unsigned arithmetic wraps at 32 bits by definition,
// and the top byte is taken because the low bits of such a generator repeat after short periods.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  std::uint32_t x = seed;
  for (auto& b : out) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return out;
}

// Blocks until the whole buffer is in the pipe. A single write may accept only part of it, so the
// loop goes on from the number of bytes already taken.
void write_all(const std::string& fifo, const std::vector<std::uint8_t>& bytes) {
  // The pipe source keeps its end open, so this open does not wait for a reader.
  const int fd = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0) << fifo;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// Gives each test its own server and its own empty sink. The tests share the process, though, and
// with it the running captures and the PULSE_SERVER variable, which is why both are reset at the
// end.
class PulseCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivatePulse::available()) GTEST_SKIP() << "pulseaudio is not installed";
    const std::string error = server_.start({{"usb_mic", "USB Mic"}, {"builtin_mic", "Built-in Microphone"}});
    ASSERT_EQ(error, "");
  }

  // Runs even when SetUp skipped or failed. The stops then find nothing running, and stopping a
  // server that was never started does nothing.
  void TearDown() override {
    // Captures are process-wide; none may outlive the server that the next test replaces.
    (void)stop_audio_capture("system", std::nullopt);
    (void)stop_audio_capture("microphone", std::nullopt);
    // Comes after the captures have been stopped, so that they can still get an answer from a live
    // server. The variable is cleared last, or later tests would look for a socket that has been
    // deleted.
    server_.stop();
    unsetenv("PULSE_SERVER");
  }

  PrivatePulse server_;
  // Captures go on sending here after the start call has returned, so they must be stopped before
  // the fixture is destroyed.
  RecordingSink sink_;
};

// Plays a known tone into the null sink and measures what comes back at 16 kHz: event order and
// size first, then duration, level and pitch.
TEST_F(PulseCapture, ToneOnTheDefaultOutputArrivesAsSystemAudioAtItsLevel) {
  ASSERT_TRUE(start_audio_capture(sink_, "system", false, std::nullopt, "cap-tone").ok());
  play(tone(440.0, 0.5, 1.0));
  // Leaves time for the last recorded fragments to arrive before the stop cuts them off.
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(stop_audio_capture("system", "cap-tone").ok());

  const auto events = sink_.events();
  std::vector<std::int16_t> samples;
  std::size_t largest_event = 0, system_events = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    // Bare arrays are skipped here because each one is checked from the object event just before
    // it.
    if (events[i].name != "native-audio-data") continue;
    ++system_events;
    const auto& p = events[i].payload;
    ASSERT_EQ(p["source"], "system");
    ASSERT_EQ(p["captureId"], "cap-tone");
    // Every system event is followed at once by the bare array with the same audio.
    ASSERT_LT(i + 1, events.size());
    ASSERT_EQ(events[i + 1].name, "system-audio-data");
    ASSERT_EQ(events[i + 1].payload, p["data"]);
    // Measured in bytes: the limit of 3200 below is 1600 two-byte samples, which is 100 ms at 16
    // kHz.
    largest_event = std::max<std::size_t>(largest_event, p["data"].size());
    const auto s = samples_of(p["data"]);
    samples.insert(samples.end(), s.begin(), s.end());
  }
  ASSERT_GT(system_events, 0u);
  // Small fragments, not the server's default multi-second bursts: no event above 100 ms.
  EXPECT_LE(largest_event, 3200u);

  // Finds the tone between the silence before and after it. A threshold of 2000 is about an eighth
  // of the expected peak, and a 440 Hz sine passes it within a sample or two of its start. If
  // nothing is loud enough, first stays at the size and last at 0, so the assertion below fails.
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 2000) {
      first = std::min(first, i);
      last = i;
    }
  }
  ASSERT_LT(first, last) << "no tone in " << samples.size() << " samples";
  // Lost or repeated audio would change this length. The tolerance of 0.05 s allows about 800
  // samples either way.
  const double seconds = static_cast<double>(last - first) / 16000.0;
  EXPECT_NEAR(seconds, 1.0, 0.05) << "the tone lasts one second at 16 kHz";

  // Level and pitch over the steady middle of the tone.
  const std::size_t from = first + 1600, to = last - 1600;
  double energy = 0;
  int peak = 0, crossings = 0;
  for (std::size_t i = from; i < to; ++i) {
    energy += static_cast<double>(samples[i]) * samples[i];
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // Counts changes of sign between neighbours. Reading i + 1 stays in range because the loop
    // ends 1600 samples before last.
    if ((samples[i] < 0) != (samples[i + 1] < 0)) ++crossings;
  }
  const double rms = std::sqrt(energy / static_cast<double>(to - from));
  // Half of the 16-bit maximum, 0.5 * 32767, is about 16383. A sine's RMS is its peak divided by
  // the square root of two, here about 11585, so a clipped or distorted wave could pass the peak
  // check but fail the next one.
  EXPECT_NEAR(peak, 16383, 16383 * 0.03);
  EXPECT_NEAR(rms, 16383 / std::sqrt(2.0), 16383 / std::sqrt(2.0) * 0.03);
  // A sine crosses zero twice per cycle. With 12800 samples, or 0.8 s, 704 crossings give 704 / 2
  // / 0.8 = 440 Hz.
  const double hz = crossings / 2.0 / (static_cast<double>(to - from) / 16000.0);
  EXPECT_NEAR(hz, 440.0, 440.0 * 0.02);
}

// The pipe source already delivers 16-bit mono at 16 kHz, so no conversion should alter the bytes
// and an exact comparison is possible.
TEST_F(PulseCapture, PipedPcmComesBackByteIdenticalInWholeMicrophoneChunks) {
  ASSERT_TRUE(start_audio_capture(sink_, "microphone", false, "macos-microphone:usb_mic", "mic-1").ok());
  // Writes 33000 bytes: five chunks of 6400 and 1000 left over. The capture is started first so
  // that the beginning of the pattern is recorded too.
  const auto written = pattern(5 * 6400 + 1000, 42);
  write_all(server_.pipe_path("usb_mic"), written);

  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", 5, 5s));
  std::this_thread::sleep_for(300ms);  // the last 1,000 bytes must not leave as a short chunk
  const auto events = audio_events(sink_, "microphone");
  ASSERT_EQ(events.size(), 5u);
  std::vector<std::uint8_t> received;
  for (const auto& e : events) {
    EXPECT_EQ(e.payload["captureId"], "mic-1");
    ASSERT_EQ(e.payload["data"].size(), 6400u);
    const auto b = bytes_of(e.payload["data"]);
    received.insert(received.end(), b.begin(), b.end());
  }
  // The written data is 1000 bytes longer than the received data, so only its first 32000 bytes
  // are compared.
  EXPECT_TRUE(std::equal(received.begin(), received.end(), written.begin()));
  EXPECT_EQ(sink_.count("system-audio-data"), 0u);
  EXPECT_TRUE(stop_audio_capture("microphone", "mic-1").ok());
}

// Starts twice with no stop between and then feeds both sources. The two seeds differ, so the
// bytes as well as the id show which source was recorded.
TEST_F(PulseCapture, ASecondMicrophoneStartReplacesTheFirst) {
  ASSERT_TRUE(start_audio_capture(sink_, "microphone", false, "usb_mic", "first").ok());
  ASSERT_TRUE(start_audio_capture(sink_, "microphone", false, "builtin_mic", "second").ok());
  write_all(server_.pipe_path("usb_mic"), pattern(6400, 1));
  write_all(server_.pipe_path("builtin_mic"), pattern(6400, 2));
  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", 1, 5s));
  // Gives a chunk from the replaced capture time to show up, since the wait above is over after
  // the first event from either one.
  std::this_thread::sleep_for(300ms);
  const auto events = audio_events(sink_, "microphone");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload["captureId"], "second");
  EXPECT_EQ(bytes_of(events[0].payload["data"]), pattern(6400, 2));
}

TEST_F(PulseCapture, MicrophoneStartFailsForUnknownOrEmptySourceNames) {
  const auto unknown = start_audio_capture(sink_, "microphone", false, "macos-microphone:no_such_mic", "x");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "pa_stream_connect_record(microphone) failed: No such entity");
  // The bare prefix names an empty source; it must not fall back to the default microphone.
  const auto empty = start_audio_capture(sink_, "microphone", false, "macos-microphone:", "x");
  ASSERT_FALSE(empty.ok());
  EXPECT_NE(empty.error().find("pa_stream_connect_record(microphone) failed"), std::string::npos) << empty.error();

  // A full 6400-byte chunk is written because a shorter piece would send no event even if a
  // recording had been left behind.
  write_all(server_.pipe_path("usb_mic"), pattern(6400, 3));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(sink_.events().empty()) << "a failed start must leave nothing recording";
}

TEST_F(PulseCapture, DeviceListFollowsTheDefaultSourceAndSkipsMonitors) {
  // Asks the server again on each call, so every change of default below is seen. A star marks the
  // default device.
  auto ids = [] {
    std::vector<std::string> out;
    for (const auto& d : list_audio_devices()) out.push_back(d.id + (d.is_default ? " *" : ""));
    return out;
  };
  ASSERT_EQ(server_.pactl({"set-default-source", "builtin_mic"}), 0);
  // The default comes first and the others follow by description, not by source name.
  EXPECT_EQ(ids(), (std::vector<std::string>{"macos-microphone:builtin_mic *", "macos-microphone:usb_mic"}));
  ASSERT_EQ(server_.pactl({"set-default-source", "usb_mic"}), 0);
  EXPECT_EQ(ids(), (std::vector<std::string>{"macos-microphone:usb_mic *", "macos-microphone:builtin_mic"}));
  // With the output's monitor as default no microphone is the default: plain name order.
  ASSERT_EQ(server_.pactl({"set-default-source", "test_output.monitor"}), 0);
  EXPECT_EQ(ids(), (std::vector<std::string>{"macos-microphone:builtin_mic", "macos-microphone:usb_mic"}));

  // Relies on the monitor still being the default, which leaves plain name order with the built-in
  // microphone first. The name shown is the server's description, while the id carries the source
  // name.
  const auto devices = list_audio_devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].name, "Built-in Microphone");
  EXPECT_EQ(devices[0].source, "microphone");
}

TEST_F(PulseCapture, AStopWithAnotherCaptureIdLeavesCaptureRunning) {
  ASSERT_TRUE(start_audio_capture(sink_, "system", false, std::nullopt, "A").ok());
  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", 1, 3s));
  EXPECT_TRUE(stop_audio_capture("system", "B").ok());
  // Counted after the stop has returned. Asking for five more events makes it unlikely that audio
  // already on its way could hide a stopped capture.
  const auto before = sink_.count("native-audio-data");
  EXPECT_TRUE(sink_.wait_for_count("native-audio-data", before + 5, 3s)) << "system capture stopped by a stale id";

  ASSERT_TRUE(start_audio_capture(sink_, "microphone", false, "usb_mic", "M").ok());
  EXPECT_TRUE(stop_audio_capture("microphone", "other").ok());
  write_all(server_.pipe_path("usb_mic"), pattern(6400, 4));
  // A plain count would prove nothing here, as the running system capture sends events of the same
  // name. The predicate runs while the sink's mutex is held, so it must use the list it is given
  // and not call the sink.
  EXPECT_TRUE(sink_.wait_for([](const auto& events) {
    for (const auto& e : events) {
      if (e.name == "native-audio-data" && e.payload["source"] == "microphone") return true;
    }
    return false;
  }, 3s)) << "microphone stopped by a stale id";

  // The matching id does stop it, and nothing arrives afterwards.
  ASSERT_TRUE(stop_audio_capture("system", "A").ok());
  // Counts the bare arrays because only system audio sends them, and the microphone capture is
  // still running. The stop must have ended delivery by the time it returns, or this number would
  // grow.
  const auto after_stop = sink_.count("system-audio-data");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(sink_.count("system-audio-data"), after_stop);
}

// A capture started without an id does not match a stop that names one, so it keeps running until
// a stop without an id arrives.
TEST_F(PulseCapture, SystemCaptureWithoutIdIsOnlyStoppedWithoutId) {
  ASSERT_TRUE(start_system_audio_capture(sink_).ok());
  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", 1, 3s));
  EXPECT_TRUE(stop_audio_capture("system", "some-id").ok());
  const auto before = sink_.count("native-audio-data");
  EXPECT_TRUE(sink_.wait_for_count("native-audio-data", before + 3, 3s));
  for (const auto& e : audio_events(sink_, "system")) ASSERT_TRUE(e.payload["captureId"].is_null());

  ASSERT_TRUE(stop_system_audio_capture().ok());
  const auto stopped = sink_.count("native-audio-data");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(sink_.count("native-audio-data"), stopped);
}

TEST_F(PulseCapture, RestartingSystemCaptureSwitchesEveryLaterEventToTheNewId) {
  ASSERT_TRUE(start_audio_capture(sink_, "system", false, std::nullopt, "old").ok());
  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", 2, 3s));
  ASSERT_TRUE(start_audio_capture(sink_, "system", false, std::nullopt, "new").ok());
  // Marks the point where the second start returned. From this index on an event with the old id
  // is an error, so the replaced capture must have finished sending by then.
  const auto switched = sink_.events().size();
  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", sink_.count("native-audio-data") + 5, 3s));
  const auto events = sink_.events();
  for (std::size_t i = switched; i < events.size(); ++i) {
    if (events[i].name == "native-audio-data") {
      ASSERT_EQ(events[i].payload["captureId"], "new") << i;
    }
  }
}

TEST_F(PulseCapture, AServerThatDiesSendsExactlyOneErrorEventPerCapture) {
  ASSERT_TRUE(start_audio_capture(sink_, "system", false, std::nullopt, "doomed").ok());
  ASSERT_TRUE(start_audio_capture(sink_, "microphone", false, std::nullopt, "doomed-mic").ok());
  ASSERT_TRUE(sink_.wait_for_count("native-audio-data", 1, 3s));
  ::testing::internal::CaptureStderr();
  server_.kill_now();
  // The result is stored and asserted later so that the captured standard error is collected
  // first. A failed assertion here would leave the capture of that stream open for the following
  // tests.
  const bool got = sink_.wait_for_count("native-audio-error", 2, 3s);
  // Leaves time for a surplus third error event, which the size check below would catch.
  std::this_thread::sleep_for(200ms);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(got);
  std::vector<nlohmann::ordered_json> errors;
  for (const auto& e : sink_.events()) {
    if (e.name == "native-audio-error") errors.push_back(e.payload);
  }
  ASSERT_EQ(errors.size(), 2u);
  // The two captures fail independently, so their events may come in either order. Sorting puts
  // "microphone" before "system".
  std::sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a["source"] < b["source"]; });
  EXPECT_EQ(errors[0]["source"], "microphone");
  EXPECT_EQ(errors[0]["captureId"], "doomed-mic");
  // An rfind limited to position 0 tests for a prefix. The reason that follows comes from the
  // sound library and is left open.
  EXPECT_EQ(errors[0]["message"].get<std::string>().rfind("pa_stream(microphone) failed: ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1], nlohmann::ordered_json::parse(
                           R"({"source":"system","message":"System audio capture error occurred","captureId":"doomed"})"));
  EXPECT_NE(err.find("System audio capture error occurred\n"), std::string::npos);
  // Failed captures stay until stopped; stopping them has nothing left to ask the server.
  EXPECT_TRUE(stop_audio_capture("system", "doomed").ok());
  EXPECT_TRUE(stop_audio_capture("microphone", "doomed-mic").ok());
}

TEST_F(PulseCapture, AFrozenServerMakesStopFailInBoundedTimeAndStillRemovesTheCapture) {
  ASSERT_TRUE(start_audio_capture(sink_, "system", false, std::nullopt, "frozen").ok());
  // A stopped process keeps its sockets open, so the client sees no disconnection and only its own
  // time limit can end the wait.
  server_.freeze();
  const auto t0 = Clock::now();
  const auto stopped = stop_audio_capture("system", "frozen");
  const auto waited = Clock::now() - t0;
  // Thawed before the checks, so that a failed assertion does not leave the test with a frozen
  // server.
  server_.thaw();
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(),
            "Failed to stop capture: pa_stream_disconnect(system) failed: no answer from the sound server within 3000 ms");
  // Allows the 3000 ms limit named in the error plus some slack for a busy machine.
  EXPECT_LT(waited, 5s);
  // Removed even though the server did not answer: the next stop has nothing to do.
  EXPECT_TRUE(stop_audio_capture("system", std::nullopt).ok());
}

// --- no usable server: these need no pulseaudio binary ------------------------------------------

class NoSoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/brevanto-nosrv-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
  }
  void TearDown() override {
    // Only the test with the silent socket opens a listener; elsewhere this is still -1.
    if (listener_ >= 0) ::close(listener_);
    unsetenv("PULSE_SERVER");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
  int listener_ = -1;
  RecordingSink sink_;
};

TEST_F(NoSoundServer, StartsFailWithATextAndTheListIsEmpty) {
  // The directory is new and nothing creates this path, so the connection fails at once and not by
  // timeout.
  setenv("PULSE_SERVER", ("unix:" + dir_ + "/absent").c_str(), 1);
  const auto system = start_audio_capture(sink_, "system", false, std::nullopt, "x");
  ASSERT_FALSE(system.ok());
  EXPECT_EQ(system.error(), "Failed to start capture: pa_context_connect(system) failed: Connection refused");
  const auto mic = start_audio_capture(sink_, "microphone", false, std::nullopt, "x");
  ASSERT_FALSE(mic.ok());
  // Microphone errors carry no "Failed to start capture: " in front, unlike system ones.
  EXPECT_EQ(mic.error(), "pa_context_connect(microphone) failed: Connection refused");
  // The device list has no way to report an error, so an unreachable server looks the same as one
  // without microphones.
  EXPECT_TRUE(list_audio_devices().empty());
  EXPECT_TRUE(stop_audio_capture("system", std::nullopt).ok());
  EXPECT_TRUE(sink_.events().empty());
}

TEST_F(NoSoundServer, AServerThatNeverAnswersCannotHangTheCaller) {
  // A socket that accepts connections into its backlog but never speaks.
  listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener_, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = dir_ + "/silent";
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Nothing ever calls accept. The kernel completes the connections by itself, and a backlog of 8
  // leaves room for both the start and the device list below.
  ASSERT_EQ(::listen(listener_, 8), 0);
  setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);

  auto t0 = Clock::now();
  const auto started = start_audio_capture(sink_, "system", false, std::nullopt, "x");
  EXPECT_LT(Clock::now() - t0, 5s);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(),
            "Failed to start capture: pa_context_connect(system) failed: no answer from the sound server within 3000 ms");

  // The clock is reset because each call makes its own connection and may use up the full time
  // limit.
  t0 = Clock::now();
  EXPECT_TRUE(list_audio_devices().empty());
  EXPECT_LT(Clock::now() - t0, 5s);
}

}  // namespace
}  // namespace brevanto::audio
