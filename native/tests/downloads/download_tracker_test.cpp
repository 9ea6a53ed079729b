/*
 * Drives a DownloadTracker against a real folder below the system's temp directory and checks the
 * names it hands out and the events it sends. Each test creates its TempHome before the tracker,
 * so the folder is removed after the tracker is gone. The order of calls carries the meaning:
 * choose_destination promises a name to a running download, and finished or failed with that path
 * ends the promise.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "downloads/download_tracker.hpp"

namespace {
using namespace brevanto;
using namespace brevanto::downloads;
namespace fs = std::filesystem;

struct RecordingSink : core::EventSink {
  std::vector<std::pair<std::string, nlohmann::ordered_json>> events;
  void emit(const std::string& event, nlohmann::ordered_json payload) override {
    events.emplace_back(event, std::move(payload));
  }
};

struct TempHome {
  // The test's own name is part of the path, so tests of one run do not share a folder.
  // current_test_info() is null outside a running test, so a TempHome must be created inside a
  // test body.
  fs::path root = fs::temp_directory_path() /
                  ("brevanto-downloads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempHome() { fs::create_directories(root); }
  ~TempHome() { fs::remove_all(root); }
};

TEST(DownloadTracker, MakesTheFolderAndNumbersNamesOnDiskOrPromisedToRunningDownloads) {
  TempHome home;
  const fs::path folder = home.root / "Downloads";
  RecordingSink sink;
  DownloadTracker tracker(sink, folder.string());

  auto first = tracker.choose_destination("template.xlsx");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), (folder / "template.xlsx").string());
  EXPECT_TRUE(fs::is_directory(folder));

  // The first has not written anything yet; a second download must still not get its name.
  auto second = tracker.choose_destination("template.xlsx");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value(), (folder / "template (1).xlsx").string());

  // The file has to exist before finished is called: from then on its presence on disk is what
  // keeps "template.xlsx" taken.
  std::ofstream(first.value()) << "done";
  tracker.finished("blob:x", first.value());
  tracker.failed("blob:y", second.value(), "template.xlsx", "cancelled");
  // The failed one's name is free again; the finished one's is on disk.
  auto third = tracker.choose_destination("template.xlsx");
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third.value(), (folder / "template (1).xlsx").string());

  // The link's target does not exist, so a check that follows links would call "link.txt" free,
  // and writing to it would create a file outside the folder.
  fs::create_symlink(home.root / "nowhere", folder / "link.txt");
  auto dangling = tracker.choose_destination("link.txt");
  ASSERT_TRUE(dangling.ok());
  EXPECT_EQ(dangling.value(), (folder / "link (1).txt").string()) << "a dangling link must not be written through";
}

TEST(DownloadTracker, ReportsEachOutcomeWithTheSavedName) {
  TempHome home;
  RecordingSink sink;
  DownloadTracker tracker(sink, (home.root / "d").string());
  auto path = tracker.choose_destination("../a.csv");
  ASSERT_TRUE(path.ok());
  tracker.finished("blob:1", path.value());
  // No destination was chosen for this download, so the event's file name comes from the suggested
  // name, with its folder part removed.
  tracker.failed("https://x/y", "", "../b.csv", "Network error");

  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].first, "download-finished");
  EXPECT_EQ(sink.events[0].second,
            (nlohmann::ordered_json{{"fileName", "a.csv"}, {"path", path.value()}, {"url", "blob:1"}}));
  EXPECT_EQ(sink.events[1].first, "download-failed");
  EXPECT_EQ(sink.events[1].second,
            (nlohmann::ordered_json{{"fileName", "b.csv"}, {"error", "Network error"}, {"url", "https://x/y"}}));
}

TEST(DownloadTracker, AFolderThatCannotBeMadeIsAnError) {
  TempHome home;
  // A plain file stands where a parent folder is needed, so creating "Downloads" below it fails
  // whatever rights the user has.
  std::ofstream(home.root / "file") << "not a folder";
  RecordingSink sink;
  DownloadTracker tracker(sink, (home.root / "file" / "Downloads").string());
  auto path = tracker.choose_destination("a.txt");
  ASSERT_FALSE(path.ok());
  EXPECT_NE(path.error().find("download folder"), std::string::npos) << path.error();
}

}  // namespace
