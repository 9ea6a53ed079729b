/*
 * Prints start-up timings to stderr for the reports that environment variables switch on.
 * Page-ready comes from the view's load signal, while the paint reports come from a script
 * injected into the page, which waits for an element to match a selector and posts a time back
 * through a message handler. Installation has to come before the load to be measured, because the
 * script is injected as a document starts.
 */
#include "shell/ready_report.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace brevanto::shell {
namespace {

/** A selector the environment names, the page-side handler its probe posts to, and the report's label. */
struct PaintProbe {
  const char* variable;
  const char* handler;
  const char* label;
};

constexpr PaintProbe kProbes[] = {
    {"BREVANTO_REPORT_FIRST_CONTENT", "brevantoFirstContent", "first-content-epoch"},
    {"BREVANTO_REPORT_INTERACTIVE", "brevantoInteractive", "interactive-epoch"},
};

// Taken during static initialisation, so whatever the process did before that is not in the
// page-ready time.
const auto g_process_start = std::chrono::steady_clock::now();

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // Each finished load prints a line, later navigations included.
  if (event != WEBKIT_LOAD_FINISHED) return;
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_process_start).count();
  // g_get_real_time counts microseconds, so dividing by 1000 gives milliseconds.
  std::fprintf(stderr, "brevanto: page-ready %.1f ms (epoch %.1f)\n", ms, g_get_real_time() / 1000.0);
}

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer label) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // A message that is not a number is ignored.
  if (jsc_value_is_number(value)) {
    std::fprintf(stderr, "brevanto: %s %.1f\n", static_cast<const char*>(label), jsc_value_to_double(value));
  }
}

}  // namespace

// The selector and handler name go in as JSON string literals, so quotes and backslashes in them
// cannot break the script. The observer disconnects at the first match, which limits each document
// to one report. It reacts to added or removed nodes, not to attribute changes.
std::string first_content_probe_script(const std::string& selector, const std::string& handler) {
  // rAF runs just before the frame is painted; a message posted from there arrives after it.
  return "(() => {\n"
         "  const selector = " + nlohmann::json(selector).dump() + ";\n"
         "  const report = () => window.webkit.messageHandlers[" + nlohmann::json(handler).dump() + "]\n"
         "    .postMessage(performance.timeOrigin + performance.now());\n"
         "  const afterPaint = () => requestAnimationFrame(() => {\n"
         "    const channel = new MessageChannel();\n"
         "    channel.port1.onmessage = report;\n"
         "    channel.port2.postMessage(0);\n"
         "  });\n"
         "  const observer = new MutationObserver(() => {\n"
         "    if (!document.querySelector(selector)) return;\n"
         "    observer.disconnect();\n"
         "    afterPaint();\n"
         "  });\n"
         "  observer.observe(document, { childList: true, subtree: true });\n"
         "})();\n";
}

void install_ready_report(WebKitUserContentManager* content, WebKitWebView* view) {
  if (std::getenv("BREVANTO_REPORT_READY")) g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  for (const PaintProbe& probe : kProbes) {
    const char* selector = std::getenv(probe.variable);
    // A variable set to empty text counts as not set.
    if (!selector || !*selector) continue;
    const std::string source = first_content_probe_script(selector, probe.handler);
    // Injected at document start so the observer is in place before any content arrives, and only
    // in the top frame, so embedded frames do not report.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager holds its own reference, so this one can go.
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(content, probe.handler);
    // The signal detail limits the callback to this probe's handler. The label is a string
    // literal, so its pointer outlives the connection.
    g_signal_connect(content, (std::string("script-message-received::") + probe.handler).c_str(),
                     G_CALLBACK(on_painted), const_cast<char*>(probe.label));
  }
}

}  // namespace brevanto::shell
