/*
 * Reserves a save path for each download and reports how the download ended. choose_destination
 * puts the path it picks into running_, where it stays until finished or failed is called with
 * that same string. This keeps two downloads that overlap from getting one name while neither file
 * is on disk yet.
 */
#include "downloads/download_tracker.hpp"

#include <filesystem>
#include <system_error>

#include "downloads/file_names.hpp"

namespace brevanto::downloads {
namespace fs = std::filesystem;

DownloadTracker::DownloadTracker(core::EventSink& events, std::string folder)
    : events_(events), folder_(std::move(folder)) {}

core::Result<std::string> DownloadTracker::choose_destination(const std::string& suggested_name) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec || !fs::is_directory(folder_, ec)) {
    return core::error("The download folder " + folder_ + " could not be made: " + ec.message());
  }
  const fs::path folder(folder_);
  auto name = unique_file_name(sanitize_file_name(suggested_name), [&](const std::string& candidate) {
    const std::string path = (folder / candidate).string();
    std::error_code exists_ec;
    // A dangling link counts as taken: saving through it would write wherever it points.
    return running_.contains(path) || fs::symlink_status(path, exists_ec).type() != fs::file_type::not_found;
  });
  if (!name) return core::Error{name.error()};
  std::string path = (folder / name.value()).string();
  // The entry is compared as plain text, so finished and failed must be given this exact string;
  // another spelling of the path would leave the name taken.
  running_.insert(path);
  return path;
}

void DownloadTracker::finished(const std::string& url, const std::string& path) {
  running_.erase(path);
  events_.emit(kFinishedEvent, {{"fileName", fs::path(path).filename().string()}, {"path", path}, {"url", url}});
}

void DownloadTracker::failed(const std::string& url, const std::string& path, const std::string& suggested_name,
                             const std::string& error) {
  if (!path.empty()) running_.erase(path);
  // A suggested "a/b.txt" is reported as "b.txt" when no path was chosen; otherwise the reserved
  // name is used, which may be "b (1).txt".
  const std::string name = path.empty() ? sanitize_file_name(suggested_name) : fs::path(path).filename().string();
  events_.emit(kFailedEvent, {{"fileName", name}, {"error", error}, {"url", url}});
}

}  // namespace brevanto::downloads
