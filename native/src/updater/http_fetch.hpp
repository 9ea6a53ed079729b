#pragma once
// HTTP GET for the updater over libsoup (the library WebKitGTK already brings), synchronous, for a
// task thread: a time limit, a size cap and progress callbacks. Redirects are not followed, so a
// package address checked against the update host stays the address that is fetched.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace brevanto::updater {

struct FetchRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds timeout{30000};
  std::uint64_t max_bytes = 1024 * 1024;
};

struct FetchObserver {
  /** Once, when the response headers are in; the length when the server gave one. */
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  /** After each received piece. */
  std::function<void(std::uint64_t chunk_length)> progress;
};

struct FetchResponse {
  int status = 0;
  std::vector<std::uint8_t> body;
};

/** The whole body; refused as soon as the declared or received size passes max_bytes. */
using Fetch = std::function<core::Result<FetchResponse>(const FetchRequest&, const FetchObserver&)>;

/** The real fetch. Any thread (each call uses a session of its own). */
core::Result<FetchResponse> soup_fetch(const FetchRequest& request, const FetchObserver& observer);

}  // namespace brevanto::updater
