/*
 * Drives app_lib::dispatch_command with real task pools and handlers that only record. A call goes
 * in as a name and JSON arguments; the dispatcher checks and converts them, runs the handler and
 * passes its result to the invocation's callback. Because each handler echoes its name and typed
 * arguments, a test can compare what the handler saw with what was sent. Answers may arrive on a
 * pool thread, so the helpers and tests guard shared state with a mutex and wait on a condition
 * variable.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/host_commands.hpp"

namespace {
using namespace brevanto;
using core::Json;
using core::JsonResult;

// Records what each handler received; every handler answers with its own name and arguments.
class RecordingHandlers : public core::CommandHandlers {
 public:
  // Guarded by the mutex below while handlers run; the tests read it only after the answers are
  // in, or when no call was taken.
  std::vector<Json> calls;
  std::mutex mutex;

  // Returns the same object it stores, so a test can check the arguments through the answer and
  // the number of runs through the list. The lock is needed because task commands may call this
  // from several pool threads at once.
  JsonResult record(const char* name, Json args = Json::object()) {
    std::lock_guard lock(mutex);
    Json call = {{"command", name}, {"args", args}};
    calls.push_back(call);
    return call;
  }
  // Turns an absent optional into an explicit null, so the record shows that the handler got
  // nothing instead of leaving the key out.
  static Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
  static Json opt(std::optional<bool> v) { return v ? Json(*v) : Json(nullptr); }

  JsonResult move_window_by(std::int32_t dx, std::int32_t dy) override { return record("move_window_by", {{"dx", dx}, {"dy", dy}}); }
  JsonResult open_external_url(const std::string& url) override { return record("open_external_url", {{"url", url}}); }
  JsonResult set_dock_icon_visible(bool v) override { return record("set_dock_icon_visible", {{"visible", v}}); }
  JsonResult set_window_skip_taskbar(bool v) override { return record("set_window_skip_taskbar", {{"enabled", v}}); }
  JsonResult set_window_always_on_top(bool v) override { return record("set_window_always_on_top", {{"enabled", v}}); }
  JsonResult get_window_is_always_on_top() override { return record("get_window_is_always_on_top"); }
  JsonResult set_window_ignore_cursor_events(bool v) override { return record("set_window_ignore_cursor_events", {{"enabled", v}}); }
  JsonResult set_window_content_protected(bool v) override { return record("set_window_content_protected", {{"enabled", v}}); }
  JsonResult get_window_content_protection_status() override { return record("get_window_content_protection_status"); }
  JsonResult is_main_window_shortcut_ready() override { return record("is_main_window_shortcut_ready"); }
  JsonResult configure_main_window_shortcut(const std::optional<std::string>& s) override {
    return record("configure_main_window_shortcut", {{"shortcut", opt(s)}});
  }
  JsonResult get_windows_preflight_status() override { return record("get_windows_preflight_status"); }
  JsonResult set_tray_visible(bool v) override { return record("set_tray_visible", {{"visible", v}}); }
  // The recorded keys are spelled as the page sends them, such as includeSelfAudio, so that
  // expected arguments can be written in the same form as the call.
  JsonResult start_audio_capture(const std::string& source, std::optional<bool> self, const std::optional<std::string>& device,
                                 const std::optional<std::string>& id) override {
    return record("start_audio_capture", {{"source", source}, {"includeSelfAudio", opt(self)}, {"deviceId", opt(device)}, {"captureId", opt(id)}});
  }
  JsonResult stop_audio_capture(const std::string& source, const std::optional<std::string>& id) override {
    return record("stop_audio_capture", {{"source", source}, {"captureId", opt(id)}});
  }
  JsonResult start_system_audio_capture() override { return record("start_system_audio_capture"); }
  JsonResult stop_system_audio_capture() override { return record("stop_system_audio_capture"); }
  JsonResult get_audio_capability_status() override { return record("get_audio_capability_status"); }
  JsonResult is_system_audio_capture_supported() override { return record("is_system_audio_capture_supported"); }
  JsonResult list_audio_devices() override { return record("list_audio_devices"); }
  JsonResult start_auto_screenshot_capture(std::uint64_t s) override { return record("start_auto_screenshot_capture", {{"intervalSeconds", s}}); }
  JsonResult stop_auto_screenshot_capture() override { return record("stop_auto_screenshot_capture"); }
  JsonResult start_triple_click_monitoring() override { return record("start_triple_click_monitoring"); }
  JsonResult stop_triple_click_monitoring() override { return record("stop_triple_click_monitoring"); }
  JsonResult get_triple_click_monitoring_status() override { return record("get_triple_click_monitoring_status"); }
  JsonResult capture_fullscreen() override {
    // The pause keeps the task running for a while, so the dispatcher has returned well before the
    // answer unless it waits for the handler.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The hash of the thread's id goes into the answer because JSON cannot hold the id itself; the
    // pool test compares it with the caller's.
    return record("capture_fullscreen", {{"thread", std::hash<std::thread::id>{}(std::this_thread::get_id())}});
  }
  JsonResult capture_region(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    return record("capture_region", {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
  }
  JsonResult read_auth_token() override { return record("read_auth_token"); }
  JsonResult store_auth_token(const std::string& t) override { return record("store_auth_token", {{"token", t}}); }
  JsonResult clear_auth_token() override { return record("clear_auth_token"); }
};

// Runs one call through the dispatcher and waits for its single answer.
struct Answer {
  // What dispatch_command returned: whether it accepted the name at all. A call with bad arguments
  // is still taken and answers with an error.
  bool taken = false;
  std::optional<Json> value;
  std::optional<std::string> error;
  // Counted instead of flagged, so that a second answer to the same call would show.
  int answers = 0;
};

// Makes an asynchronous call look synchronous. The callback fills in the result under the lock and
// wakes the waiter; a call that is not taken returns at once, since no answer is due.
Answer call(shell::TaskPool& pool, core::CommandHandlers& handlers, const std::string& name, Json args) {
  std::mutex m;
  std::condition_variable cv;
  Answer a;
  shell::Invocation inv{name, std::move(args), "main", [&](core::Result<Json> r) {
                          std::lock_guard lock(m);
                          if (r) a.value = r.value(); else a.error = r.error();
                          ++a.answers;
                          cv.notify_all();
                        }};
  // The mutex must not be held here: if the handler answers before dispatch_command returns, the
  // callback locks it on this same thread.
  a.taken = app_lib::dispatch_command(pool, handlers, inv);
  if (a.taken) {
    std::unique_lock lock(m);
    // The predicate covers an answer that arrived before the wait began. After five seconds the
    // wait gives up and the count stays 0, which the caller's check reports instead of hanging.
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return a.answers > 0; });
  }
  return a;
}

// Pins how JSON becomes typed arguments, down to the error texts. A number of the right kind but
// out of range is an "invalid value", as 3000000000 for an i32; the wrong kind is an "invalid
// type", as 2.5 for a u64. An optional argument may be missing or null, and both reach the handler
// as nothing. A required one gives different errors for missing and for null. Unknown keys, such
// as "extra", are dropped, and null in place of the whole object counts as having no keys.
TEST(Dispatch, ArgumentRules) {
  shell::TaskPool pool(2);
  RecordingHandlers h;
  const std::string bad = "invalid args ";
  struct Case {
    const char* command;
    Json args;
    std::optional<Json> handler_args;  // what the handler saw, or nothing when the call is refused
    const char* error = "";
  } cases[] = {
      {"move_window_by", {{"dx", 0}, {"dy", -30}}, Json{{"dx", 0}, {"dy", -30}}},
      {"move_window_by", {{"dx", 5}}, std::nullopt,
       "invalid args `dy` for command `move_window_by`: command move_window_by missing required key dy"},
      {"move_window_by", {{"dx", 3000000000LL}, {"dy", 0}}, std::nullopt,
       "invalid args `dx` for command `move_window_by`: invalid value: integer `3000000000`, expected i32"},
      {"move_window_by", {{"dx", -2147483648LL}, {"dy", 2147483647}}, Json{{"dx", -2147483648LL}, {"dy", 2147483647}}},
      {"move_window_by", {{"dx", -2147483649LL}, {"dy", 0}}, std::nullopt,
       "invalid args `dx` for command `move_window_by`: invalid value: integer `-2147483649`, expected i32"},
      {"move_window_by", {{"dx", "3"}, {"dy", 0}}, std::nullopt,
       "invalid args `dx` for command `move_window_by`: invalid type: string \"3\", expected i32"},
      {"start_auto_screenshot_capture", {{"intervalSeconds", -5}}, std::nullopt,
       "invalid args `intervalSeconds` for command `start_auto_screenshot_capture`: invalid value: integer `-5`, expected u64"},
      {"start_auto_screenshot_capture", {{"intervalSeconds", 2.5}}, std::nullopt,
       "invalid args `intervalSeconds` for command `start_auto_screenshot_capture`: invalid type: floating point `2.5`, expected u64"},
      {"start_auto_screenshot_capture", {{"intervalSeconds", 18446744073709551615ULL}}, Json{{"intervalSeconds", 18446744073709551615ULL}}},
      {"start_audio_capture", {{"source", "microphone"}},
       Json{{"source", "microphone"}, {"includeSelfAudio", nullptr}, {"deviceId", nullptr}, {"captureId", nullptr}}},
      {"start_audio_capture", {{"source", "system"}, {"includeSelfAudio", nullptr}, {"deviceId", nullptr}, {"captureId", "c1"}, {"extra", 1}},
       Json{{"source", "system"}, {"includeSelfAudio", nullptr}, {"deviceId", nullptr}, {"captureId", "c1"}}},
      {"start_audio_capture", {{"source", "system"}, {"includeSelfAudio", "yes"}}, std::nullopt,
       "invalid args `includeSelfAudio` for command `start_audio_capture`: invalid type: string \"yes\", expected a boolean"},
      {"configure_main_window_shortcut", Json::object(), Json{{"shortcut", nullptr}}},
      {"configure_main_window_shortcut", {{"shortcut", nullptr}}, Json{{"shortcut", nullptr}}},
      {"configure_main_window_shortcut", {{"shortcut", 5}}, std::nullopt,
       "invalid args `shortcut` for command `configure_main_window_shortcut`: invalid type: integer `5`, expected a string"},
      {"set_tray_visible", {{"visible", true}}, Json{{"visible", true}}},
      {"set_tray_visible", {{"visible", false}}, Json{{"visible", false}}},
      {"set_tray_visible", Json::object(), std::nullopt,
       "invalid args `visible` for command `set_tray_visible`: command set_tray_visible missing required key visible"},
      {"set_tray_visible", nullptr, std::nullopt,
       "invalid args `visible` for command `set_tray_visible`: command set_tray_visible missing required key visible"},
      {"capture_region", {{"x1", 1}, {"y1", 2}, {"x2", 3}, {"y2", 4}}, Json{{"x1", 1}, {"y1", 2}, {"x2", 3}, {"y2", 4}}},
      {"store_auth_token", {{"token", "abc"}}, Json{{"token", "abc"}}},
      {"store_auth_token", {{"token", nullptr}}, std::nullopt,
       "invalid args `token` for command `store_auth_token`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    // Emptied for each case so that the size checks below count this call alone. No lock is
    // needed, as the previous call has already answered and its handler is done recording.
    h.calls.clear();
    const Answer a = call(pool, h, c.command, c.args);
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_TRUE(a.taken);
    // Exactly one answer is due whether the call succeeds or is refused; the page would otherwise
    // wait for ever or be answered twice.
    EXPECT_EQ(a.answers, 1);
    if (c.handler_args) {
      ASSERT_TRUE(a.value);
      EXPECT_EQ((*a.value)["args"], *c.handler_args);
      ASSERT_EQ(h.calls.size(), 1u);
    } else {
      // A missing error reads as an empty text here, so a call that wrongly succeeds fails this
      // comparison.
      EXPECT_EQ(a.error.value_or(""), c.error);
      EXPECT_TRUE(h.calls.empty()) << "the handler must not run";
    }
  }
}

// Names are compared as they stand, with no trimming or change of case. An unknown name is left
// untaken and gets no error answer.
TEST(Dispatch, UnknownNamesAreNotTaken) {
  shell::TaskPool pool(1);
  RecordingHandlers h;
  for (const char* name : {"Move_Window_By", "move_window_by ", " set_tray_visible", "exit", ""}) {
    EXPECT_FALSE(call(pool, h, name, Json::object()).taken) << name;
  }
  EXPECT_TRUE(h.calls.empty());
}

// Starts two slow captures one after the other from the test's thread. Both must be accepted, both
// must answer, and neither may run on the calling thread.
TEST(Dispatch, TaskCommandsRunOnThePoolAndAnswerSeparately) {
  shell::TaskPool pool(2);
  RecordingHandlers h;
  std::mutex m;
  std::condition_variable cv;
  std::vector<Json> answers;
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 2; ++i) {
    shell::Invocation inv{"capture_fullscreen", Json::object(), "main", [&](core::Result<Json> r) {
                            std::lock_guard lock(m);
                            // Both tasks may finish at the same moment on the pool's two threads,
                            // so the push is made under the lock.
                            answers.push_back(r.value());
                            cv.notify_all();
                          }};
    // A task command is taken at once; its answer comes later from the pool.
    EXPECT_TRUE(app_lib::dispatch_command(pool, h, inv));
  }
  std::unique_lock lock(m);
  // Asserted, not just expected: the loop below would otherwise pass on an empty list.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return answers.size() == 2; }));
  for (const auto& a : answers) {
    // Shows only that each capture left the caller's thread; the two may have shared one worker.
    EXPECT_NE(a["args"]["thread"].get<std::size_t>(), std::hash<std::thread::id>{}(caller));
  }
}

// Compares the whole set of task commands, so a command that moves to or from the pool fails in
// either direction. Moving one changes which thread its handler runs on.
TEST(Dispatch, TableNamesAndRunModes) {
  std::set<std::string> tasks;
  for (const auto& spec : core::command_table()) {
    if (spec.mode == core::RunMode::Task) tasks.emplace(spec.name);
  }
  EXPECT_EQ(tasks, (std::set<std::string>{"capture_fullscreen", "capture_region", "read_auth_token", "store_auth_token",
                                          "clear_auth_token"}));
  // The count covers the commands outside the set above: adding or removing any of them must be
  // reflected here. RecordingHandlers overrides the same number of methods.
  EXPECT_EQ(core::command_table().size(), 30u);
}

}  // namespace
