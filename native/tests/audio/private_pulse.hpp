#pragma once
#include "support/programs.hpp"
// A PulseAudio server of the test's own: its own runtime directory, a null sink as the default
// output and pipe sources standing in for microphones. The code under test finds it through
// PULSE_SERVER. Header-only so the benchmark can use it too.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace brevanto::audio::testing {

struct PipeSourceSpec {
  std::string name;         // server-side source name (the device id's uid part)
  std::string description;  // what the device list shows
};

using brevanto::testing::find_program;

/** Runs a program with the current environment; answers its exit status (-1 if it did not run). */
inline int run_program(const std::vector<std::string>& argv, bool quiet = true) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PrivatePulse {
 public:
  static bool available() { return find_program("pulseaudio").has_value(); }

  PrivatePulse() = default;
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;
  ~PrivatePulse() { stop(); }

  /** Starts the server and points PULSE_SERVER at it; answers an error text, empty on success. */
  std::string start(const std::vector<PipeSourceSpec>& pipe_sources) {
    char dir_template[] = "/tmp/brevanto-audio-XXXXXX";
    if (!mkdtemp(dir_template)) return "mkdtemp failed";
    dir_ = dir_template;
    socket_ = dir_ + "/native";

    std::ofstream script(dir_ + "/server.pa");
    script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_ << "\n";
    script << "load-module module-null-sink sink_name=test_output rate=48000 "
              "sink_properties=device.description=Output\n";
    for (const auto& p : pipe_sources) {
      script << "load-module module-pipe-source source_name=" << p.name << " file=" << pipe_path(p.name)
             << " format=s16le rate=16000 channels=1 source_properties=\"device.description='" << p.description
             << "'\"\n";
    }
    script << "set-default-sink test_output\n";
    script.close();

    const std::string runtime = "XDG_RUNTIME_DIR=" + dir_, pulse_runtime = "PULSE_RUNTIME_PATH=" + dir_,
                      state = "PULSE_STATE_PATH=" + dir_, home = "HOME=" + dir_;
    std::vector<std::string> env_strings = {runtime, pulse_runtime, state, home, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // As root the server warns but runs when told it is not the system instance.
    std::vector<std::string> argv = {*find_program("pulseaudio"),
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--system=false",
                                     "--use-pid-file=no",
                                     "--log-target=stderr",
                                     "-F",
                                     dir_ + "/server.pa"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = dir_ + "/server.log";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      return "cannot start pulseaudio";
    }

    setenv("PULSE_SERVER", server().c_str(), 1);
    for (int i = 0; i < 200; ++i) {
      if (pactl({"info"}) == 0) return {};
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "pulseaudio exited; see " + log;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "pulseaudio did not answer; see " + log;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      dir_.clear();
    }
  }

  /** Freezes the server: it keeps its sockets but answers nothing. */
  void freeze() { kill(pid_, SIGSTOP); }
  void thaw() { kill(pid_, SIGCONT); }
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::string server() const { return "unix:" + socket_; }
  std::string pipe_path(const std::string& source) const { return dir_ + "/" + source + ".fifo"; }

  int pactl(std::vector<std::string> args) const {
    args.insert(args.begin(), {"pactl", "--server=" + server()});
    return run_program(args);
  }

 private:
  pid_t pid_ = -1;
  std::string dir_;
  std::string socket_;
};

}  // namespace brevanto::audio::testing
