/*
 * Performs one blocking HTTP GET with libsoup and collects the body in memory. The reply's status
 * and announced length are examined before any of the body is read, and only a 2xx reply reaches
 * the observer and the read loop. Size and total time are enforced while the chunks arrive, and a
 * broken limit drops what was received.
 */
#include <libsoup/soup.h>

#include "updater/http_fetch.hpp"

namespace brevanto::updater {
namespace {

// Releases one GObject reference at scope exit, whichever return is taken; null is allowed. It
// must not be copied, as both copies would release the same reference.
template <class T>
struct Unref {
  T* p;
  ~Unref() {
    if (p) g_object_unref(p);
  }
};

std::string size_text(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

}  // namespace

core::Result<FetchResponse> soup_fetch(const FetchRequest& request, const FetchObserver& observer) {
  using core::Error;
  const auto started_at = std::chrono::steady_clock::now();
  // libsoup takes whole seconds and reads 0 as no timeout, so the value is rounded up and kept at
  // 1 or more: 1500 ms becomes 2. This limits a single stalled wait, not the whole transfer.
  const guint seconds = static_cast<guint>(std::max<long long>(1, (request.timeout.count() + 999) / 1000));
  Unref<SoupSession> session{soup_session_new_with_options("timeout", seconds, "idle-timeout", seconds, nullptr)};
  Unref<SoupMessage> message{soup_message_new("GET", request.url.c_str())};
  if (!message.p) return Error{"Invalid update address: " + request.url};
  // A redirect is returned as its 3xx status instead of being followed, so the address the caller
  // checked is the only one contacted.
  soup_message_add_flags(message.p, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message.p);
  for (const auto& [name, value] : request.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());

  GError* error = nullptr;
  Unref<GInputStream> in{soup_session_send(session.p, message.p, nullptr, &error)};
  if (!in.p) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return Error{"Could not reach the update server: " + text};
  }
  FetchResponse response;
  response.status = static_cast<int>(soup_message_get_status(message.p));
  SoupMessageHeaders* reply = soup_message_get_response_headers(message.p);
  std::optional<std::uint64_t> length;
  // Without a Content-Length, as with a chunked reply, length stays empty and the limit rests on
  // the loop below.
  if (soup_message_headers_get_encoding(reply) == SOUP_ENCODING_CONTENT_LENGTH) {
    length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(reply));
  }
  // Other statuses are not an error here: the caller gets the status with an empty body and
  // decides.
  if (response.status < 200 || response.status >= 300) return response;
  if (length && *length > request.max_bytes) {
    return Error{"The download is larger than the allowed " + size_text(request.max_bytes)};
  }
  if (observer.started) observer.started(length);
  // The announced length has already been held against max_bytes, so the server cannot cause a
  // larger reservation.
  if (length) response.body.reserve(static_cast<std::size_t>(*length));
  std::vector<std::uint8_t> buffer(64 * 1024);
  while (true) {
    const gssize n = g_input_stream_read(in.p, buffer.data(), buffer.size(), nullptr, &error);
    if (n < 0) {
      std::string text = error ? error->message : "unknown error";
      if (error) g_error_free(error);
      return Error{"The download was interrupted: " + text};
    }
    if (n == 0) break;
    // Tested before appending, so the body never exceeds max_bytes.
    if (response.body.size() + static_cast<std::size_t>(n) > request.max_bytes) {
      return Error{"The download is larger than the allowed " + size_text(request.max_bytes)};
    }
    response.body.insert(response.body.end(), buffer.begin(), buffer.begin() + n);
    if (observer.progress) observer.progress(static_cast<std::uint64_t>(n));
    // Catches a server that keeps sending slowly enough to stay within the timeout of each single
    // read.
    if (std::chrono::steady_clock::now() - started_at > request.timeout) {
      return Error{"The download timed out"};
    }
  }
  g_input_stream_close(in.p, nullptr, nullptr);
  return response;
}

}  // namespace brevanto::updater
