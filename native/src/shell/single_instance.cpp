#include "shell/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log.hpp"

namespace brevanto::shell {
namespace {

constexpr const char* kTarget = "app_lib::single_instance";

bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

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
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::pair<SingleInstance::Outcome, std::unique_ptr<SingleInstance>> SingleInstance::acquire(
    const std::string& socket_path, const core::SingleInstanceMessage& message, OnMessage on_message) {
  sockaddr_un addr{};
  if (!fill_address(socket_path, addr)) {
    log::warn(kTarget, "socket path too long; starting without single-instance hand-over");
    return {Outcome::Primary, nullptr};
  }
  StartLock lock(socket_path);

  const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0) return {Outcome::Primary, nullptr};
  if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    set_timeout(client, SO_SNDTIMEO, 5);
    const bool sent = write_all(client, core::encode_single_instance_message(message));
    ::close(client);
    if (sent) return {Outcome::HandedOver, nullptr};
    log::warn(kTarget, "could not hand over to the running copy; starting normally");
    return {Outcome::Primary, nullptr};
  }
  const int connect_error = errno;
  ::close(client);
  if (connect_error != ENOENT && connect_error != ECONNREFUSED) {
    log::warn(kTarget, std::string("could not reach a running copy: ") + std::strerror(connect_error));
    return {Outcome::Primary, nullptr};
  }

  // Nobody answers: whatever file is there was left by a copy that died.
  ::unlink(socket_path.c_str());
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return {Outcome::Primary, nullptr};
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

void SingleInstance::release() {
  if (listen_fd_ < 0) return;
  if (wake_pipe_[1] >= 0) {
    const char c = 'x';
    [[maybe_unused]] auto n = ::write(wake_pipe_[1], &c, 1);
  }
  if (listener_.joinable()) listener_.join();
  ::close(listen_fd_);
  listen_fd_ = -1;
  ::unlink(path_.c_str());
  for (int& fd : wake_pipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void SingleInstance::serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(fds, wake_pipe_[0] >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int conn = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) continue;

    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
      log::warn(kTarget, "ignored a hand-over from another user");
      ::close(conn);
      continue;
    }
    // A peer that stalls must not hold the listener.
    set_timeout(conn, SO_RCVTIMEO, 2);
    std::string bytes;
    char buf[8192];
    bool complete = false;
    while (bytes.size() <= core::kMaxSingleInstanceMessage) {
      const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
      if (n == 0) {
        complete = true;
        break;
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(conn);
    if (!complete) {
      log::warn(kTarget, "dropped an incomplete or oversized hand-over message");
      continue;
    }
    if (auto message = core::parse_single_instance_message(bytes)) {
      on_message_(std::move(*message));
    } else {
      log::warn(kTarget, "dropped a malformed hand-over message");
    }
  }
}

}  // namespace brevanto::shell
