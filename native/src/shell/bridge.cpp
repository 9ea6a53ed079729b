/*
 * Connects the page to the host's commands. Installing the bridge makes one state object for a
 * view, with a fresh secret, injects a script carrying that secret and connects the message
 * handler. A call arrives as an object with secret, command and arguments; the handler works out
 * its origin, asks the command authority, and either answers with a refusal or passes an
 * Invocation holding a responder to the application. The responder sends the result back on the
 * main thread, whichever thread calls it.
 */
#include "shell/bridge.hpp"

#include <sys/random.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "core/acl.hpp"
#include "core/app_context.hpp"
#include "shell/app.hpp"
#include "shell/main_thread.hpp"
#include "shell/ui_font.hpp"

namespace brevanto::shell {
namespace {

// The script's messageHandlers.brevanto and the signal detail in install_bridge spell out this
// same name; all three must agree.
constexpr const char* kHandler = "brevanto";

// The two placeholders are filled in by bridge_user_script; the one for the font has no quotes
// because its replacement brings them. Both globals are defined without writable or configurable,
// so page code cannot reassign them. Delivery catches exceptions per receiver, so one that throws
// does not keep the event from the rest.
constexpr const char* kUserScript = R"JS((function () {
  if (window.top !== window || location.protocol !== "brevanto:" || location.host !== "localhost") return;
  var secret = "@SECRET@";
  var post = window.webkit.messageHandlers.brevanto;
  var receivers = new Set();
  // A refused call rejects with the host's text itself, not an Error wrapping it.
  function invoke(cmd, args) {
    return post.postMessage({ secret: secret, cmd: String(cmd), args: args === undefined ? {} : args })
      .catch(function (e) { throw e && typeof e.message === "string" ? e.message : String(e); });
  }
  var host = Object.freeze({
    invoke: invoke,
    onEvent: function (fn) {
      receivers.add(fn);
      return function () { receivers.delete(fn); };
    },
    platform: "linux",
    uiFont: @UI_FONT@
  });
  Object.defineProperty(window, "__BREVANTO__", { value: host });
  Object.defineProperty(window, "__BREVANTO_DELIVER__", {
    value: function (event, payload) {
      receivers.forEach(function (fn) {
        try { fn(event, payload); } catch (e) { console.error(e); }
      });
    }
  });
  // Links to other origins opened in a new tab, or with Ctrl or Shift, go to the system browser.
  document.addEventListener("click", function (e) {
    if (e.defaultPrevented || e.button !== 0) return;
    var a = e.target && e.target.closest ? e.target.closest("a[href]") : null;
    if (!a) return;
    var withModifier = e.ctrlKey || e.shiftKey;
    var newTab = !e.metaKey && !e.altKey && a.target === "_blank";
    if (!withModifier && !newTab) return;
    var url;
    try { url = new URL(a.href, location.href); } catch (err) { return; }
    if (url.origin === location.origin) return;
    if (["http:", "https:", "mailto:", "tel:"].indexOf(url.protocol) < 0) return;
    e.preventDefault();
    invoke("plugin:opener|open_url", { url: url.href }).catch(function (err) { console.error(err); });
  });
})();)JS";

std::string make_secret() {
  unsigned char bytes[24];
  // A failed or short read ends the process rather than going on with bytes that were never
  // filled.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) std::abort();
  std::string out;
  // Two digits and the terminating zero: byte 10 gives "0a", so 24 bytes give 48 characters, none
  // of which needs escaping in the script's string literal.
  char buf[3];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

// Passed to on_message as signal data and deleted when the handler is disconnected. The app and
// view pointers are not owned and must stay valid while messages can arrive.
struct BridgeState {
  App* app;
  std::string label;
  std::string secret;
  WebKitWebView* view;
};

// Answers on the main thread, where JavaScriptCore values live.
std::function<void(core::Result<nlohmann::ordered_json>)> responder(WebKitScriptMessageReply* reply) {
  // Holds one reference to the reply. Copying is deleted because two copies would release that
  // reference twice; the lambdas, which std::function must be able to copy, share one Holder
  // instead.
  struct Holder {
    explicit Holder(WebKitScriptMessageReply* r) : reply(webkit_script_message_reply_ref(r)) {}
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { webkit_script_message_reply_unref(reply); }
    WebKitScriptMessageReply* reply;
  };
  // Answering later (from the task pool) needs the reply kept alive until then.
  auto holder = std::make_shared<Holder>(reply);
  return [holder](core::Result<nlohmann::ordered_json> result) {
    auto answer = [holder, result = std::move(result)] {
      if (result.ok()) {
        // Invalid UTF-8 in a result is replaced; with the default error handler, dump would throw.
        const std::string text = result.value().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        // Created at the first successful answer and kept for the life of the process, so later
        // answers reuse it.
        static JSCContext* const context = jsc_context_new();
        JSCValue* value = jsc_value_new_from_json(context, text.c_str());
        webkit_script_message_reply_return_value(holder->reply, value);
        g_object_unref(value);
      } else {
        webkit_script_message_reply_return_error_message(holder->reply, result.error().c_str());
      }
    };
    if (on_main_thread()) {
      answer();
    } else {
      post_to_main(std::move(answer));
    }
  };
}

// TRUE on every path tells WebKit that the reply is taken care of, even when the answer comes
// later from another thread.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* state = static_cast<BridgeState*>(data);
  auto respond = responder(reply);

  nlohmann::ordered_json call;
  if (char* text = jsc_value_to_json(message, 0)) {
    // With exceptions off, unparsable text gives a discarded value, which is not an object: the
    // command then stays "unknown" and the secret check fails.
    call = nlohmann::ordered_json::parse(text, nullptr, false);
    g_free(text);
  }
  std::string command = "unknown";
  if (call.is_object() && call.contains("cmd") && call["cmd"].is_string()) command = call["cmd"].get<std::string>();

  // A call counts as the host's own page only with this run's secret (held by the script in the
  // top frame alone) while the view shows the local origin.
  const char* uri = webkit_web_view_get_uri(state->view);
  // The added slash ends the host name, so a longer host that merely begins with the same text
  // does not match.
  const bool local = uri && g_str_has_prefix(uri, (std::string(core::kLocalOrigin) + "/").c_str());
  const bool secret_ok = call.is_object() && call.contains("secret") && call["secret"].is_string() &&
                         call["secret"].get<std::string>() == state->secret;
  const core::CallOrigin origin{state->label, local && secret_ok};
  if (!state->app->authority().allows(command, origin)) {
    respond(core::Error{core::CommandAuthority::not_allowed(command)});
    return TRUE;
  }
  // contains is false for anything but an object, so a call without arguments gets an empty
  // object.
  nlohmann::ordered_json args = call.contains("args") ? call["args"] : nlohmann::ordered_json::object();
  state->app->invoke(Invocation{command, std::move(args), state->label, std::move(respond)});
  return TRUE;
}

}  // namespace

std::string bridge_user_script(const std::string& secret, const std::string& ui_font) {
  std::string script = kUserScript;
  // The counts 8 and 9 are the placeholders' lengths and must change with them. The secret goes in
  // first, so text in the font name is never searched for its placeholder.
  script.replace(script.find("@SECRET@"), 8, secret);
  // A JSON string is a JavaScript string literal: whatever the name holds stays a string.
  const std::string font = nlohmann::json(ui_font).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  script.replace(script.find("@UI_FONT@"), 9, font);
  return script;
}

void install_bridge(App& app, const std::string& window_label, WebKitUserContentManager* content, WebKitWebView* view) {
  auto* state = new BridgeState{&app, window_label, make_secret(), view};
  const std::string source = bridge_user_script(state->secret, ui_font_family());
  const char* allow[] = {"brevanto://localhost/*", nullptr};
  // Injection at document start makes the globals available before the page's own scripts run.
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandler, nullptr);
  g_signal_connect_data(content, "script-message-with-reply-received::brevanto", G_CALLBACK(on_message), state,
                        [](gpointer data, GClosure*) { delete static_cast<BridgeState*>(data); }, GConnectFlags(0));
}

}  // namespace brevanto::shell
