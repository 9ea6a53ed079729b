#pragma once
// Start-up reports for the benchmarks, written to stderr only when the environment asks for them:
//   BREVANTO_REPORT_READY=1                  "brevanto: page-ready <ms> ms (epoch <ms>)" at
//                                             load-finished (since the process started, and the
//                                             wall-clock time in ms since 1970);
//   BREVANTO_REPORT_FIRST_CONTENT=<selector> "brevanto: first-content-epoch <ms>": the wall-clock
//                                             time (ms since 1970) of the first frame painted after
//                                             an element matching the selector entered the page;
//   BREVANTO_REPORT_INTERACTIVE=<selector>   "brevanto: interactive-epoch <ms>": the same for a
//                                             second selector, such as one only the live page has.
// The bare web-view program of the start-up benchmark uses the same probe, so both sides are
// measured the same way.
#include <string>

#include <webkit2/webkit2.h>

namespace brevanto::shell {

/** The page-side probe: posts the time of the first frame after `selector` matches to `handler`. */
std::string first_content_probe_script(const std::string& selector, const std::string& handler);

/** Hooks the reports the environment asks for onto a view; does nothing when it asks for none. */
void install_ready_report(WebKitUserContentManager* content, WebKitWebView* view);

}  // namespace brevanto::shell
