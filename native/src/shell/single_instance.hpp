#pragma once
// One running copy per user: a Unix socket in the user's runtime directory. A second copy hands
// its working directory and arguments over and exits; the first copy's callback receives them.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/single_instance_message.hpp"

namespace brevanto::shell {

class SingleInstance {
 public:
  using OnMessage = std::function<void(core::SingleInstanceMessage)>;
  enum class Outcome { Primary, HandedOver };

  /**
   * Hands `message` to a running copy (HandedOver), or becomes the running copy, listening on
   * `socket_path` and calling `on_message` on the listener thread for each hand-over (Primary).
   * A socket file left by a copy that died is removed. When listening is impossible the program
   * still starts as Primary, just without a listener.
   */
  static std::pair<Outcome, std::unique_ptr<SingleInstance>> acquire(const std::string& socket_path,
                                                                      const core::SingleInstanceMessage& message,
                                                                      OnMessage on_message);
  ~SingleInstance();

  /** Stops listening and removes the socket file, so a relaunch never reaches a dying copy. */
  void release();

  bool listening() const { return listen_fd_ >= 0; }

 private:
  SingleInstance(std::string path, int listen_fd, OnMessage on_message);
  void serve();

  std::string path_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  OnMessage on_message_;
  std::thread listener_;
};

}  // namespace brevanto::shell
