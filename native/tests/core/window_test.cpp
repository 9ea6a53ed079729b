/*
 * Drives the window's rules without a real window, keyboard or clock. Small fakes record what the
 * code under test asks of them and refuse on demand, so the tests can check both the result and
 * the calls that led to it. Covered are content protection and its change events, the addresses
 * that may be opened externally, accelerator parsing, the gate that turns key presses into
 * toggles, the swap of one global shortcut for another, and the preflight report.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/preflight.hpp"
#include "core/toggle_shortcut.hpp"
#include "core/url_allow_list.hpp"
#include "core/content_protection.hpp"

namespace {
using namespace brevanto::core;
using namespace std::chrono_literals;

// Payloads are kept as dumped text, so comparisons also cover the order of the keys.
struct RecordingSink : EventSink {
  std::vector<std::pair<std::string, std::string>> events;
  void emit(const std::string& event, nlohmann::ordered_json payload) override { events.emplace_back(event, payload.dump()); }
};

struct FakeWindow : ProtectionTarget {
  bool refuses_protection = false;
  std::vector<bool> asked;
  // The request is noted before the outcome is decided, so refused attempts show up too. Only
  // switching protection on can fail; switching it off succeeds even on a refusing window.
  VoidResult set_content_protected(bool enabled) override {
    asked.push_back(enabled);
    if (enabled && refuses_protection) return Error{"not possible"};
    return ok();
  }
};

TEST(WindowPrivacy, OneEventPerChangeWithKeysInOrder) {
  WindowPrivacyState state;
  RecordingSink sink;
  FakeWindow window;

  // A window that accepts protection at start-up: nothing changes, nothing is sent.
  EXPECT_EQ(reconcile_content_protection(state, window, sink, "startup"), (WindowContentProtectionStatus{true, true, true, {}}));
  // No event means the fresh state already counted protection as desired, effective and supported,
  // and reconciling merely confirmed it.
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(to_json(get_content_protection_status(state, sink, "frontend_get")).dump(),
            R"({"desired":true,"effective":true,"supported":true,"reason":null})");

  // Off twice: one event, the second call answers the same status silently.
  const auto off = set_content_protection(state, window, sink, false, "frontend_set");
  EXPECT_EQ(off, (WindowContentProtectionStatus{false, false, true, {}}));
  set_content_protection(state, window, sink, false, "frontend_set");
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].first, "window-content-protection-status-changed");
  EXPECT_EQ(sink.events[0].second, R"({"desired":false,"effective":false,"supported":true,"reason":null})");

  // A window that refuses: the failure status, announced once.
  window.refuses_protection = true;
  const auto refused = set_content_protection(state, window, sink, true, "frontend_set");
  // The wish survives the failure: desired stays true while effective and supported turn false,
  // and the reason says why.
  EXPECT_EQ(refused, (WindowContentProtectionStatus{true, false, false, "apply_failed"}));
  set_content_protection(state, window, sink, true, "frontend_set");
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[1].second, R"({"desired":true,"effective":false,"supported":false,"reason":"apply_failed"})");
  // Reading the status gives back the stored failure and sends no event, as the unchanged count
  // below shows.
  EXPECT_EQ(get_content_protection_status(state, sink, "frontend_get"), refused);
  EXPECT_EQ(sink.events.size(), 2u);
}

TEST(WindowPrivacy, StartupOnAWindowThatRefusesAnnouncesTheFailure) {
  WindowPrivacyState state;
  RecordingSink sink;
  FakeWindow window;
  window.refuses_protection = true;
  reconcile_content_protection(state, window, sink, "startup");
  ASSERT_EQ(sink.events.size(), 1u);
  // Start-up asks the window exactly once and does not retry after the refusal.
  EXPECT_EQ(window.asked, std::vector<bool>{true});
}

TEST(ExternalUrls, AllowList) {
  // Two kinds of address pass. Stripe's checkout and buy hosts take any path, with host case
  // ignored but the scheme in lower case and no port or user name. On the API origin only the
  // exact path "/auth/google/open" passes, with or without a query; a trailing slash, a fragment
  // or one more letter is refused.
  const ExternalUrlAllowList list{.api_origin = "https://api.brevanto.com"};
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://checkout.stripe.com/c/pay/cs_test_123?x=1#frag", true},
      {"https://CHECKOUT.STRIPE.COM/c/pay", true},
      {"https://buy.stripe.com/abc", true},
      {"https://checkout.stripe.com", true},
      {"HTTPS://checkout.stripe.com/c", false},
      {"http://checkout.stripe.com/c", false},
      {"https://evil.checkout.stripe.com/c", false},
      {"https://checkout.stripe.com.evil.example/c", false},
      {"https://checkout.stripe.com:443/c", false},
      {"https://user@checkout.stripe.com/c", false},
      {"https://api.brevanto.com/auth/google/open", true},
      {"https://api.brevanto.com/auth/google/open?state=abc", true},
      {"https://API.Brevanto.com/auth/google/open", true},
      {"https://api.brevanto.com/auth/google/openx", false},
      {"https://api.brevanto.com/auth/google/open/", false},
      {"https://api.brevanto.com/auth/google/open#x", false},
      {"https://api.brevanto.com", false},
      {"https://api.brevanto.com/", false},
      {"https://api.brevanto.com:8443/auth/google/open", false},
      {"https://u:p@api.brevanto.com/auth/google/open", false},
      {"http://api.brevanto.com/auth/google/open", false},
      {"https://", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_allowed_external_url(c.url, list), c.allowed) << c.url;

  // A build against the local service: its loopback origin, exactly, and only the sign-in page.
  const ExternalUrlAllowList local{.api_origin = "http://127.0.0.1:8002"};
  // The port is part of the origin: 8002 passes and 8003 does not.
  EXPECT_TRUE(is_allowed_external_url("http://127.0.0.1:8002/auth/google/open?t=1", local));
  EXPECT_FALSE(is_allowed_external_url("http://127.0.0.1:8003/auth/google/open", local));
  EXPECT_FALSE(is_allowed_external_url("http://127.0.0.1:8002/other", local));

  // The local service's checkout page: only with the build setting, and only on a loopback service.
  const char* stand_in = "http://127.0.0.1:8002/stripe/checkout/cs_Ab-9_z/page";
  EXPECT_FALSE(is_allowed_external_url(stand_in, local));
  const ExternalUrlAllowList local_checkout{.api_origin = "http://127.0.0.1:8002", .checkout_stand_in = true};
  const Case local_cases[] = {
      {stand_in, true},
      {"http://127.0.0.1:8002/auth/google/open", true},
      {"http://127.0.0.1:8002/stripe/checkout/cs_1/pay", false},
      {"http://127.0.0.1:8002/stripe/checkout//page", false},
      {"http://127.0.0.1:8002/stripe/checkout/page", false},
      {"http://127.0.0.1:8002/stripe/checkout/cs_1/page?x=1", false},
      {"http://127.0.0.1:8002/stripe/checkout/../user/page", false},
      {"http://127.0.0.1:8003/stripe/checkout/cs_1/page", false},
      {"http://localhost:8002/stripe/checkout/cs_1/page", false},
  };
  for (const auto& c : local_cases) EXPECT_EQ(is_allowed_external_url(c.url, local_checkout), c.allowed) << c.url;
  // The setting alone is not enough: with an origin that is not loopback the checkout path stays
  // closed.
  const ExternalUrlAllowList real_checkout{.api_origin = "https://api.brevanto.com", .checkout_stand_in = true};
  EXPECT_FALSE(is_allowed_external_url("https://api.brevanto.com/stripe/checkout/cs_1/page", real_checkout));
  // The host merely begins with "localhost", so a prefix comparison would wrongly take it for
  // loopback. The whole host has to be compared.
  const ExternalUrlAllowList lookalike{.api_origin = "http://localhost.evil.example", .checkout_stand_in = true};
  EXPECT_FALSE(is_allowed_external_url("http://localhost.evil.example/stripe/checkout/cs_1/page", lookalike));
}

TEST(Accelerators, ParseAndCanonicalForm) {
  struct Case {
    const char* text;
    const char* canonical;  // null: refused
  } cases[] = {
      {"Control+Alt+W", "Control+Alt+W"},
      {"ctrl + alt + w", "Control+Alt+W"},
      {"CommandOrControl+Shift+Space", "Control+Shift+Space"},
      {"Alt+ArrowUp", "Alt+ArrowUp"},
      {"Alt+Up", "Alt+ArrowUp"},
      {"F12", "F12"},
      {"Super+F24", "Super+F24"},
      {"Control++", "Control+Plus"},
      {"Control+Alt", nullptr},
      {"Control+A+B", nullptr},
      {"Control+NoSuchKey", nullptr},
      {"F25", nullptr},
      {"", nullptr},
  };
  // Letter case and blanks around "+" are ignored, and short names such as "Up" become their full
  // form. In "Control++" the second plus is the key itself. Exactly one key is needed:
  // "Control+Alt" has none and "Control+A+B" has two. Function keys are accepted at F24 and
  // refused at F25.
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    if (c.canonical) {
      ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
      EXPECT_EQ(to_accelerator(parsed.value()), c.canonical) << c.text;
    } else {
      EXPECT_FALSE(parsed) << c.text;
    }
  }
  // Different spellings must give equal hotkeys, since configuring a shortcut compares them to
  // tell whether anything changed.
  EXPECT_EQ(parse_accelerator("Control+Alt+W").value(), parse_accelerator("Alt+Control+w").value());
}

TEST(PressGate, OneToggleperPressAndAGapOf300ms) {
  auto now = std::chrono::steady_clock::time_point{} + 10s;
  // The gate reads the time through this callback, which refers to the local variable, so changing
  // "now" moves its clock without waiting.
  PressGate gate([&] { return now; });
  EXPECT_TRUE(gate.on_event(KeyState::Pressed));
  // A held key repeats presses without releases.
  now += 600ms;
  // 600 ms is well past the gap, so the refusal comes only from the missing release.
  EXPECT_FALSE(gate.on_event(KeyState::Pressed));
  EXPECT_FALSE(gate.on_event(KeyState::Released));
  // 200 ms after the last toggle: swallowed, and it does not move the window of 300 ms.
  now = std::chrono::steady_clock::time_point{} + 20s;
  EXPECT_TRUE(gate.on_event(KeyState::Pressed));
  gate.on_event(KeyState::Released);
  now += 200ms;
  EXPECT_FALSE(gate.on_event(KeyState::Pressed));
  gate.on_event(KeyState::Released);
  now += 150ms;  // 350 ms after the first
  // Had the swallowed press at 20.2 s restarted the window, only 150 ms would have passed by 20.35
  // s and this press would be refused.
  EXPECT_TRUE(gate.on_event(KeyState::Pressed));
  gate.on_event(KeyState::Released);
  now += 300ms;  // exactly 300 ms counts
  EXPECT_TRUE(gate.on_event(KeyState::Pressed));
}

// Keeps hotkeys in a map and logs each register and unregister call before deciding its outcome,
// so failed attempts are visible. One switch makes every registration fail; the other makes a
// single chosen key impossible to release.
class FakeRegistry : public HotkeyRegistry {
 public:
  std::map<Hotkey, Handler> keys;
  std::vector<std::string> log;
  bool fail_register = false;
  std::optional<Hotkey> refuse_release;
  bool is_registered(const Hotkey& k) override { return keys.contains(k); }
  VoidResult register_hotkey(const Hotkey& k, Handler h) override {
    log.push_back("register " + to_accelerator(k));
    if (fail_register) return Error{"held by another application"};
    keys[k] = std::move(h);
    return ok();
  }
  VoidResult unregister_hotkey(const Hotkey& k) override {
    log.push_back("unregister " + to_accelerator(k));
    // An empty optional equals no hotkey, so by default nothing is refused.
    if (refuse_release == k) return Error{"cannot release"};
    keys.erase(k);
    return ok();
  }
};

// The steps build on each other: state and registry carry over, so each starts with the shortcut
// the last one left. Reordering them changes what is tested.
TEST(ToggleShortcut, ConfigureWithRollback) {
  WindowShortcutState state;
  FakeRegistry registry;
  int toggles = 0;
  auto configure = [&](std::optional<std::string> accel) {
    return configure_toggle_shortcut(state, registry, accel, [&] { ++toggles; });
  };

  EXPECT_TRUE(configure(std::nullopt));  // nothing stored, nothing to do
  EXPECT_TRUE(registry.log.empty());
  EXPECT_FALSE(is_toggle_shortcut_ready(state, registry));

  EXPECT_TRUE(configure("Control+Alt+W"));
  EXPECT_TRUE(configure("control+alt+w"));  // the same key: the registry is not touched again
  EXPECT_EQ(registry.log, std::vector<std::string>{"register Control+Alt+W"});
  EXPECT_TRUE(is_toggle_shortcut_ready(state, registry));

  // Presses go through the gate: one toggle for a held key.
  auto& handler = registry.keys.begin()->second;
  handler(KeyState::Pressed);
  handler(KeyState::Pressed);
  // The second press has no release before it, so the gate drops it.
  EXPECT_EQ(toggles, 1);

  // Taken by the page for another action: refused, state unchanged.
  registry.keys[parse_accelerator("Control+Alt+Q").value()] = [](KeyState) {};
  auto taken = configure("Control+Alt+Q");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "Shortcut is already registered");
  EXPECT_EQ(state.registered, parse_accelerator("Control+Alt+W").value());

  // Registering the new key fails: the old one stays registered.
  registry.fail_register = true;
  auto refused = configure("Control+Alt+E");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "held by another application");
  // The old key survives because the new one is registered first, and the failure ends the change
  // before any release.
  EXPECT_TRUE(registry.keys.contains(parse_accelerator("Control+Alt+W").value()));
  registry.fail_register = false;

  // Releasing the old key fails: the new one is taken back, the old one kept.
  registry.refuse_release = parse_accelerator("Control+Alt+W").value();
  registry.log.clear();
  auto rollback = configure("Control+Alt+E");
  ASSERT_FALSE(rollback);
  EXPECT_EQ(rollback.error(), "cannot release");
  // The full sequence: the new key is taken, releasing the old one fails, and the new one is given
  // back. Without the last call both keys would toggle the window.
  EXPECT_EQ(registry.log, (std::vector<std::string>{"register Control+Alt+E", "unregister Control+Alt+W",
                                                    "unregister Control+Alt+E"}));
  EXPECT_EQ(state.registered, parse_accelerator("Control+Alt+W").value());
  registry.refuse_release.reset();
  EXPECT_FALSE(registry.keys.contains(parse_accelerator("Control+Alt+E").value()));

  // A change registers the new key before the old one is released.
  registry.log.clear();
  EXPECT_TRUE(configure("Control+Alt+E"));
  // The other order could leave the user with no shortcut at all if registering failed after the
  // release.
  EXPECT_EQ(registry.log, (std::vector<std::string>{"register Control+Alt+E", "unregister Control+Alt+W"}));

  EXPECT_FALSE(configure("Control+Nope"));
  // Passing nothing removes the current shortcut, which is still Control+Alt+E because the unknown
  // key before it was refused.
  EXPECT_TRUE(configure(std::nullopt));
  // The registry still holds Control+Alt+Q, so readiness depends on the toggle's own key and not
  // on the registry being empty.
  EXPECT_FALSE(is_toggle_shortcut_ready(state, registry));
}

// The arguments are visible, minimized and focused, in that order. Minimized outweighs the other
// two: a window reported as visible and focused is still restored.
TEST(ToggleShortcut, HidesOnlyAVisibleFocusedWindow) {
  EXPECT_EQ(decide_toggle(true, false, true), ToggleAction::Hide);
  EXPECT_EQ(decide_toggle(true, false, false), ToggleAction::Restore);  // behind another window
  EXPECT_EQ(decide_toggle(true, true, true), ToggleAction::Restore);    // minimized
  EXPECT_EQ(decide_toggle(false, false, false), ToggleAction::Restore);
}

TEST(Preflight, ConstantReportWithKeysInOrder) {
  EXPECT_EQ(windows_preflight_status().dump(), windows_preflight_status().dump());
  // Comparing dumped text rather than JSON values fixes the order of the keys as well as their
  // content.
  EXPECT_EQ(windows_preflight_status().dump(),
            R"({"platform":"linux","isElevated":false,"elevationMessage":"Windows privilege preflight is only available on Windows.",)"
            R"("systemAudio":{"available":false,"message":"Windows audio preflight is only available on Windows."},)"
            R"("microphone":{"available":false,"message":"Windows audio preflight is only available on Windows."},)"
            R"("screenshot":{"available":false,"message":"Windows screenshot preflight is only available on Windows."},)"
            R"("mouseHook":{"available":false,"message":"Windows mouse hook preflight is only available on Windows."}})");
}

}  // namespace
