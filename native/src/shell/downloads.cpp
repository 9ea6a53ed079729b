/*
 * Follows the downloads of a web context from start to report. The start callback attaches a state
 * object to the download, and the later callbacks read and extend it: choosing a destination
 * records a path or a refusal, failing marks the state and reports, and finishing reports only if
 * nothing failed. A refusal is merely stored before cancelling, because the cancellation itself
 * leads to the failure callback, which reports it.
 */
#include "shell/downloads.hpp"

#include <memory>

#include <webkit2/webkit2.h>

#include "core/log.hpp"

namespace brevanto::shell {
namespace {

// One per download, owned by the WebKitDownload (freed with it).
struct DownloadState {
  // Shared by the downloads of one context, so the handlers live on while a download still holds
  // them.
  std::shared_ptr<DownloadHandlers> handlers;
  std::string url;
  std::string suggested_name;
  std::string path;
  std::string refusal;  // our own reason when we cancelled it
  bool failed = false;
};

constexpr const char* kStateKey = "brevanto-download";

DownloadState* state_of(WebKitDownload* download) {
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), kStateKey));
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  DownloadState* state = state_of(download);
  state->suggested_name = suggested ? suggested : "";
  auto path = state->handlers->choose_path(state->suggested_name);
  if (!path) {
    state->refusal = path.error();
    webkit_download_cancel(download);
    // TRUE tells WebKit that the decision was made here, also when it was to cancel.
    return TRUE;
  }
  state->path = path.value();
  GError* error = nullptr;
  // The destination is set as a URI; the conversion fails for a path that is not absolute.
  gchar* uri = g_filename_to_uri(state->path.c_str(), nullptr, &error);
  if (!uri) {
    state->refusal = error ? error->message : "The download path is not valid.";
    if (error) g_error_free(error);
    webkit_download_cancel(download);
    return TRUE;
  }
  // Never replace a file: the name was chosen free, and anything appearing there since is not ours.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  DownloadState* state = state_of(download);
  state->failed = true;
  // Our own refusal comes first, since WebKit's error after a cancel would only say that the
  // download was cancelled.
  std::string reason = !state->refusal.empty() ? state->refusal : (error ? error->message : "The download failed.");
  log::warn("downloads", "Download of " + state->url + " failed: " + reason);
  state->handlers->failed(state->url, state->path, state->suggested_name, reason);
}

void on_finished(WebKitDownload* download, gpointer) {
  // "finished" follows "failed" too; only a download that did not fail wrote its file.
  DownloadState* state = state_of(download);
  if (state->failed) return;
  state->handlers->finished(state->url, state->path);
}

}  // namespace

void handle_downloads(WebKitWebContext* context, DownloadHandlers handlers) {
  // Signal data is a single raw pointer, so the shared pointer itself sits on the heap. Each
  // download copies it, and the signal's copy is deleted on disconnection.
  auto* shared = new std::shared_ptr<DownloadHandlers>(std::make_shared<DownloadHandlers>(std::move(handlers)));
  g_signal_connect_data(
      context, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
        auto* state = new DownloadState{.handlers = *static_cast<std::shared_ptr<DownloadHandlers>*>(data)};
        if (WebKitURIRequest* request = webkit_download_get_request(download)) {
          if (const gchar* uri = webkit_uri_request_get_uri(request)) state->url = uri;
        }
        // Attached before the handlers are connected, because each of them reads it.
        g_object_set_data_full(G_OBJECT(download), kStateKey, state,
                               [](gpointer p) { delete static_cast<DownloadState*>(p); });
        g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
      }),
      shared, [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<DownloadHandlers>*>(p); },
      GConnectFlags(0));
}

}  // namespace brevanto::shell
