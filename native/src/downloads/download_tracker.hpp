#pragma once
// What happens to each file the page downloads: where it is saved, and the event that tells the
// page the outcome ("download-finished" only once the file is written, else "download-failed").
// The web view's download signals call it on the main thread.
#include <set>
#include <string>

#include "core/events.hpp"
#include "core/result.hpp"

namespace brevanto::downloads {

inline constexpr const char* kFinishedEvent = "download-finished";
inline constexpr const char* kFailedEvent = "download-failed";

class DownloadTracker {
 public:
  /** `folder` is made on the first download when missing. */
  DownloadTracker(core::EventSink& events, std::string folder);

  /**
   * The absolute path to save a download under: the sanitised name in the folder, numbered when
   * the name is already on disk or promised to a download still running.
   */
  core::Result<std::string> choose_destination(const std::string& suggested_name);
  /** The file at `path` is complete. */
  void finished(const std::string& url, const std::string& path);
  /** Nothing usable was saved; `path` is empty when no destination had been chosen. */
  void failed(const std::string& url, const std::string& path, const std::string& suggested_name,
              const std::string& error);

  const std::string& folder() const { return folder_; }

 private:
  core::EventSink& events_;
  std::string folder_;
  std::set<std::string> running_;  // paths chosen for downloads not yet over
};

}  // namespace brevanto::downloads
