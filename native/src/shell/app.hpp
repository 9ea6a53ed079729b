#pragma once
// Our own small web-view application shell on GTK 3 and WebKitGTK: the application builder, managed
// state, the single-instance hand-over, the windows of the configuration and the local origin that
// serves the embedded front end.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/acl.hpp"
#include "core/app_context.hpp"
#include "shell/events.hpp"
#include "shell/invocation.hpp"
#include "shell/single_instance.hpp"
#include "shell/task_pool.hpp"
#include "shell/window.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace brevanto::shell {

class App;

/** A plugin command: runs at once on the main thread with the call's JSON arguments. */
using PluginCommand = std::function<core::Result<nlohmann::ordered_json>(App&, const nlohmann::ordered_json& args)>;

struct Plugin {
  std::string name;  // its commands are called as "plugin:<name>|<command>"
  std::map<std::string, PluginCommand> commands;
  std::map<std::string, PluginCommand> tasks;  // like commands, but run on the task pool (they block)
  std::function<void(App&)> setup;  // run when the application is built, in registration order
};

struct LaunchOptions {
  std::vector<std::string> args;  // the command line, program path first
  bool automation = false;        // let WebKitWebDriver drive the window
};

using SecondInstanceHandler = std::function<void(App&, std::vector<std::string> args, std::string cwd)>;
using SetupHandler = std::function<void(App&)>;
/** Takes an application command; false when the name is not one of its commands. */
using InvokeHandler = std::function<bool(App&, Invocation&)>;

/** The application handle: windows, managed state, the context and the loop. */
class App {
 public:
  ~App();

  const core::AppContext& context() const { return context_; }
  const LaunchOptions& launch_options() const { return options_; }

  template <class T>
  T& state() {
    auto it = states_.find(std::type_index(typeid(T)));
    return *std::any_cast<std::shared_ptr<T>&>(it->second);
  }

  /** The window with this label, or null. Main thread only. */
  Window* get_window(const std::string& label);

  /** Runs the event loop on the calling thread until quit(); creates the windows and calls setup first. */
  int run();
  /** Ends the event loop (any thread). */
  void quit();
  /** Stops answering other copies and removes the socket (done before any restart and at exit). */
  void release_single_instance();
  /**
   * Replaces this process with the program file resolved at start-up (after an update that is the
   * new file, where /proc/self/exe would still name the old one); returns only on failure.
   */
  std::string restart();
  /** The program's own file, resolved when the application was made ("" when unknown). */
  const std::string& executable_path() const { return executable_path_; }

  /** What the page in each window may call. */
  const core::CommandAuthority& authority() const { return authority_; }
  /** Routes a permitted call to its plugin or to the invoke handler; answers unknown names. */
  void invoke(Invocation call);
  /** Broadcast events to the page; safe from any thread. */
  HostEvents& events() { return events_; }
  /** The pool that runs task commands. */
  TaskPool& tasks() { return tasks_; }
  /** The web context every window shares (its downloads, its schemes). Main thread only. */
  WebKitWebContext* web_context() const { return web_context_; }

 private:
  friend class AppBuilder;
  App(core::AppContext context, LaunchOptions options);
  void create_web_context();
  void on_ready();
  Window* create_window(const core::WindowConfig& config);

  core::AppContext context_;
  LaunchOptions options_;
  std::string executable_path_;
  std::map<std::type_index, std::any> states_;
  std::vector<Plugin> plugins_;
  core::CommandAuthority authority_;
  SetupHandler setup_;
  InvokeHandler invoke_handler_;
  HostEvents events_;
  TaskPool tasks_{4};
  std::unique_ptr<SingleInstance> single_instance_;
  WebKitWebContext* web_context_ = nullptr;
  std::vector<std::unique_ptr<Window>> windows_;
  std::pair<int, int> last_size_{0, 0};
};

class AppBuilder {
 public:
  /** Starts with the shell's own plugins (core_plugins.hpp) registered. */
  AppBuilder();
  AppBuilder& plugin(Plugin plugin);
  /** The plugins registered so far, in order. */
  const std::vector<Plugin>& plugins() const { return plugins_; }
  /** The grants every call is checked against; without it nothing is granted. */
  AppBuilder& command_authority(core::CommandAuthority authority);
  /** Registers one value per type; a second value of the same type is a programming error. */
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> value) {
    manage_any(std::type_index(typeid(T)), std::any(std::move(value)));
    return *this;
  }
  AppBuilder& single_instance(SecondInstanceHandler handler);
  AppBuilder& setup(SetupHandler handler);
  AppBuilder& invoke_handler(InvokeHandler handler);

  /**
   * Builds the application: hands over to a running copy and exits with status 0 when there is one,
   * otherwise initialises GTK and WebKit and sets the plugins up.
   */
  std::unique_ptr<App> build(core::AppContext context, LaunchOptions options);

 private:
  void manage_any(std::type_index type, std::any value);
  std::vector<Plugin> plugins_;
  core::CommandAuthority authority_;
  std::map<std::type_index, std::any> states_;
  SecondInstanceHandler second_instance_;
  SetupHandler setup_;
  InvokeHandler invoke_handler_;
};

}  // namespace brevanto::shell
