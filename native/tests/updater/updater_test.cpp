/*
 * Runs Updater from check to install against an in-memory server, then tries
 * replace_file_atomically on real files in a temporary folder. A test publishes a manifest and
 * package, check() returns the release with a rid, and download_and_install(rid) fetches and
 * verifies the package before handing it to the install callback. Harness only records those
 * bytes, so an empty installed list shows that nothing got through.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "signing_key.hpp"
#include "updater/install_file.hpp"
#include "updater/updater.hpp"

namespace {
using namespace brevanto::updater;
using brevanto::test::SigningKey;
using Json = nlohmann::ordered_json;

// A loopback address, because plain http is refused for other hosts; the package address below
// shares its host and port.
constexpr const char* kEndpoint = "http://127.0.0.1:8002/releases/update.json";
constexpr const char* kPackageUrl = "http://127.0.0.1:8002/releases/1.3.0/brevanto";

// Builds 4096 bytes that pass the package format check: the start of a 64-bit ELF header, the
// x86-64 machine number, and the marker everywhere else.
std::vector<std::uint8_t> program(char marker) {
  std::vector<std::uint8_t> elf(4096, static_cast<std::uint8_t>(marker));
  const std::uint8_t head[] = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0};
  std::copy(std::begin(head), std::end(head), elf.begin());
  elf[18] = 62;
  // The machine number takes two bytes, low byte first, and the fill left the marker in this one.
  elf[19] = 0;
  return elf;
}

struct RecordingEvents : brevanto::core::EventSink {
  std::vector<std::string> kinds;
  // Keeps just the event name, so the tests check the order of events and not their sizes. A
  // payload without a text "event" makes get throw.
  void emit(const std::string&, Json payload) override { kinds.push_back(payload["event"].get<std::string>()); }
};

/** A fake server: one manifest and the files it points at. */
struct Server {
  // Keyed by full address; the manifest sits here under the endpoint, next to the packages.
  std::map<std::string, std::vector<std::uint8_t>> files;
  void manifest(const std::string& version, const std::string& url, const std::string& signature) {
    const std::string text = Json{{"version", version},
                                  {"notes", "notes"},
                                  {"pub_date", "2026-12-01"},
                                  {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
                                 .dump();
    files[kEndpoint] = {text.begin(), text.end()};
  }
  Fetch fetch() {
    // Captures this and not a copy of the files, so files added after the Updater was built are
    // served too. The Server must outlive the returned function.
    return [this](const FetchRequest& request, const FetchObserver& observer) -> brevanto::core::Result<FetchResponse> {
      auto it = files.find(request.url);
      if (it == files.end()) return FetchResponse{404, {}};
      // Refused before the observer is called, so an oversized file produces no events from here;
      // a file of exactly max_bytes passes.
      if (it->second.size() > request.max_bytes) return brevanto::core::Error{"larger than the allowed size"};
      if (observer.started) observer.started(it->second.size());
      // The whole body counts as one step, which is why the install test expects a single
      // Progress.
      if (observer.progress) observer.progress(it->second.size());
      return FetchResponse{200, it->second};
    };
  }
};

// Member order matters: updater is built last from key, server and events, and its callback writes
// to installed.
struct Harness {
  SigningKey key;
  Server server;
  RecordingEvents events;
  std::vector<std::vector<std::uint8_t>> installed;
  Updater updater{{kEndpoint, key.public_key_setting(), "1.2.9", "/opt/brevanto/brevanto"},
                  server.fetch(),
                  [this](const std::string&, std::span<const std::uint8_t> data) {
                    installed.emplace_back(data.begin(), data.end());
                    return brevanto::core::ok();
                  },
                  &events};
};

TEST(Updater, FindsDownloadsVerifiesAndInstallsANewerSignedProgram) {
  Harness h;
  const auto package = program('n');
  h.server.files[kPackageUrl] = package;
  // The manifest carries the whole signature file encoded in base64 once more, not just the
  // signature line.
  h.server.manifest("1.3.0", kPackageUrl, SigningKey::base64(h.key.sign(package, "timestamp:1\tversion:1.3.0")));
  auto info = h.updater.check({});
  ASSERT_TRUE(info.ok()) << info.error();
  ASSERT_FALSE(info.value().is_null());
  EXPECT_EQ(info.value()["version"], "1.3.0");
  EXPECT_EQ(info.value()["currentVersion"], "1.2.9");
  EXPECT_EQ(info.value()["body"], "notes");
  auto done = h.updater.download_and_install(info.value()["rid"].get<int>(), {});
  ASSERT_TRUE(done.ok()) << done.error();
  ASSERT_EQ(h.installed.size(), 1u);
  EXPECT_EQ(h.installed[0], package);
  EXPECT_EQ(h.events.kinds, (std::vector<std::string>{"Started", "Progress", "Finished"}));
}

TEST(Updater, OffersNothingThatIsNotNewer) {
  // 1.0.10 has the larger last number but the smaller middle one, so it is still older than 1.2.9.
  for (const char* version : {"1.2.9", "1.2.8", "1.0.10"}) {
    SCOPED_TRACE(version);
    Harness h;
    // No package is served and "x" is no real signature, yet the check succeeds with null: an
    // older or equal version ends it before either matters.
    h.server.manifest(version, kPackageUrl, "x");
    auto info = h.updater.check({});
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_TRUE(info.value().is_null());
  }
}

TEST(Updater, RefusesBadPackagesAndLeavesTheProgramAlone) {
  const SigningKey other;
  struct Case {
    const char* name;
    // Fills the server once the Harness exists, because the signatures must come from that
    // harness's own key.
    std::function<void(Harness&)> serve;
    const char* error;
  } cases[] = {
      {"a tampered byte",
       [](Harness& h) {
         auto package = program('n');
         // Signed before the byte is changed. Byte 100 lies past the header, so the file still
         // looks like a program and only the signature can give it away.
         const auto sig = h.key.sign(package, "version:1.3.0");
         package[100] ^= 1;
         h.server.files[kPackageUrl] = package;
         h.server.manifest("1.3.0", kPackageUrl, SigningKey::base64(sig));
       },
       "does not match"},
      {"another key's signature",
       [&other](Harness& h) {
         const auto package = program('n');
         h.server.files[kPackageUrl] = package;
         h.server.manifest("1.3.0", kPackageUrl, SigningKey::base64(other.sign(package, "version:1.3.0")));
       },
       "signed with key"},
      {"an older signed program offered as newer",
       [](Harness& h) {
         const auto package = program('o');
         h.server.files[kPackageUrl] = package;
         // The key and signature are right; only the version in the trusted comment contradicts
         // the manifest.
         h.server.manifest("1.3.0", kPackageUrl, SigningKey::base64(h.key.sign(package, "version:1.2.8")));
       },
       "signed as version 1.2.8"},
      {"a package on another host",
       [](Harness& h) {
         const auto package = program('n');
         // Served and correctly signed, so the refusal can't come from a missing file or a bad
         // signature.
         h.server.files["https://elsewhere.example/brevanto"] = package;
         h.server.manifest("1.3.0", "https://elsewhere.example/brevanto",
                           SigningKey::base64(h.key.sign(package, "version:1.3.0")));
       },
       "not on the update host"},
      {"an oversized package",
       [](Harness& h) {
         // One byte over the limit, so the fake fetch itself returns the expected error.
         h.server.files[kPackageUrl] = std::vector<std::uint8_t>(kMaxPackageBytes + 1, 0);
         h.server.manifest("1.3.0", kPackageUrl, SigningKey::base64(h.key.sign(program('n'), "version:1.3.0")));
       },
       "larger than the allowed"},
      {"a signed file that is not a program",
       [](Harness& h) {
         // A script with a valid signature, so only the format check is left to refuse it.
         const std::vector<std::uint8_t> text{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h'};
         h.server.files[kPackageUrl] = text;
         h.server.manifest("1.3.0", kPackageUrl, SigningKey::base64(h.key.sign(text, "version:1.3.0")));
       },
       "not a program"},
      {"a signature that is not base64",
       [](Harness& h) {
         h.server.files[kPackageUrl] = program('n');
         h.server.manifest("1.3.0", kPackageUrl, "%%%");
       },
       "not valid base64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.serve(h);
    auto info = h.updater.check({});
    // The check succeeds in all these cases, because it doesn't judge the package; the refusal has
    // to come from the download.
    ASSERT_TRUE(info.ok()) << info.error();
    ASSERT_FALSE(info.value().is_null());
    const int rid = info.value()["rid"].get<int>();
    auto done = h.updater.download_and_install(rid, {});
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.error().find(c.error), std::string::npos) << done.error();
    EXPECT_TRUE(h.installed.empty());
    // Nothing unverified is kept for a later install either.
    EXPECT_FALSE(h.updater.install(rid).ok());
  }
}

TEST(Updater, RefusesAPlainHttpEndpointOffLoopback) {
  SigningKey key;
  Updater updater({"http://static.example/releases/update.json", key.public_key_setting(), "1.2.9", "/x"},
                  [](const FetchRequest&, const FetchObserver&) -> brevanto::core::Result<FetchResponse> {
                    // The endpoint must be refused before any request is made, so reaching the
                    // fetch is itself a failure. That is also why the installer and event sink can
                    // be null.
                    ADD_FAILURE() << "fetched";
                    return FetchResponse{};
                  },
                  nullptr, nullptr);
  auto info = updater.check({});
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error(), "The configured updater endpoint must use a secure protocol like `https`.");
}

TEST(ReplaceFile, ReplacesKeepingTheModeAndLeavesNothingBehindOnFailure) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("brevanto-replace-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto target = dir / "brevanto";
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0751);
  const std::vector<std::uint8_t> fresh{'n', 'e', 'w'};
  ASSERT_TRUE(replace_file_atomically(target.string(), fresh).ok());
  std::ifstream in(target);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "new");
  struct stat info {};
  ::stat(target.c_str(), &info);
  // The mask drops the file type bits. A new file under the common umask 022 would get 0644 or
  // 0755, so 0751 shows that the old mode was carried over.
  EXPECT_EQ(info.st_mode & 07777, 0751u);

  // A folder in the program's place and a missing program are both refused.
  std::filesystem::create_directories(dir / "folder");
  EXPECT_FALSE(replace_file_atomically((dir / "folder").string(), fresh).ok());
  EXPECT_FALSE(replace_file_atomically((dir / "missing").string(), fresh).ok());
  std::size_t entries = 0;
  // The program and the folder count 1 each. A name starting with a dot counts 100, so one hidden
  // leftover already spoils the total of 2.
  for (auto& e : std::filesystem::directory_iterator(dir)) entries += e.path().filename().string().starts_with(".") ? 100 : 1;
  EXPECT_EQ(entries, 2u) << "a temporary file was left behind";
  std::filesystem::remove_all(dir);
}

}  // namespace
