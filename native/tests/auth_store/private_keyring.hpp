#pragma once
#include "support/programs.hpp"
// A session bus and gnome-keyring of the test's own, so the store is exercised against a real Secret
// Service without touching (or needing) the user's session.
//
// What works as root in a container with no session bus and no display:
//   dbus-daemon --config-file=<tmp>/bus.conf --nofork --print-address=1
//     with a config that listens in a temp dir and has NO service directories: nothing is
//     auto-activated, so gnome-keyring's unlock prompter (org.gnome.keyring.SystemPrompter) is
//     absent and any prompt fails at once instead of waiting for a dialog nobody can answer;
//   HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR = temp dirs, DBUS_SESSION_BUS_ADDRESS = the bus;
//   printf '%s' <password> | gnome-keyring-daemon --foreground --components=secrets --unlock
//     creates and unlocks a "login" collection, aliased "default";
//   lock: org.freedesktop.Secret.Service.Lock(['/org/freedesktop/secrets/collection/login']).
// The dbus-daemon warning "Failed to set fd limit" under root is harmless.
//
// The code under test reaches the bus through GIO's shared session connection, which GIO creates
// once and which by default kills the process when its bus goes away. The fixture therefore takes
// that connection itself, turns exit-on-close off, and closes it before stopping the bus; it also
// reports whether anything else kept the connection alive (a leaked proxy in the code under test).
#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace brevanto::auth_store::testing {

inline constexpr const char* kKeyringPassword = "keyring-test-password";

using brevanto::testing::find_program;

/** Spawns argv[0] with the given environment; stdin from `stdin_fd` (or /dev/null), stdout to
 *  `stdout_fd` (or the log), stderr to the log. Answers the pid, or -1. */
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdin_fd,
                   int stdout_fd, const std::string& log) {
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdin_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

inline void terminate(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGCONT);
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  pid = -1;
}

class PrivateKeyring {
 public:
  static std::string missing_tools() {
    for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "secret-tool"}) {
      if (!find_program(tool)) return std::string(tool) + " is not installed";
    }
    return {};
  }

  PrivateKeyring() = default;
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;
  ~PrivateKeyring() { stop(); }

  /** Starts the bus, and the keyring on it when asked; answers an error text, empty on success. */
  std::string start(bool with_keyring) {
    char dir_template[] = "/tmp/brevanto-keyring-XXXXXX";
    if (!mkdtemp(dir_template)) return "mkdtemp failed";
    dir_ = dir_template;
    for (const char* sub : {"home", "data", "config", "runtime"}) {
      std::filesystem::create_directory(dir_ + "/" + sub);
      chmod((dir_ + "/" + sub).c_str(), 0700);
    }
    log_ = dir_ + "/daemons.log";

    std::ofstream(dir_ + "/bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
        << dir_ << "/runtime</listen>\n"
        << "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
    bus_pid_ = spawn({*find_program("dbus-daemon"), "--config-file=" + dir_ + "/bus.conf", "--nofork",
                      "--print-address=1"},
                     base_env(), -1, out[1], log_);
    close(out[1]);
    if (bus_pid_ < 0) {
      close(out[0]);
      return "cannot start dbus-daemon";
    }
    address_ = read_line(out[0], std::chrono::seconds(10));
    close(out[0]);
    if (address_.empty()) return "dbus-daemon printed no address; see " + log_;

    GError* error = nullptr;
    control_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!control_) return take_message(error, "cannot connect to the private bus");

    // Eavesdrop on Unlock calls, so a test can tell that nobody asked the keyring to prompt.
    g_dbus_connection_add_filter(control_, &PrivateKeyring::watch_unlock, &unlock_requests_, nullptr);
    GVariant* added = g_dbus_connection_call_sync(
        control_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch",
        g_variant_new("(s)", "eavesdrop='true',type='method_call',interface='org.freedesktop.Secret.Service',"
                             "member='Unlock'"),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!added) return take_message(error, "cannot watch Unlock calls");
    g_variant_unref(added);

    if (with_keyring) {
      const std::string failed = start_keyring();
      if (!failed.empty()) return failed;
    }

    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    shared_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!shared_) return take_message(error, "cannot open the shared session connection");
    g_dbus_connection_set_exit_on_close(shared_, FALSE);
    const std::string guid = g_dbus_connection_get_guid(shared_);
    if (address_.find("guid=" + guid) == std::string::npos) {
      return "the shared session connection still belongs to an earlier bus";
    }
    return {};
  }

  /** Closes the shared session connection and stops the daemons. Answers false if something other
   *  than the fixture still held the shared connection after closing it. */
  bool stop() {
    bool released = true;
    if (shared_) {
      GWeakRef weak;
      g_weak_ref_init(&weak, shared_);
      g_dbus_connection_close_sync(shared_, nullptr, nullptr);
      g_object_unref(shared_);
      shared_ = nullptr;
      // The close is announced from an idle on the default main context, which holds a reference
      // until something runs it; nothing else iterates that context in a test process.
      for (int i = 0; i < 100; ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        GObject* still = static_cast<GObject*>(g_weak_ref_get(&weak));
        if (!still) break;
        g_object_unref(still);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      GObject* still = static_cast<GObject*>(g_weak_ref_get(&weak));
      if (still) {
        released = false;
        g_object_unref(still);
      }
      g_weak_ref_clear(&weak);
    }
    if (control_) {
      g_dbus_connection_close_sync(control_, nullptr, nullptr);
      g_object_unref(control_);
      control_ = nullptr;
    }
    terminate(keyring_pid_);
    terminate(bus_pid_);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
      dir_.clear();
    }
    return released;
  }

  /** Locks the collection holding the default alias; answers an error text, empty on success. */
  std::string lock_default_collection() {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        control_, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
        g_variant_new_parsed("([objectpath '/org/freedesktop/secrets/collection/login'],)"), G_VARIANT_TYPE("(aoo)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) return take_message(error, "Lock failed");
    const gchar* prompt = nullptr;
    GVariant* locked = nullptr;
    g_variant_get(reply, "(@ao&o)", &locked, &prompt);
    const bool done = g_variant_n_children(locked) == 1 && std::string(prompt) == "/";
    g_variant_unref(locked);
    g_variant_unref(reply);
    return done ? std::string() : "Lock wanted a prompt";
  }

  /** Freezes or resumes the keyring process: a frozen service keeps its bus name but never answers. */
  void freeze_keyring(bool frozen) {
    if (keyring_pid_ > 0) kill(keyring_pid_, frozen ? SIGSTOP : SIGCONT);
  }

  /** How many Unlock calls (each one a password prompt on a desktop) reached the service so far. */
  int unlock_requests() const { return unlock_requests_.load(); }

  /** The environment for a client program (secret-tool) on this bus. */
  std::vector<std::string> client_env() const {
    auto env = base_env();
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
    return env;
  }
  const std::string& log_path() const { return log_; }

 private:
  std::vector<std::string> base_env() const {
    return {"HOME=" + dir_ + "/home", "XDG_DATA_HOME=" + dir_ + "/data", "XDG_CONFIG_HOME=" + dir_ + "/config",
            "XDG_RUNTIME_DIR=" + dir_ + "/runtime", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  }

  std::string start_keyring() {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return "pipe failed";
    keyring_pid_ = spawn({*find_program("gnome-keyring-daemon"), "--foreground", "--components=secrets", "--unlock"},
                         client_env(), in[0], -1, log_);
    close(in[0]);
    const std::string password = kKeyringPassword;
    const bool written = write(in[1], password.data(), password.size()) == static_cast<ssize_t>(password.size());
    close(in[1]);
    if (keyring_pid_ < 0 || !written) return "cannot start gnome-keyring-daemon";

    // Ready once the default alias names the unlocked login collection.
    for (int i = 0; i < 200; ++i) {
      GVariant* reply = g_dbus_connection_call_sync(control_, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                    "org.freedesktop.Secret.Service", "ReadAlias",
                                                    g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"),
                                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
      if (reply) {
        const gchar* path = nullptr;
        g_variant_get(reply, "(&o)", &path);
        const bool ready = std::string(path) != "/";
        g_variant_unref(reply);
        if (ready) return {};
      }
      int status = 0;
      if (waitpid(keyring_pid_, &status, WNOHANG) == keyring_pid_) {
        keyring_pid_ = -1;
        return "gnome-keyring-daemon exited; see " + log_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "gnome-keyring-daemon did not come up; see " + log_;
  }

  static GDBusMessage* watch_unlock(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer counter) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL &&
        g_strcmp0(g_dbus_message_get_member(message), "Unlock") == 0) {
      ++*static_cast<std::atomic<int>*>(counter);
    }
    return message;
  }

  static std::string read_line(int fd, std::chrono::milliseconds limit) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return {};
  }

  static std::string take_message(GError* error, const std::string& what) {
    std::string text = what + (error ? std::string(": ") + error->message : std::string());
    g_clear_error(&error);
    return text;
  }

  std::string dir_, log_, address_;
  pid_t bus_pid_ = -1, keyring_pid_ = -1;
  GDBusConnection* control_ = nullptr;  // the fixture's own, never shared with the code under test
  GDBusConnection* shared_ = nullptr;   // GIO's session singleton, held to control its lifetime
  std::atomic<int> unlock_requests_{0};
};

}  // namespace brevanto::auth_store::testing
