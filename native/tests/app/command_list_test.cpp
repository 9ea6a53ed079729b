#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/command_list.hpp"
#include "app/run.hpp"
#include "core/commands.hpp"

namespace {
using namespace brevanto;
using core::CallOrigin;

// The list as the program assembles it: the shell's plugins, the application's, the table.
app_lib::HostCommandList program_list() {
  shell::AppBuilder builder;
  app_lib::register_plugins(builder);
  return app_lib::host_command_list(builder.plugins());
}

TEST(CommandAuthority, MainWindowOnLocalPagesOnly) {
  const auto acl = app_lib::main_window_capability(program_list());
  const CallOrigin main_local{"main", true};
  for (const auto& spec : core::command_table()) EXPECT_TRUE(acl.allows(spec.name, main_local)) << spec.name;

  struct Case {
    const char* command;
    bool allowed;
  } cases[] = {
      {"plugin:process|restart", true},
      {"plugin:process|exit", false},
      {"plugin:window|minimize", false},
      {"plugin:window|close", false},
      {"plugin:window|set_size", false},
      {"plugin:window|start_dragging", true},
      {"plugin:window|set_theme", true},
      {"plugin:window|is_maximized", true},
      {"plugin:log|log", false},
      {"plugin:global-shortcut|register", true},
      {"plugin:global-shortcut|unregister_all", false},
      {"plugin:opener|open_url", true},
      {"plugin:opener|open_path", false},
      {"plugin:app|version", true},
      {"plugin:app|app_hide", false},
      {"plugin:event|listen", true},
      {"plugin:updater|download_and_install", true},
      {"plugin:macos-permissions|request_microphone_permission", true},
      {"Set_Tray_Visible", false},
      {"no_such_command", false},
  };
  for (const auto& c : cases) EXPECT_EQ(acl.allows(c.command, main_local), c.allowed) << c.command;

  EXPECT_FALSE(acl.allows("set_tray_visible", {"main", false})) << "remote page or iframe";
  EXPECT_FALSE(acl.allows("set_tray_visible", {"other", true})) << "another window";
  EXPECT_EQ(core::CommandAuthority::not_allowed("plugin:process|exit"), "Command plugin:process|exit not allowed by ACL");
}

// The page's fake hosts grant and answer from this copy; a command added, removed or moved on
// either side without the other fails here.
TEST(HostCommandList, PageCopyMatchesTheProgram) {
  std::ifstream file(BREVANTO_HOST_COMMANDS_JSON);
  ASSERT_TRUE(file) << BREVANTO_HOST_COMMANDS_JSON;
  const auto page_copy = nlohmann::ordered_json::parse(file, nullptr, false);
  const auto program = app_lib::to_json(program_list());
  EXPECT_EQ(page_copy, program) << "web/src/platform/hostCommands.json is out of date; write it and the browser "
                                   "fixture's copy again with\n  native/build/brevanto_host_commands --write\n"
                                << "expected:\n"
                                << program.dump(2);
}

// A name answered by a plugin but still listed as granted-only would describe the host wrongly
// (the fakes would answer it "not found").
TEST(HostCommandList, GrantedOnlyNamesAreNotAnswered) {
  const auto list = program_list();
  for (const auto& [plugin, commands] : list.granted_only) {
    const auto answered = list.plugins.find(plugin);
    if (answered == list.plugins.end()) continue;
    const std::set<std::string> served(answered->second.begin(), answered->second.end());
    for (const auto& command : commands) EXPECT_FALSE(served.contains(command)) << plugin << "|" << command;
  }
}

}  // namespace
