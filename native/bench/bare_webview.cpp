// The floor for the start-up benchmark: a window holding a web view that loads a small page
// served from memory on a custom scheme, with the web process sandboxed, and nothing else. It
// reports start-up the way the host does (shell/ready_report.hpp), so both are measured alike.
//   bare_webview            (normally started by bench/startup_bench.mjs)
#include <csignal>
#include <cstdlib>
#include <string>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/ready_report.hpp"

namespace {

constexpr const char* kPage = R"(<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Bare</title>
<style>body{font-family:sans-serif;margin:0;padding:32px;background:#fafafa;color:#111}
main{max-width:960px;margin:0 auto}p{color:#555}</style></head>
<body><main>
<h1 data-testid="home-heading">Good afternoon</h1>
<p>A page served from memory, the floor a desktop web view cannot go below.</p>
</main></body>
</html>
)";

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // Private data and cache folders, as the host keeps its own.
  char dir_template[] = "/tmp/bare-webview-XXXXXX";
  const char* dir = g_mkdtemp(dir_template);
  const std::string base = dir ? dir : "/tmp";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (base + "/data").c_str(), "base-cache-directory", (base + "/cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 900);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  brevanto::shell::install_ready_report(content, view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGTERM, +[](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, "bare://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  if (dir) {
    const std::string cleanup = "rm -rf '" + base + "'";
    if (std::system(cleanup.c_str()) != 0) g_warning("could not remove %s", dir);
  }
  return 0;
}
