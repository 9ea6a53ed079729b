/*
 * Tests how a second launch passes its arguments and working directory to the copy already
 * running. The first tests cover the message format, the socket path and the printed line without
 * any socket. The others use real Unix sockets in a temporary directory: the first acquire on a
 * path becomes the primary and listens, and a later one sends its message and gets no listener.
 * Raw sockets play the dead, oversized and stalled peers, after which a normal launch must still
 * get through.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/single_instance_message.hpp"
#include "shell/single_instance.hpp"

namespace {
using namespace brevanto::core;
using brevanto::shell::SingleInstance;
using namespace std::string_literals;

TEST(SingleInstanceMessage, EncodeAndParse) {
  // On the wire the working directory comes first, then two NULs, then the arguments with one NUL
  // between them. The first double NUL is the separator, so in "/w\0\0/bin/b\0\0x" the second pair
  // encloses an empty argument. The s suffix keeps the NULs, at which a plain literal would be cut
  // off.
  struct Case {
    SingleInstanceMessage message;
    std::string wire;
  } cases[] = {
      {{{"/usr/bin/brevanto", "--flag"}, "/home/u"}, "/home/u\0\0/usr/bin/brevanto\0--flag"s},
      {{{"/bin/b"}, ""}, "\0\0/bin/b"s},
      {{{"/bin/b", "", "x"}, "/w"}, "/w\0\0/bin/b\0\0x"s},  // an empty argument keeps its place
      {{{""}, "/w"}, "/w\0\0"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_single_instance_message(c.message), c.wire);
    auto parsed = parse_single_instance_message(c.wire);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, c.message);
  }
}

TEST(SingleInstanceMessage, RejectsMalformedAndOversized) {
  EXPECT_FALSE(parse_single_instance_message("no separator"));
  // A single NUL does not separate the directory from the arguments.
  EXPECT_FALSE(parse_single_instance_message("/w\0arg"s));
  EXPECT_FALSE(parse_single_instance_message(std::string(kMaxSingleInstanceMessage + 1, 'a')));
  std::string at_cap(kMaxSingleInstanceMessage, 'a');
  // Gives a message of exactly the maximum length with the directory "a" and one long argument, so
  // the limit itself is still accepted.
  at_cap[1] = at_cap[2] = '\0';
  EXPECT_TRUE(parse_single_instance_message(at_cap));
  // The bytes FF and FE cannot occur in UTF-8; each becomes the replacement character U+FFFD,
  // encoded as EF BF BD, and the message is kept.
  auto repaired = parse_single_instance_message("/w\xFF\0\0a\xFE"s);
  ASSERT_TRUE(repaired);
  EXPECT_EQ(repaired->cwd, "/w\xEF\xBF\xBD");
  EXPECT_EQ(repaired->args[0], "a\xEF\xBF\xBD");
}

TEST(SingleInstanceMessage, SocketPathAndPrintedLine) {
  // Dots and dashes in the name become underscores, and a directory that already ends in a slash
  // gets no second one.
  EXPECT_EQ(single_instance_socket_path("/run/user/1000", "com.brevanto.app"), "/run/user/1000/com_brevanto_app_si.sock");
  EXPECT_EQ(single_instance_socket_path("/tmp/", "a-b.c"), "/tmp/a_b_c_si.sock");
  EXPECT_EQ(second_instance_line({{"/opt/brevanto", "say \"hi\""}, "/home/u"}),
            "其他实例已启动，参数: [\"/opt/brevanto\", \"say \\\"hi\\\"\"], 工作目录: \"/home/u\"\n");
}

class SingleInstanceSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap in time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("brevanto-si-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "test_si.sock").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(SingleInstanceSocket, SecondCopyHandsOverAndTheFirstReceivesIt) {
  std::mutex m;
  std::condition_variable cv;
  std::optional<SingleInstanceMessage> received;
  // The callback uses these locals by reference from the listener's side, so they are declared
  // before the listener and outlive it.
  auto [first, listener] = SingleInstance::acquire(path_, {{"first"}, "/"}, [&](SingleInstanceMessage msg) {
    std::lock_guard lock(m);
    received = std::move(msg);
    cv.notify_all();
  });
  ASSERT_EQ(first, SingleInstance::Outcome::Primary);
  ASSERT_TRUE(listener && listener->listening());
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The mask 0077 covers all permission bits of group and others, and none may be set.
  EXPECT_EQ(st.st_mode & 0077, 0u) << "socket must not be reachable by other users";

  const SingleInstanceMessage sent{{"/usr/bin/brevanto", "--x", "中文"}, "/some/dir"};
  // The callback must not run here, since this copy hands its message over and does not listen.
  auto [second, none] = SingleInstance::acquire(path_, sent, [](SingleInstanceMessage) { FAIL(); });
  EXPECT_EQ(second, SingleInstance::Outcome::HandedOver);
  EXPECT_EQ(none, nullptr);
  // Taken only after the hand-over, because the callback needs the same mutex to store the
  // message.
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return received.has_value(); }));
  EXPECT_EQ(*received, sent);
  lock.unlock();

  listener->release();
  EXPECT_FALSE(std::filesystem::exists(path_)) << "released socket file must be removed";
}

TEST_F(SingleInstanceSocket, StaleSocketFileDoesNotStopTheNextLaunch) {
  // A socket bound by a copy that died: the file stays, nobody listens.
  const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(dead);
  // Closing a bound socket does not remove its file, which is what makes it stale.
  ASSERT_TRUE(std::filesystem::exists(path_));

  auto [outcome, listener] = SingleInstance::acquire(path_, {{"x"}, "/"}, [](SingleInstanceMessage) {});
  EXPECT_EQ(outcome, SingleInstance::Outcome::Primary);
  ASSERT_TRUE(listener);
  EXPECT_TRUE(listener->listening());
}

TEST_F(SingleInstanceSocket, OversizedMessageIsDroppedAndTheListenerKeepsServing) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<SingleInstanceMessage> received;
  auto [outcome, listener] = SingleInstance::acquire(path_, {{"x"}, "/"}, [&](SingleInstanceMessage msg) {
    std::lock_guard lock(m);
    received.push_back(std::move(msg));
    cv.notify_all();
  });
  ASSERT_TRUE(listener);
  std::string huge(kMaxSingleInstanceMessage + 4096, 'a');
  // Well formed apart from its length, so size is the only ground for dropping it.
  huge[1] = huge[2] = '\0';
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::size_t off = 0;
  while (off < huge.size()) {
    // The listener may close the connection before everything is sent. MSG_NOSIGNAL turns that
    // into an error return, which ends the loop, where SIGPIPE would kill the test.
    const ssize_t n = ::send(fd, huge.data() + off, huge.size() - off, MSG_NOSIGNAL);
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
  ::close(fd);

  auto [second, none] = SingleInstance::acquire(path_, {{"after"}, "/d"}, [](SingleInstanceMessage) {});
  EXPECT_EQ(second, SingleInstance::Outcome::HandedOver);
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return !received.empty(); }));
  // The oversized message was sent first, so had it been accepted, it would be in the list as
  // well.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].args, std::vector<std::string>{"after"});
}

TEST_F(SingleInstanceSocket, HeldOpenConnectionsDoNotDelayARealLaunch) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<SingleInstanceMessage> received;
  auto [outcome, listener] = SingleInstance::acquire(path_, {{"x"}, "/"}, [&](SingleInstanceMessage msg) {
    std::lock_guard lock(m);
    received.push_back(std::move(msg));
    cv.notify_all();
  });
  ASSERT_TRUE(listener);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  // Two peers connect and stall: one silent, one that sent half a message.
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const int partial = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::connect(partial, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::send(partial, "/w", 2, MSG_NOSIGNAL), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both reach the listener first

  const auto start = std::chrono::steady_clock::now();
  // Timed while both stalled peers are still connected: a listener that waited for them first
  // would add their deadline to this launch.
  auto [second, none] = SingleInstance::acquire(path_, {{"real"}, "/d"}, [](SingleInstanceMessage) {});
  EXPECT_EQ(second, SingleInstance::Outcome::HandedOver);
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return !received.empty(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(received[0].args, std::vector<std::string>{"real"});
  lock.unlock();

  // The stalled peers are dropped at their deadline, not handed over; the listener still serves.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  char byte;
  // A return of 0 means the other side closed the connection; an error would give -1.
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0) << "the stalled peer was closed";
  ::close(silent);
  ::close(partial);
  auto [third, none3] = SingleInstance::acquire(path_, {{"third"}, "/d"}, [](SingleInstanceMessage) {});
  EXPECT_EQ(third, SingleInstance::Outcome::HandedOver);
  lock.lock();
  // Exactly two messages, "real" and "third", so the half-sent "/w" was not passed on.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return received.size() == 2; }));
  EXPECT_EQ(received[1].args, std::vector<std::string>{"third"});
  lock.unlock();
  listener->release();  // returns at once with no peer pending
}

}  // namespace
