/*
 * Watches a web view for the end of its web process and loads the same address again while a
 * reload budget allows it. Once the budget refuses, an error page is shown in place of another
 * reload, which stops a page that keeps crashing from looping. The budget belongs to the view and
 * is shared by all its terminations.
 */
#include "shell/page_recovery.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "core/app_context.hpp"
#include "core/log.hpp"
#include "core/page_recovery.hpp"

namespace brevanto::shell {
namespace {

constexpr const char* kTarget = "app_lib::page";

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the host";
  }
  return "ended";
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* budget = static_cast<core::PageReloadBudget*>(data);
  // With no address, or an empty one, the local start page is loaded instead.
  const char* current = webkit_web_view_get_uri(view);
  const std::string address = current && *current ? current : std::string(core::kLocalOrigin) + "/";
  // An end the host asked for is only logged; it neither reloads nor uses up the budget.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    log::info(kTarget, std::string("the page's web process ") + reason_text(reason));
    return;
  }
  if (budget->allow_reload(core::PageReloadBudget::Clock::now())) {
    log::warn(kTarget, std::string("the page's web process ") + reason_text(reason) + "; reloading " + address);
    webkit_web_view_load_uri(view, address.c_str());
    return;
  }
  log::warn(kTarget, std::string("the page's web process ") + reason_text(reason) +
                         " again; too many reloads in a short time, showing the error page");
  // The failed address is passed as the content's own, so the view still reports it while the
  // error page shows.
  webkit_web_view_load_alternate_html(view, core::page_crashed_html(address).c_str(), address.c_str(), nullptr);
}

}  // namespace

void reload_when_web_process_ends(WebKitWebView* view) {
  auto* budget = new core::PageReloadBudget();
  // Tied to the view's lifetime, so the pointer handed to the signal handler stays valid until the
  // view goes.
  g_object_set_data_full(G_OBJECT(view), "brevanto-reload-budget", budget,
                         [](gpointer p) { delete static_cast<core::PageReloadBudget*>(p); });
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), budget);
}

}  // namespace brevanto::shell
