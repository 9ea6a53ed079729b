/*
 * Checks the decisions the updater takes from text and bytes alone: which version is newer, what a
 * manifest must hold, which addresses may be used, whether a signed comment fits the offered
 * version, and how a package must begin. Most tests are tables of inputs with the expected
 * outcome, traced by input or case name. Manifest errors are compared whole and signed-version
 * errors by fragment, so rewording a message can break a test.
 */
#include <gtest/gtest.h>

#include "updater/release.hpp"

namespace {
using namespace brevanto::updater;

// EXPECT doesn't stop the test, so a text that fails to parse is reported and the comparison goes
// on with a default Version.
Version v(const char* text) {
  auto parsed = parse_version(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Version{});
}

TEST(UpdateVersions, CompareAsNumbersWithPreReleasesFirst) {
  // Parts compare as numbers: 1.2.10 is above 1.2.9 and beta.2 below beta.10, though text order
  // says the opposite. Text after a plus sign doesn't count, a numeric pre-release part ranks
  // below a word, and alpha ranks below the longer alpha.1.
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"1.2.10", "1.2.9", 1},  {"1.3.0", "1.2.9", 1},   {"1.2.9", "1.2.9", 0},  {"1.2.8", "1.2.9", -1},
      {"2.0.0", "1.99.99", 1}, {"v1.3.0", "1.3.0", 0},  {"1.3.0+build.7", "1.3.0", 0},
      {"1.3.0-beta.1", "1.3.0", -1}, {"1.3.0-beta.2", "1.3.0-beta.10", -1}, {"1.3.0-beta", "1.3.0-alpha", 1},
      {"1.3.0-1", "1.3.0-alpha", -1}, {"1.3.0-alpha", "1.3.0-alpha.1", -1}, {"1.2.9-rc.1", "1.2.9", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int got = compare_versions(v(c.a), v(c.b));
    // Only the sign matters, so any positive or negative result is reduced to 1 or -1 first.
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    // Swapping the arguments must flip the sign, which catches a comparison that is right in one
    // direction only.
    EXPECT_EQ(-((got > 0) - (got < 0)), (compare_versions(v(c.b), v(c.a)) > 0) - (compare_versions(v(c.b), v(c.a)) < 0));
  }
}

TEST(UpdateVersions, RefusesWhatIsNotAVersion) {
  // Covers missing, empty and extra parts, a leading zero, stray spaces and a number too large for
  // 64 bits.
  for (const char* text : {"", "1", "1.2", "1.2.x", "1..2", "01.2.3", "1.2.3-", "1.2.3.4", " 1.2.3", "1.2.-3",
                           "99999999999999999999.0.0", "1.2.3-be ta"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_version(text));
  }
}

// In a raw string the \n in the notes reaches the parser as a JSON escape, so the parsed notes
// hold a real line break. The Linux entry comes second, so a reader that took the first platform
// would fail.
constexpr const char* kManifest = R"({
  "version": "1.3.0", "notes": "Faster start.\nFixes.", "pub_date": "2026-12-01T10:00:00Z",
  "platforms": {
    "darwin-x86_64": {"url": "https://dl.example/a.tar.gz", "signature": "c2ln"},
    "linux-x86_64": {"url": "https://dl.example/releases/1.3.0/brevanto", "signature": "U0lH"}
  }})";

TEST(UpdateManifest, ReadsThisTargetsEntry) {
  auto release = parse_manifest(kManifest);
  ASSERT_TRUE(release.ok()) << release.error();
  EXPECT_EQ(release.value().version.to_string(), "1.3.0");
  EXPECT_EQ(release.value().notes, "Faster start.\nFixes.");
  EXPECT_EQ(release.value().pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(release.value().url, "https://dl.example/releases/1.3.0/brevanto");
  EXPECT_EQ(release.value().signature, "U0lH");
}

TEST(UpdateManifest, ReportsWhatIsMissing) {
  // Shared by the five cases whose top level is unreadable or incomplete; a missing target, url or
  // signature has its own message.
  const std::string invalid = "Could not fetch a valid release JSON from the remote";
  struct Case {
    const char* name;
    const char* json;
    std::string error;
  } cases[] = {
      {"not JSON", "<html>", invalid},
      {"an array", "[]", invalid},
      {"no version", R"({"platforms": {}})", invalid},
      {"a bad version", R"({"version": "1.3", "platforms": {}})", invalid},
      {"no platforms", R"({"version": "1.3.0"})", invalid},
      {"only other targets", R"({"version": "1.3.0", "platforms": {"darwin-x86_64": {"url": "u", "signature": "s"}}})",
       "the platform `linux-x86_64` was not found on the response `platforms` object"},
      {"no url", R"({"version": "1.3.0", "platforms": {"linux-x86_64": {"signature": "s"}}})",
       "the `url` field was not set on the updater response"},
      {"no signature", R"({"version": "1.3.0", "platforms": {"linux-x86_64": {"url": "u"}}})",
       "the `signature` field was not set on the updater response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto release = parse_manifest(c.json);
    ASSERT_FALSE(release.ok());
    EXPECT_EQ(release.error(), c.error);
  }
}

TEST(UpdateAddresses, EndpointMustBeHttpsOrLoopback) {
  // Plain http passes only for localhost, ::1 and 127.x.x.x. The host 127.0.0.1.evil.example
  // merely starts like a loopback address, 256 doesn't fit in an address byte, and a user name is
  // refused even in front of a loopback host.
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://static.brevanto.example/releases/update.json", true},
      {"http://127.0.0.1:8002/releases/update.json", true},
      {"http://localhost:8002/releases/update.json", true},
      {"http://[::1]:8002/releases/update.json", true},
      {"http://static.brevanto.example/releases/update.json", false},
      {"http://127.0.0.1.evil.example/releases/update.json", false},
      {"http://127.1.2.3:8002/releases/update.json", true},
      {"http://127.0.0.256/releases/update.json", false},
      {"ftp://127.0.0.1/update.json", false},
      {"http://user@127.0.0.1/update.json", false},
      {"update.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(check_endpoint(c.url).ok(), c.ok);
  }
}

TEST(UpdateAddresses, PackageMustBeOnTheUpdateHost) {
  const char* endpoint = "https://static.example/releases/update.json";
  // Scheme, host and port must all match the endpoint. Port 443 is the https default, so writing
  // it out changes nothing, and neither does the letter case of the host.
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://static.example/releases/1.3.0/brevanto", true},
      {"https://STATIC.example:443/releases/1.3.0/brevanto", true},
      {"https://static.example:8443/releases/1.3.0/brevanto", false},
      {"http://static.example/releases/1.3.0/brevanto", false},
      {"https://static.example.evil/brevanto", false},
      {"https://evil@static.example/brevanto", false},
      {"https://other.example/releases/1.3.0/brevanto", false},
      {"//static.example/brevanto", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(check_package_url(endpoint, c.url).ok(), c.ok);
  }
}

TEST(UpdateSignedVersion, TheSignedVersionMustBeTheOfferedOneAndNewer) {
  // The row with "myversion:1.3.0" contains the wanted text, so a plain substring search would
  // wrongly accept it; the name has to begin its field.
  const Version running = v("1.2.9"), offered = v("1.3.0");
  struct Case {
    const char* comment;
    const char* error;  // null when accepted
  } cases[] = {
      {"timestamp:1700000000\tfile:brevanto\tversion:1.3.0", nullptr},
      {"version:1.3.0 timestamp:1", nullptr},
      {"timestamp:1700000000\tfile:brevanto", "does not name its version"},
      {"version:1.2.8", "signed as version 1.2.8, not 1.3.0"},
      {"myversion:1.3.0", "does not name its version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    auto result = check_signed_version(c.comment, offered, running);
    EXPECT_EQ(result.ok(), c.error == nullptr);
    if (c.error && !result.ok()) {
      EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
    }
  }
  // Signed and offered versions agree here, so only the comparison with the running version can
  // refuse it.
  auto older = check_signed_version("version:1.2.9", v("1.2.9"), running);
  ASSERT_FALSE(older.ok());
  EXPECT_NE(older.error().find("not newer than the running version 1.2.9"), std::string::npos);
}

TEST(UpdatePackageFormat, OnlyAnX86_64ElfIsAccepted) {
  std::string elf(64, '\0');
  // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
  // and E is one.
  elf.replace(0, 6, "\x7f" "ELF\x02\x01");
  // Offset 18 holds the low byte of the ELF machine number, where 62 means x86-64.
  elf[18] = 62;
  EXPECT_TRUE(check_package_format(elf).ok());
  std::string arm = elf;
  arm[18] = static_cast<char>(183);
  EXPECT_FALSE(check_package_format(arm).ok());
  EXPECT_FALSE(check_package_format("\x1f\x8b\x08 gzip data here ......").ok());
  // The right first four bytes, but too short to hold a header.
  EXPECT_FALSE(check_package_format("\x7f" "ELF").ok());
}

}  // namespace
