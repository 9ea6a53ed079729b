/*
 * Checks which commands a page may call and which addresses the opener accepts. The decision
 * depends on three things together: the command's name, the window's label and whether the page is
 * local. The names cover the program's own command table as well as plugin commands, granted and
 * refused.
 */
#include <gtest/gtest.h>

#include "core/acl.hpp"
#include "core/commands.hpp"

namespace {
using namespace brevanto::core;

TEST(CommandAuthority, MainWindowOnLocalPagesOnly) {
  const auto& acl = CommandAuthority::main_window_capability();
  const CallOrigin main_local{"main", true};
  // Walks the real table, so a command added there without a grant fails here by name.
  for (const auto& spec : command_table()) EXPECT_TRUE(acl.allows(spec.name, main_local)) << spec.name;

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
  // Names match exactly, case included: "Set_Tray_Visible" is refused although "set_tray_visible"
  // is granted.
  for (const auto& c : cases) EXPECT_EQ(acl.allows(c.command, main_local), c.allowed) << c.command;

  // The command is one that the loop above found allowed, so only the origin can cause these
  // refusals.
  EXPECT_FALSE(acl.allows("set_tray_visible", {"main", false})) << "remote page or iframe";
  EXPECT_FALSE(acl.allows("set_tray_visible", {"other", true})) << "another window";
  EXPECT_EQ(CommandAuthority::not_allowed("plugin:process|exit"), "Command plugin:process|exit not allowed by ACL");
}

// The scheme decides, in either case of letters: http, https, mailto and tel pass, while file,
// javascript, ftp, the program's own scheme and an empty text do not.
TEST(CommandAuthority, OpenerScope) {
  for (const char* url : {"https://example.com", "http://x", "HTTPS://EXAMPLE.COM", "mailto:a@b.c", "tel:+123"}) {
    EXPECT_TRUE(opener_url_in_scope(url)) << url;
  }
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "", "brevanto://localhost/"}) {
    EXPECT_FALSE(opener_url_in_scope(url)) << url;
  }
}

}  // namespace
