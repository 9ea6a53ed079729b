#pragma once
// Brings a page back when its web process dies (a renderer crash, the memory limit): the window,
// its settings and the stored sign-in stay; the page loads again at the same address.
typedef struct _WebKitWebView WebKitWebView;

namespace brevanto::shell {

/** Reloads the view after its web process ends abnormally, a few times per minute at most; past
 *  that an error page with a reload link stays until the user asks. */
void reload_when_web_process_ends(WebKitWebView* view);

}  // namespace brevanto::shell
