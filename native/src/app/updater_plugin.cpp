// The updater plugin: the self-update channel's four commands (tasks: they fetch and write files),
// configured from the context's "updater" settings block, and the handle release of the page's
// resources plugin, which frees an update handle.
#include <memory>

#include "app/plugins.hpp"
#include "updater/install_file.hpp"
#include "updater/updater.hpp"

namespace brevanto::app_lib {
namespace {

using Json = nlohmann::ordered_json;
using core::Result;
using shell::App;

// Shared by the setup step and the command lambdas below; the pointer stays null until setup has
// filled it.
struct UpdaterHolder {
  std::unique_ptr<updater::Updater> updater;
};

// Missing or mistyped settings raise no error here: endpoint and public_key then keep the defaults
// of UpdaterSettings. The version and executable path come from the app, not from the block.
updater::UpdaterSettings settings_from(const App& app) {
  updater::UpdaterSettings settings;
  // The conditional yields a temporary, either a copy of the block or an empty object, and binding
  // it to a const reference keeps it alive until the function returns.
  const Json& block = app.context().plugin_settings.contains("updater") ? app.context().plugin_settings.at("updater")
                                                                         : Json::object();
  // Just the first endpoint is taken: ["a", "b"] gives "a".
  if (auto it = block.find("endpoints"); it != block.end() && it->is_array() && !it->empty() && (*it)[0].is_string()) {
    settings.endpoint = (*it)[0].get<std::string>();
  }
  if (auto it = block.find("pubkey"); it != block.end() && it->is_string()) settings.public_key = it->get<std::string>();
  settings.running_version = app.context().package.version.to_string();
  settings.executable_path = app.executable_path();
  return settings;
}

// The key is tested before it is read because a const json object may not be indexed with a
// missing key. The float 3.0 and the string "3" are both refused.
Result<int> rid_of(const Json& args, const char* command) {
  if (!args.is_object() || !args.contains("rid") || !args["rid"].is_number_integer()) {
    return core::Error{std::string("invalid args `rid` for command `") + command + "`: expected an integer"};
  }
  return args["rid"].get<int>();
}

Json answer(const core::VoidResult&) { return nullptr; }

}  // namespace

std::vector<shell::Plugin> updater_plugins() {
  auto holder = std::make_shared<UpdaterHolder>();

  shell::Plugin updater{.name = "updater"};
  updater.setup = [holder](App& app) {
    // Built here because it needs the app's context and event sink. The tasks use the pointer
    // without a null test, so setup has to come first.
    holder->updater =
        std::make_unique<updater::Updater>(settings_from(app), updater::soup_fetch, updater::replace_file_atomically, &app.events());
  };
  // Wraps a call on an update handle: rid, then options, then run, passing on the first error.
  // Options are read even for install, which ignores them, so bad ones fail it too. The command
  // pointer must outlive the lambda, as the literals below do.
  auto with_rid = [holder](const char* command, auto run) {
    return [holder, command, run](App&, const Json& args) -> Result<Json> {
      auto rid = rid_of(args, command);
      if (!rid) return core::Error{rid.error()};
      auto options = updater::Updater::read_options(args);
      if (!options) return core::Error{options.error()};
      auto done = run(*holder->updater, rid.value(), options.value());
      if (!done) return core::Error{done.error()};
      return answer(done);
    };
  };
  updater.tasks = {
      {"check",
       [holder](App&, const Json& args) -> Result<Json> {
         auto options = updater::Updater::read_options(args);
         if (!options) return core::Error{options.error()};
         return holder->updater->check(options.value());
       }},
      {"download", with_rid("plugin:updater|download",
                            [](updater::Updater& u, int rid, const updater::RequestOptions& o) { return u.download(rid, o); })},
      {"install", with_rid("plugin:updater|install",
                           [](updater::Updater& u, int rid, const updater::RequestOptions&) { return u.install(rid); })},
      {"download_and_install",
       with_rid("plugin:updater|download_and_install",
                [](updater::Updater& u, int rid, const updater::RequestOptions& o) { return u.download_and_install(rid, o); })},
  };

  shell::Plugin resources{.name = "resources"};
  resources.commands = {{"close", [holder](App&, const Json& args) -> Result<Json> {
                           auto rid = rid_of(args, "plugin:resources|close");
                           if (!rid) return core::Error{rid.error()};
                           // Before setup there is no handle to free, so closing does nothing and
                           // still answers null.
                           if (holder->updater) holder->updater->close(rid.value());
                           return nullptr;
                         }}};
  return {std::move(updater), std::move(resources)};
}

}  // namespace brevanto::app_lib
