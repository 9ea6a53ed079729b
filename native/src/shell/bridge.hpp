#pragma once
// The page's way into the host: an injected global in the top frame of the local origin, carrying
// a per-run secret, and a script message handler that answers every call once.
#include <string>

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace brevanto::shell {

class App;

/** Installs the page side and the message handler for one window's view. */
void install_bridge(App& app, const std::string& window_label, WebKitUserContentManager* content, WebKitWebView* view);

/** The injected script, with the secret and the interface font family filled in. */
std::string bridge_user_script(const std::string& secret, const std::string& ui_font);

}  // namespace brevanto::shell
