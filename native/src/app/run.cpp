#include "app/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/command_list.hpp"
#include "app/downloads.hpp"
#include "app/host_commands.hpp"
#include "app/main_window.hpp"
#include "app/plugins.hpp"
#include "app/x11_content_protection.hpp"
#include "auth_store/auth_store.hpp"
#include "core/content_protection.hpp"
#include "core/log.hpp"
#include "core/panic.hpp"
#include "core/single_instance_message.hpp"
#include "core/toggle_shortcut.hpp"
#include "shell/app.hpp"
#include "shell/main_thread.hpp"
#include "shell/rendering.hpp"

namespace brevanto::app_lib {
namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;

struct ContextJob {
  core::AppContext context;
  bool failed = false;
};

void* build_context_thread(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->context = core::build_app_context();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the generated application context panicked during creation: %s\n", e.what());
    job->failed = true;
  } catch (...) {
    std::fprintf(stderr, "the generated application context panicked during creation\n");
    job->failed = true;
  }
  return nullptr;
}

}  // namespace

core::AppContext build_app_context_on_thread() {
  ContextJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) panic("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  if (job.failed) {
    std::fflush(stderr);
    std::_Exit(101);
  }
  return std::move(job.context);
}

void on_second_instance(shell::App& app, const std::vector<std::string>& args, const std::string& cwd) {
  const std::string line = core::second_instance_line({args, cwd});
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  // Called on the listener thread; the window belongs to the main thread. Not waited for: at exit
  // the main thread joins this listener, and a wait here would never end.
  shell::post_to_main([&app] {
    if (auto error = restore_main_window(app)) {
      log::warn("app_lib", "Failed to restore main window from second instance: " + *error);
    }
  });
}

void register_plugins(shell::AppBuilder& builder) {
  for (auto& plugin : host_plugins()) builder.plugin(std::move(plugin));
  builder.command_authority(main_window_capability(host_command_list(builder.plugins())));
}

void setup_app(shell::App& app) {
  // The page's first request is for the token, and its first screen waits for the answer; the
  // keyring round trip runs while the web process is still starting instead.
  app.tasks().submit(auth_store::begin_auth_token_prefetch());
  initialize_window_privacy(app);
  handle_window_close_requested(app);
  install_status_icon(app);
  install_downloads(app);
}

int run(int argc, char** argv) {
  shell::choose_page_painting();
  shell::LaunchOptions options;
  for (int i = 0; i < argc; ++i) {
    options.args.emplace_back(argv[i]);
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }

  shell::AppBuilder builder;
  register_plugins(builder);
  auto handlers = std::make_shared<std::unique_ptr<HostCommands>>();
  builder.manage(std::make_shared<core::WindowPrivacyState>())
      .manage(std::make_shared<core::WindowShortcutState>())
      .single_instance(on_second_instance)
      .setup(setup_app)
      .invoke_handler([handlers](shell::App& app, shell::Invocation& call) {
        if (!*handlers) *handlers = std::make_unique<HostCommands>(app);
        return dispatch_command(app.tasks(), **handlers, call);
      });

  core::AppContext context = build_app_context_on_thread();
  auto app = builder.build(std::move(context), std::move(options));
  return app->run();
}

}  // namespace brevanto::app_lib
