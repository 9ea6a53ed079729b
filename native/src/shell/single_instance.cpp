/*
 * Lets a newly started copy pass its message to one already running, over a Unix socket. Under a
 * file lock, acquire tries to connect: success sends the message, while no answer makes this copy
 * the listener. The listener thread then polls a wake pipe, the listening socket and each
 * hand-over in progress, and gives complete messages to the callback. Release wakes and joins that
 * thread before it closes the descriptors.
 */
#include "shell/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/log.hpp"

namespace brevanto::shell {
namespace {

constexpr const char* kTarget = "app_lib::single_instance";

// The path needs room for its terminating zero: with the 108 bytes Linux gives sun_path, 107
// characters fit and 108 are refused.
bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// One send may take only part of the data, so it loops from where the last one stopped.
// MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end the
// process.
bool write_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void set_timeout(int fd, int option, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// Serialises the connect-or-listen decision between copies started at the same moment.
class StartLock {
 public:
  explicit StartLock(const std::string& path) : fd_(::open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
    // Waits until the other holder is done. If the lock file could not be opened, start-up goes on
    // without the lock.
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~StartLock() {
    // Closing the descriptor drops the flock; the lock file itself stays on disk.
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_;
};

}  // namespace

// Only a message sent in full gives HandedOver. Every failure gives Primary with a null instance,
// so the program still starts but does not listen for other copies.
std::pair<SingleInstance::Outcome, std::unique_ptr<SingleInstance>> SingleInstance::acquire(
    const std::string& socket_path, const core::SingleInstanceMessage& message, OnMessage on_message) {
  sockaddr_un addr{};
  if (!fill_address(socket_path, addr)) {
    log::warn(kTarget, "socket path too long; starting without single-instance hand-over");
    return {Outcome::Primary, nullptr};
  }
  // Held until the function returns, so a copy started at the same moment waits here and then
  // finds a socket that is already listening.
  StartLock lock(socket_path);

  const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0) return {Outcome::Primary, nullptr};
  if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // Keeps a running copy that has stopped reading from blocking this start: a send that cannot
    // proceed fails after 5 seconds.
    set_timeout(client, SO_SNDTIMEO, 5);
    const bool sent = write_all(client, core::encode_single_instance_message(message));
    ::close(client);
    if (sent) return {Outcome::HandedOver, nullptr};
    log::warn(kTarget, "could not hand over to the running copy; starting normally");
    return {Outcome::Primary, nullptr};
  }
  // Saved first because close may overwrite errno.
  const int connect_error = errno;
  ::close(client);
  // ENOENT means there is no socket file and ECONNREFUSED one that nobody listens on. After any
  // other error a live copy may still own the file, so it is left in place.
  if (connect_error != ENOENT && connect_error != ECONNREFUSED) {
    log::warn(kTarget, std::string("could not reach a running copy: ") + std::strerror(connect_error));
    return {Outcome::Primary, nullptr};
  }

  // Nobody answers: whatever file is there was left by a copy that died.
  ::unlink(socket_path.c_str());
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return {Outcome::Primary, nullptr};
  // The mask makes bind create the socket file for its owner only. It applies to the whole
  // process, so it is put back at once.
  const mode_t old_mask = ::umask(0077);
  const bool bound = ::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old_mask);
  if (!bound || ::listen(server, 8) != 0) {
    log::warn(kTarget, std::string("could not listen for other copies: ") + std::strerror(errno));
    ::close(server);
    return {Outcome::Primary, nullptr};
  }
  return {Outcome::Primary, std::unique_ptr<SingleInstance>(new SingleInstance(socket_path, server, std::move(on_message)))};
}

SingleInstance::SingleInstance(std::string path, int listen_fd, OnMessage on_message)
    : path_(std::move(path)), listen_fd_(listen_fd), on_message_(std::move(on_message)) {
  if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
  listener_ = std::thread([this] { serve(); });
}

SingleInstance::~SingleInstance() { release(); }

// A listen_fd_ of -1 marks the work as done, so the destructor can follow an explicit call without
// closing anything twice.
void SingleInstance::release() {
  if (listen_fd_ < 0) return;
  if (wake_pipe_[1] >= 0) {
    const char c = 'x';
    [[maybe_unused]] auto n = ::write(wake_pipe_[1], &c, 1);
  }
  // Joined before the closes below, because the thread polls and accepts on these descriptors.
  if (listener_.joinable()) listener_.join();
  ::close(listen_fd_);
  listen_fd_ = -1;
  ::unlink(path_.c_str());
  for (int& fd : wake_pipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

namespace {

// A hand-over being read. Each is read as its bytes arrive, so a peer that connects and stalls
// holds only its own slot until its deadline, never the launches behind it.
struct PendingHandOver {
  // Not closed by the struct itself; serve closes it when the hand-over ends or the loop stops.
  int fd;
  std::string bytes;
  std::chrono::steady_clock::time_point deadline;
};

constexpr std::size_t kMaxPendingHandOvers = 16;
constexpr auto kHandOverTimeout = std::chrono::seconds(2);

enum class ReadState { More, Complete, Failed };

// Reads until the socket has nothing more for now. The peer marks the end of its message by
// closing, so a recv of 0 means Complete. The size limit is tested after each chunk, so bytes can
// pass it by at most one 8192-byte buffer before the hand-over fails.
ReadState read_available(PendingHandOver& p) {
  char buf[8192];
  for (;;) {
    const ssize_t n = ::recv(p.fd, buf, sizeof buf, 0);
    if (n == 0) return ReadState::Complete;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::More : ReadState::Failed;
    }
    p.bytes.append(buf, static_cast<std::size_t>(n));
    if (p.bytes.size() > core::kMaxSingleInstanceMessage) return ReadState::Failed;
  }
}

}  // namespace

void SingleInstance::serve() {
  using Clock = std::chrono::steady_clock;
  std::vector<PendingHandOver> pending;
  std::vector<pollfd> fds;
  for (;;) {
    // At the cap the listener waits in the backlog until a slot frees (at the latest on a deadline).
    const bool accepting = pending.size() < kMaxPendingHandOvers;
    // Slot 0 is the wake pipe, slot 1 the listener, and pending[i] sits at i + 2. Poll skips a
    // negative descriptor, so -1 pauses accepting without shifting the slots.
    fds.assign({{wake_pipe_[0], POLLIN, 0}, {accepting ? listen_fd_ : -1, POLLIN, 0}});
    auto next_deadline = Clock::time_point::max();
    for (const auto& p : pending) {
      fds.push_back({p.fd, POLLIN, 0});
      next_deadline = std::min(next_deadline, p.deadline);
    }
    int timeout_ms = -1;
    if (!pending.empty()) {
      // Rounded up so that 0.4 ms left becomes 1 ms; rounding down to 0 would spin until the
      // deadline. An overdue deadline is clamped to 0 and polls without waiting.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_deadline - Clock::now()).count();
      timeout_ms = static_cast<int>(std::clamp<long long>(left, 0, kHandOverTimeout / std::chrono::milliseconds(1)));
    }
    if (::poll(fds.data(), fds.size(), timeout_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The byte release wrote is never read; its arrival alone ends the loop.
    if (fds[0].revents) break;

    // Reading first: `pending` and fds[2..] are in the same order until it changes.
    const auto now = Clock::now();
    std::vector<PendingHandOver> still;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      auto& p = pending[i];
      ReadState state = ReadState::More;
      if (fds[i + 2].revents) state = read_available(p);
      // Tested after reading, so a message that completes right at its deadline is still accepted.
      if (state == ReadState::More && now >= p.deadline) state = ReadState::Failed;
      if (state == ReadState::More) {
        still.push_back(std::move(p));
        continue;
      }
      ::close(p.fd);
      if (state == ReadState::Failed) {
        log::warn(kTarget, "dropped an incomplete or oversized hand-over message");
      } else if (auto message = core::parse_single_instance_message(p.bytes)) {
        log::info(kTarget, "received a hand-over from another copy");
        // Runs on the listener thread, and no other hand-over is read until it returns.
        on_message_(std::move(*message));
      } else {
        log::warn(kTarget, "dropped a malformed hand-over message");
      }
    }
    pending = std::move(still);

    if (fds[1].revents & POLLIN) {
      // Accepted sockets do not inherit the listener's flags. Without SOCK_NONBLOCK the recv loop
      // in read_available would block on a slow peer and stall all the others.
      const int conn = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (conn < 0) continue;
      ucred peer{};
      socklen_t len = sizeof peer;
      // The kernel supplies the peer's user id, so it does not depend on what the message says. A
      // failed lookup is treated like a different user.
      if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
        log::warn(kTarget, "ignored a hand-over from another user");
        ::close(conn);
        continue;
      }
      // Added after the read loop, as it has no slot in fds until the next round builds the list
      // again.
      pending.push_back({conn, {}, Clock::now() + kHandOverTimeout});
    }
  }
  // Hand-overs still unfinished at shutdown are dropped.
  for (const auto& p : pending) ::close(p.fd);
}

}  // namespace brevanto::shell
