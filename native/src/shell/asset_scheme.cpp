/*
 * Answers the web view's requests on the local scheme from the embedded assets. Registration hands
 * WebKit a bare pointer to the application context, and the request callback reads the asset table
 * and the policy through it, so the context must outlive the scheme's use. A request ends either
 * with an error or with a response held entirely in memory.
 */
#include "shell/asset_scheme.hpp"

#include <webkit2/webkit2.h>

#include "core/asset_server.hpp"

namespace brevanto::shell {
namespace {

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  // WebKit does not take the error over, so it is freed here.
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* context = static_cast<const core::AppContext*>(data);
  // Only brevanto://localhost is ours; any other host on the scheme answers nothing.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  const bool local = uri && g_strcmp0(g_uri_get_host(uri), "localhost") == 0;
  // Copied, because the parsed path belongs to uri, which is released on the next line.
  const std::string path = uri ? g_uri_get_path(uri) : "/";
  if (uri) g_uri_unref(uri);
  if (!local) return finish_with_error(request, "unknown host");

  auto response = core::serve_asset(*context->assets, path.empty() ? "/" : path, context->csp);
  if (!response) return finish_with_error(request, "asset unavailable");

  // The body moves into a heap string that GBytes points at without copying. The free function
  // deletes it when the last reference goes, which may be after this function returns. The other
  // fields of response stay usable.
  auto* body = new std::string(std::move(response->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, 200, "OK");
  // "text/html; charset=utf-8" becomes "text/html"; without a semicolon, find gives npos and the
  // whole value is kept. The header below carries the full value.
  const std::string mime = response->content_type.substr(0, response->content_type.find(';'));
  webkit_uri_scheme_response_set_content_type(reply, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (response->content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", response->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const core::AppContext& context) {
  webkit_web_context_register_uri_scheme(web_context, core::kLocalScheme, serve, const_cast<core::AppContext*>(&context),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Secure context features (crypto.subtle, getUserMedia, AudioWorklet, clipboard) need this.
  webkit_security_manager_register_uri_scheme_as_secure(security, core::kLocalScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, core::kLocalScheme);
}

}  // namespace brevanto::shell
