/*
 * Checks, mostly by tables, how a suggested download name becomes one that can be saved.
 * sanitize_file_name cleans and shortens the name, then unique_file_name numbers it by asking a
 * predicate whether a candidate is taken, and download_folder picks the folder. The predicates
 * here are lambdas over fixed answers, so the disk is not touched.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "downloads/file_names.hpp"

namespace {
using namespace brevanto::downloads;

// Both kinds of slash separate folders and just the last part survives, then dots and spaces at
// its ends and control bytes are dropped. "../../.bashrc" becomes ".bashrc" and then "bashrc".
// When nothing is left, as for "..", the name is "download".
TEST(DownloadFileNames, SuggestedNamesBecomePlainFileNames) {
  struct Case {
    const char* suggested;
    const char* expected;
  } cases[] = {
      {"knowledge-template.xlsx", "knowledge-template.xlsx"},
      {"海报 2024.png", "海报 2024.png"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"dir/", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"  . hidden.txt", "hidden.txt"},
      {"report.pdf. . ", "report.pdf"},
      {"a\nb\tc\x7f.csv", "abc.csv"},
      {"\x1b[31mred.txt", "[31mred.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(sanitize_file_name(c.suggested), c.expected);
  }
}

TEST(DownloadFileNames, LongNamesAreCutOnCharacterBoundariesKeepingTheExtension) {
  // 100 three-byte characters: a cut at 255 bytes that ignored boundaries would split one.
  std::string stem;
  // The input is 300 bytes of stem plus 5 of extension. Under 255 bytes the stem may take 250,
  // which holds 83 whole characters, or 249 bytes.
  for (int i = 0; i < 100; ++i) stem += "表";
  const std::string name = sanitize_file_name(stem + ".xlsx");
  EXPECT_LE(name.size(), kMaxNameBytes);
  EXPECT_TRUE(name.ends_with(".xlsx")) << name;
  // The 5 bytes of ".xlsx" are taken off, and what remains must be whole three-byte characters.
  EXPECT_EQ((name.size() - 5) % 3, 0u) << "a character was split";

  // An extension that is itself over the limit cannot be kept whole, so the end of the name is cut
  // instead.
  const std::string long_extension = sanitize_file_name("a." + std::string(300, 'x'));
  EXPECT_EQ(long_extension.size(), kMaxNameBytes);
  EXPECT_TRUE(long_extension.starts_with("a.x"));
}

// The number goes before the last dot, and the lowest free one wins: with "a (2).xlsx" taken but
// "a (1).xlsx" free, the result is 1.
TEST(DownloadFileNames, TakenNamesGetTheFirstFreeNumber) {
  struct Case {
    const char* name;
    std::set<std::string> taken;
    const char* expected;
  } cases[] = {
      {"a.xlsx", {}, "a.xlsx"},
      {"a.xlsx", {"a.xlsx"}, "a (1).xlsx"},
      {"a.xlsx", {"a.xlsx", "a (1).xlsx", "a (2).xlsx"}, "a (3).xlsx"},
      {"a.xlsx", {"a.xlsx", "a (2).xlsx"}, "a (1).xlsx"},
      {"README", {"README"}, "README (1)"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (1).gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = unique_file_name(c.name, [&](const std::string& n) { return c.taken.contains(n); });
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), c.expected);
  }
}

TEST(DownloadFileNames, NumberedCopiesOfALongNameStayWithinTheLimit) {
  // The suffix " (1)" adds four bytes, so a name already at the limit must lose more of its stem
  // to make room.
  const std::string name = sanitize_file_name(std::string(300, 'n') + ".csv");
  auto result = unique_file_name(name, [&](const std::string& n) { return n == name; });
  ASSERT_TRUE(result.ok());
  EXPECT_LE(result.value().size(), kMaxNameBytes);
  EXPECT_TRUE(result.value().ends_with(" (1).csv")) << result.value();
}

TEST(DownloadFileNames, GivesUpWhenEveryNumberIsTaken) {
  // No candidate is ever free here, so the call returns only because the search is bounded.
  auto result = unique_file_name("a.txt", [](const std::string&) { return true; });
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("a.txt"), std::string::npos);
}

TEST(DownloadFileNames, DownloadFolderPrefersTheDesktopSetting) {
  EXPECT_EQ(download_folder("/home/u/Téléchargements", "/home/u"), "/home/u/Téléchargements");
  EXPECT_EQ(download_folder(nullptr, "/home/u"), "/home/u/Downloads");
  EXPECT_EQ(download_folder("", "/home/u"), "/home/u/Downloads");
}

}  // namespace
