#pragma once
// The self-update channel: looks the manifest up, keeps each offered update under a handle, downloads
// and verifies its package, and puts it in place of the program's file. The network and the file
// replacement come in as functions so the rules run under test without either. Any thread: every
// command runs as a task; the handles are guarded.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "core/events.hpp"
#include "updater/http_fetch.hpp"
#include "updater/minisign.hpp"
#include "updater/release.hpp"

namespace brevanto::updater {

/** Progress of a download, to the page: {"rid", "event": "Started"|"Progress"|"Finished", "data"}. */
inline constexpr const char* kDownloadEvent = "updater-download";

struct UpdaterSettings {
  std::string endpoint;         // the manifest's address
  std::string public_key;       // the update public key, as the build setting holds it
  std::string running_version;  // this program's version
  std::string executable_path;  // the program's file, resolved at start-up
};

using ReplaceFile = std::function<core::VoidResult(const std::string& target, std::span<const std::uint8_t> data)>;

struct RequestOptions {
  std::chrono::milliseconds timeout{30000};
  std::vector<std::pair<std::string, std::string>> headers;
};

class Updater {
 public:
  Updater(UpdaterSettings settings, Fetch fetch, ReplaceFile replace, core::EventSink* events);

  /** Null when the manifest offers nothing newer; otherwise the update and its handle. */
  core::Result<nlohmann::ordered_json> check(const RequestOptions& options);
  /** Fetches the package and keeps it only once its signature and version are verified. */
  core::VoidResult download(int rid, const RequestOptions& options);
  /** Puts a downloaded, verified package in place of the program's file. */
  core::VoidResult install(int rid);
  core::VoidResult download_and_install(int rid, const RequestOptions& options);
  /** Forgets a handle and any package it holds. */
  void close(int rid);

  /** The options object the page passes ("timeout" in ms, "headers" as an object of texts). */
  static core::Result<RequestOptions> read_options(const nlohmann::ordered_json& args);

 private:
  struct Pending {
    Release release;
    std::optional<std::vector<std::uint8_t>> package;  // set only once verified
  };
  core::Result<Release> release_of(int rid);
  void emit(int rid, const char* event, nlohmann::ordered_json data);

  UpdaterSettings settings_;
  Fetch fetch_;
  ReplaceFile replace_;
  core::EventSink* events_;
  std::mutex mutex_;
  std::map<int, Pending> pending_;
  int next_rid_ = 1;
};

}  // namespace brevanto::updater
