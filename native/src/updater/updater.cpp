/*
 * Runs the self-update from manifest to replaced executable. A check that finds a newer version
 * stores its release under a numeric handle; download fetches and verifies the package and stores
 * it under the same handle, and install hands those bytes to the replace function. The table of
 * pending updates is shared between calls and guarded by a mutex, which is held for lookups and
 * copies but not during fetching, event delivery or file replacement. A handle can therefore be
 * closed while a download is running, and the download looks it up again before storing its
 * result.
 */
#include "updater/updater.hpp"

#include <string_view>

namespace brevanto::updater {
namespace {

using core::Error;
using Json = nlohmann::ordered_json;

// The manifest is a small JSON file.
constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;

}  // namespace

Updater::Updater(UpdaterSettings settings, Fetch fetch, ReplaceFile replace, core::EventSink* events)
    : settings_(std::move(settings)), fetch_(std::move(fetch)), replace_(std::move(replace)), events_(events) {}

core::Result<RequestOptions> Updater::read_options(const Json& args) {
  RequestOptions options;
  // Arguments that are not an object mean defaults, and a null member counts as absent.
  if (!args.is_object()) return options;
  if (auto it = args.find("timeout"); it != args.end() && !it->is_null()) {
    if (!it->is_number() || it->get<double>() <= 0) return Error{"invalid args `timeout`: expected a positive number"};
    // The value is in milliseconds and its fraction is dropped: 1500.7 becomes 1500.
    options.timeout = std::chrono::milliseconds(static_cast<long long>(it->get<double>()));
  }
  if (auto it = args.find("headers"); it != args.end() && !it->is_null()) {
    if (!it->is_object()) return Error{"invalid args `headers`: expected an object"};
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) return Error{"invalid args `headers`: expected text values"};
      const std::string text = value.get<std::string>();
      // A line break in a name or value would start another header in the request, and a colon
      // would end the name early.
      if (name.find_first_of(":\r\n") != std::string::npos || text.find_first_of("\r\n") != std::string::npos) {
        return Error{"invalid args `headers`: a header holds a line break"};
      }
      options.headers.emplace_back(name, text);
    }
  }
  return options;
}

core::Result<Json> Updater::check(const RequestOptions& options) {
  if (auto ok = check_endpoint(settings_.endpoint); !ok) return Error{ok.error()};
  const auto running = parse_version(settings_.running_version);
  if (!running) return Error{"This program's version is not readable: " + settings_.running_version};
  // The empty observer means that fetching the manifest emits no download events.
  auto reply = fetch_({settings_.endpoint, options.headers, options.timeout, kMaxManifestBytes}, {});
  if (!reply) return Error{reply.error()};
  // 204 is the server's way of saying there is no update. It must be tested before the general
  // range, where it would pass as a success and its empty body would fail to parse.
  if (reply.value().status == 204) return Json(nullptr);
  if (reply.value().status < 200 || reply.value().status >= 300) {
    return Error{"Could not fetch a valid release JSON from the remote"};
  }
  const auto& body = reply.value().body;
  auto release = parse_manifest(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (!release) return Error{release.error()};
  // An equal or older version gives null and no handle, so nothing is left for the caller to
  // close.
  if (compare_versions(release.value().version, *running) <= 0) return Json(nullptr);

  std::lock_guard lock(mutex_);
  const int rid = next_rid_++;
  // The answer is built while the release is still intact, since the next statement moves it into
  // the table.
  Json info = {{"rid", rid},
               {"currentVersion", settings_.running_version},
               {"version", release.value().version.to_string()},
               {"date", release.value().pub_date.empty() ? Json(nullptr) : Json(release.value().pub_date)},
               {"body", release.value().notes}};
  pending_[rid] = Pending{std::move(release.value()), std::nullopt};
  return info;
}

core::Result<Release> Updater::release_of(int rid) {
  // Returns a copy, so download can go on using the release without the lock even if the handle is
  // closed meanwhile.
  std::lock_guard lock(mutex_);
  auto it = pending_.find(rid);
  if (it == pending_.end()) return Error{"No pending update with this handle"};
  return it->second.release;
}

void Updater::emit(int rid, const char* event, Json data) {
  if (events_) events_->emit(kDownloadEvent, {{"rid", rid}, {"event", event}, {"data", std::move(data)}});
}

core::VoidResult Updater::download(int rid, const RequestOptions& options) {
  auto release = release_of(rid);
  if (!release) return Error{release.error()};
  const Release& r = release.value();
  const auto running = parse_version(settings_.running_version);
  if (!running) return Error{"This program's version is not readable: " + settings_.running_version};
  // Everything that can be refused without the package is refused before it is fetched.
  if (auto ok = check_package_url(settings_.endpoint, r.url); !ok) return Error{ok.error()};
  // Key and signature are parsed ahead of the transfer, so a malformed one costs no download.
  auto key = parse_minisign_public_key(settings_.public_key);
  if (!key) return Error{key.error()};
  auto signature = parse_minisign_signature(r.signature);
  if (!signature) return Error{signature.error()};

  FetchObserver observer;
  // Both callbacks capture local variables by reference and must not be called after this function
  // has returned.
  observer.started = [&](std::optional<std::uint64_t> length) {
    emit(rid, "Started", {{"contentLength", length ? Json(*length) : Json(nullptr)}});
  };
  observer.progress = [&](std::uint64_t chunk) { emit(rid, "Progress", {{"chunkLength", chunk}}); };
  auto reply = fetch_({r.url, options.headers, options.timeout, kMaxPackageBytes}, observer);
  if (!reply) return Error{reply.error()};
  // Stricter than the fetch, which passes any 2xx: a 206, for example, would carry only part of
  // the package.
  if (reply.value().status != 200) {
    return Error{"The update server answered " + std::to_string(reply.value().status) + " for the package"};
  }
  auto& package = reply.value().body;

  // The order is essential: the signature covers the comment, so the version is read from it only
  // after verification, and the format is looked at last.
  auto comment = verify_minisign(key.value(), signature.value(), package);
  if (!comment) return Error{comment.error()};
  if (auto ok = check_signed_version(comment.value(), r.version, *running); !ok) return Error{ok.error()};
  if (auto ok = check_package_format(std::string_view(reinterpret_cast<const char*>(package.data()),
                                                      std::min<std::size_t>(package.size(), 64)));
      !ok) {
    return Error{ok.error()};
  }
  // Tells the listener that the package has passed its checks, not just that the last byte
  // arrived. It is sent before the lock is taken, so a listener that calls back into this object
  // does not block on the mutex.
  emit(rid, "Finished", Json::object());

  std::lock_guard lock(mutex_);
  auto it = pending_.find(rid);
  if (it == pending_.end()) return Error{"No pending update with this handle"};
  it->second.package = std::move(package);
  return core::ok();
}

core::VoidResult Updater::install(int rid) {
  std::vector<std::uint8_t> package;
  {
    // The package is copied under the lock and written after its release, so a slow disk does not
    // hold up other calls. The stored copy remains, and a failed install can be tried again
    // without another download.
    std::lock_guard lock(mutex_);
    auto it = pending_.find(rid);
    if (it == pending_.end()) return Error{"No pending update with this handle"};
    if (!it->second.package) return Error{"The update has not been downloaded"};
    package = *it->second.package;
  }
  if (settings_.executable_path.empty()) return Error{"The program's own file is not known; it cannot be replaced"};
  return replace_(settings_.executable_path, package);
}

core::VoidResult Updater::download_and_install(int rid, const RequestOptions& options) {
  // A failed download returns at once, so an earlier package stored under the same handle is not
  // installed in its place.
  if (auto ok = download(rid, options); !ok) return ok;
  return install(rid);
}

// Frees the stored package along with the release. An unknown handle is ignored, and an install
// that has already made its copy carries on.
void Updater::close(int rid) {
  std::lock_guard lock(mutex_);
  pending_.erase(rid);
}

}  // namespace brevanto::updater
