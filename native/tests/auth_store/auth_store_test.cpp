#include "auth_store/auth_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "auth_store/auth_store_detail.hpp"
#include "private_keyring.hpp"

namespace brevanto::auth_store {
namespace {

using testing::PrivateKeyring;

constexpr const char* kUnavailable = "Secure session storage is unavailable";
constexpr const char* kBusy = "Secure storage is busy";
constexpr const char* kReadFailed = "Could not read your secure session. Unlock your system keychain and retry.";
constexpr const char* kSaveFailed = "Could not save your secure session";
constexpr const char* kClearFailed = "Could not clear your secure session";

struct ProgramRun {
  int status = -1;
  std::string out;
};

/** Runs a client program on the private bus, feeding `input` on stdin and collecting stdout. */
ProgramRun run_client(const PrivateKeyring& keyring, const std::vector<std::string>& argv,
                      const std::string& input = {}) {
  ProgramRun run;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return run;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return run;
  }
  pid_t pid = testing::spawn(argv, keyring.client_env(), in[0], out[1], keyring.log_path());
  close(in[0]);
  close(out[1]);
  if (pid > 0 && !input.empty()) {
    [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
  }
  close(in[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

/** Another Secret Service client's view of the keyring: how many items carry our two attributes. */
int count_items(const PrivateKeyring& keyring) {
  const auto run = run_client(keyring, {*testing::find_program("secret-tool"), "search", "--all", "service",
                                        "com.brevanto.app", "account", "native-session"});
  // Each item opens with a "[<path>]" line.
  int items = 0;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('[')) ++items;
  }
  return items;
}

/** A fresh bus and keyring per test: every case starts from an empty, unlocked keyring. */
class AuthStoreKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = PrivateKeyring::missing_tools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const std::string failed = keyring_.start(/*with_keyring=*/true);
    ASSERT_EQ(failed, "");
  }
  void TearDown() override {
    detail::set_operation_timeout(saved_timeout_);
    EXPECT_TRUE(keyring_.stop()) << "a Secret Service proxy outlived its operation";
  }

  PrivateKeyring keyring_;
  const std::chrono::milliseconds saved_timeout_ = detail::operation_timeout();
};

TEST_F(AuthStoreKeyringTest, MissingItemReadsNullAndClearsWithoutError) {
  const auto read = read_auth_token();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_FALSE(read.value().has_value());

  for (int round = 0; round < 2; ++round) {
    const auto cleared = clear_auth_token();
    EXPECT_TRUE(cleared.ok()) << "round " << round << ": " << cleared.error();
  }
}

TEST_F(AuthStoreKeyringTest, TokenReadsBackByteForByte) {
  struct Case {
    const char* name;
    std::string token;
  };
  const std::vector<Case> cases = {
      {"typical", "eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOjQyfQ.c2lnbmF0dXJl"},
      {"non-ASCII", "Zürich·東京·🔑·ñ"},
      {"empty", ""},
      {"embedded NUL", std::string("before\0after", 12)},
      {"whitespace kept", "  token with\ttabs and\nnewline  "},
      {"long", std::string(64 * 1024, 'x') + "end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto stored = store_auth_token(c.token);
    ASSERT_TRUE(stored.ok()) << stored.error();
    const auto read = read_auth_token();
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(*read.value(), c.token);
  }
}

TEST_F(AuthStoreKeyringTest, ItemIsSharedWithOtherSecretServiceClients) {
  // Written by us, found by another client under service = identifier, account = "native-session".
  ASSERT_TRUE(store_auth_token("ours").ok());
  const auto lookup = run_client(keyring_, {*testing::find_program("secret-tool"), "lookup", "service",
                                            "com.brevanto.app", "account", "native-session"});
  EXPECT_EQ(lookup.status, 0);
  EXPECT_EQ(lookup.out, "ours");

  // Written by another client (no schema name of ours), still our item.
  ASSERT_TRUE(clear_auth_token().ok());
  const auto stored = run_client(keyring_,
                                 {*testing::find_program("secret-tool"), "store", "--label=other", "service",
                                  "com.brevanto.app", "account", "native-session"},
                                 "theirs");
  ASSERT_EQ(stored.status, 0);
  const auto read = read_auth_token();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), std::optional<std::string>("theirs"));

  // Unrelated items are left alone by clear.
  ASSERT_EQ(run_client(keyring_,
                       {*testing::find_program("secret-tool"), "store", "--label=x", "service", "com.brevanto.app",
                        "account", "someone-else"},
                       "keep")
                .status,
            0);
  ASSERT_TRUE(clear_auth_token().ok());
  EXPECT_EQ(run_client(keyring_, {*testing::find_program("secret-tool"), "lookup", "service", "com.brevanto.app",
                                  "account", "someone-else"})
                .out,
            "keep");
}

TEST_F(AuthStoreKeyringTest, PrefetchedTokenIsHandedOutOnceAndNeverAfterAWrite) {
  // Another client replaces the item behind our back, so a read shows whether it came from the
  // prefetch (the old text) or from the keyring (the new one).
  const auto replace_externally = [this](const std::string& text) {
    ASSERT_EQ(run_client(keyring_,
                         {*testing::find_program("secret-tool"), "store", "--label=other", "service",
                          "com.brevanto.app", "account", "native-session"},
                         text)
                  .status,
              0);
  };
  const auto read_value = [] {
    const auto read = read_auth_token();
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? read.value() : std::optional<std::string>("<error>");
  };

  {
    SCOPED_TRACE("prefetched, then read twice");
    ASSERT_TRUE(store_auth_token("at-start").ok());
    begin_auth_token_prefetch()();
    replace_externally("later");
    EXPECT_EQ(read_value(), std::optional<std::string>("at-start"));
    EXPECT_EQ(read_value(), std::optional<std::string>("later"));
  }
  {
    SCOPED_TRACE("a store after the prefetch wins");
    begin_auth_token_prefetch()();
    ASSERT_TRUE(store_auth_token("signed-in").ok());
    EXPECT_EQ(read_value(), std::optional<std::string>("signed-in"));
  }
  {
    SCOPED_TRACE("a clear after the prefetch wins");
    begin_auth_token_prefetch()();
    ASSERT_TRUE(clear_auth_token().ok());
    EXPECT_EQ(read_value(), std::nullopt);
  }
  {
    SCOPED_TRACE("a read before the prefetch runs reads for itself, and the late prefetch keeps nothing");
    ASSERT_TRUE(store_auth_token("first").ok());
    auto late = begin_auth_token_prefetch();
    EXPECT_EQ(read_value(), std::optional<std::string>("first"));
    late();
    replace_externally("second");
    EXPECT_EQ(read_value(), std::optional<std::string>("second"));
  }
  {
    SCOPED_TRACE("a read while the prefetch runs waits for it");
    ASSERT_TRUE(store_auth_token("racing").ok());
    auto job = begin_auth_token_prefetch();
    std::thread worker(job);
    EXPECT_EQ(read_value(), std::optional<std::string>("racing"));
    worker.join();
  }
}

TEST_F(AuthStoreKeyringTest, SecondStoreReplacesAndClearRemoves) {
  ASSERT_TRUE(store_auth_token("first").ok());
  ASSERT_TRUE(store_auth_token("second").ok());
  EXPECT_EQ(count_items(keyring_), 1);
  EXPECT_EQ(read_auth_token().value(), std::optional<std::string>("second"));

  ASSERT_TRUE(clear_auth_token().ok());
  EXPECT_EQ(count_items(keyring_), 0);
  const auto read = read_auth_token();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_FALSE(read.value().has_value());
  EXPECT_TRUE(clear_auth_token().ok());
}

TEST_F(AuthStoreKeyringTest, SecretThatIsNotUtf8IsAReadFailure) {
  // Not null: the item exists, it just cannot be a token.
  ASSERT_EQ(run_client(keyring_,
                       {*testing::find_program("secret-tool"), "store", "--label=bad", "service", "com.brevanto.app",
                        "account", "native-session"},
                       "\xff\xfe\x80")
                .status,
            0);
  const auto read = read_auth_token();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), kReadFailed);
}

TEST_F(AuthStoreKeyringTest, LockedKeyringFailsEveryCallWithoutPrompting) {
  ASSERT_TRUE(store_auth_token("kept").ok());
  ASSERT_EQ(keyring_.lock_default_collection(), "");

  // A short bound turns an unwanted prompt or a hang into "unavailable" rather than a stuck test.
  detail::set_operation_timeout(std::chrono::seconds(5));
  const auto read = read_auth_token();
  ASSERT_FALSE(read.ok()) << "a locked item must not read as signed out";
  EXPECT_EQ(read.error(), kReadFailed);

  const auto stored = store_auth_token("replacement");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), kSaveFailed);

  const auto cleared = clear_auth_token();
  ASSERT_FALSE(cleared.ok()) << "a sign-out must not report success while the token stays behind";
  EXPECT_EQ(cleared.error(), kClearFailed);

  EXPECT_EQ(count_items(keyring_), 1) << "the locked item must still be there";
  // A background task never asks for the keyring password; the user unlocks it and retries.
  EXPECT_EQ(keyring_.unlock_requests(), 0);
}

TEST_F(AuthStoreKeyringTest, ServiceThatStopsAnsweringIsBoundedInTime) {
  ASSERT_TRUE(store_auth_token("before").ok());
  detail::set_operation_timeout(std::chrono::seconds(1));
  keyring_.freeze_keyring(true);

  const auto started = std::chrono::steady_clock::now();
  const auto read = read_auth_token();
  const auto stored = store_auth_token("during");
  const auto cleared = clear_auth_token();
  const auto elapsed = std::chrono::steady_clock::now() - started;
  keyring_.freeze_keyring(false);

  for (const std::string& error : {read.ok() ? std::string() : read.error(),
                                   stored.ok() ? std::string() : stored.error(),
                                   cleared.ok() ? std::string() : cleared.error()}) {
    EXPECT_EQ(error, kUnavailable);
  }
  // Each call ends on its own deadline, long before D-Bus's 25 s reply timeout would have.
  EXPECT_LT(elapsed, std::chrono::seconds(20));

  // Once the service answers again, so does the store, with the item untouched.
  detail::set_operation_timeout(saved_timeout_);
  EXPECT_EQ(read_auth_token().value(), std::optional<std::string>("before"));
}

TEST_F(AuthStoreKeyringTest, ConcurrentCallsCompleteOneAfterAnother) {
  constexpr int kWriters = 6;
  std::vector<std::thread> threads;
  std::vector<std::string> errors(kWriters * 2);
  for (int i = 0; i < kWriters; ++i) {
    threads.emplace_back([i, &errors] {
      const auto r = store_auth_token("token-" + std::to_string(i));
      if (!r.ok()) errors[i] = r.error();
    });
    threads.emplace_back([i, &errors] {
      const auto r = read_auth_token();
      if (!r.ok()) errors[kWriters + i] = r.error();
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& e : errors) EXPECT_EQ(e, "");

  const auto read = read_auth_token();
  ASSERT_TRUE(read.ok() && read.value().has_value());
  EXPECT_EQ(read.value()->rfind("token-", 0), 0u) << *read.value();
  EXPECT_EQ(count_items(keyring_), 1);
}

class AuthStoreWithoutServiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (started_) {
      EXPECT_TRUE(keyring_.stop());
    }
  }
  PrivateKeyring keyring_;
  bool started_ = false;
};

TEST_F(AuthStoreWithoutServiceTest, EveryCallReportsStorageUnavailable) {
  const std::string missing = PrivateKeyring::missing_tools();
  if (!missing.empty()) GTEST_SKIP() << missing;
  started_ = true;
  ASSERT_EQ(keyring_.start(/*with_keyring=*/false), "");

  const auto read = read_auth_token();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), kUnavailable);
  const auto stored = store_auth_token("t");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), kUnavailable);
  const auto cleared = clear_auth_token();
  ASSERT_FALSE(cleared.ok());
  EXPECT_EQ(cleared.error(), kUnavailable);
}

TEST(AuthStoreWithoutBus, UnreachableBusReportsStorageUnavailable) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevanto-test-bus", 1);
  const auto read = read_auth_token();
  const auto stored = store_auth_token("t");
  const auto cleared = clear_auth_token();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), kUnavailable);
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), kUnavailable);
  ASSERT_FALSE(cleared.ok());
  EXPECT_EQ(cleared.error(), kUnavailable);
}

TEST(AuthStoreAccess, OperationsNeverOverlap) {
  std::atomic<int> inside{0}, most{0};
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      const auto r = detail::with_access([&]() -> core::VoidResult {
        const int now = ++inside;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        --inside;
        return core::ok();
      });
      if (!r.ok()) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(failures.load(), 0);
}

TEST(AuthStoreAccessDeathTest, FailureInsideTheLockLeavesStorageBusyForGood) {
  // Poisoning is permanent for the process, so it is observed in a child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const auto failed = detail::with_access([]() -> core::VoidResult { throw std::runtime_error("boom"); });
        bool good = !failed.ok() && failed.error() == kUnavailable;
        for (int i = 0; i < 2; ++i) {
          const auto read = read_auth_token();
          const auto stored = store_auth_token("t");
          const auto cleared = clear_auth_token();
          good = good && !read.ok() && read.error() == kBusy && !stored.ok() && stored.error() == kBusy &&
                 !cleared.ok() && cleared.error() == kBusy;
        }
        std::_Exit(good ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brevanto::auth_store
