/*
 * Builds the application context once and compares it with the values the program ships with:
 * package data, the single window, the icon, the plugin settings and the embedded assets. A second
 * test looks at the icon's pixels directly. A deliberate change to a title, size or version has to
 * be made here as well.
 */
#include <gtest/gtest.h>

#include "core/app_context.hpp"
#include "core/release_identity.hpp"

namespace {
using namespace brevanto::core;

TEST(AppContext, PackageWindowAndPluginSettings) {
  const AppContext ctx = build_app_context();
  EXPECT_EQ(ctx.package.product_name, "Brevanto");
  EXPECT_EQ(ctx.package.version.to_string(), "1.2.9");
  EXPECT_EQ(ctx.package.identifier, "com.brevanto.app");

  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig* main = ctx.window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ctx.window("other"), nullptr);
  EXPECT_EQ(main->title, "Brevanto");
  EXPECT_EQ(main->width, 1280);
  EXPECT_EQ(main->height, 900);
  EXPECT_TRUE(main->transparent);
  EXPECT_TRUE(main->fit_to_work_area);
  EXPECT_TRUE(main->visible);
  EXPECT_TRUE(main->content_protected);
  EXPECT_FALSE(main->drag_drop);
  EXPECT_FALSE(main->always_on_top);
  EXPECT_FALSE(main->skip_taskbar);

  EXPECT_EQ(ctx.default_icon.width, 32);
  EXPECT_EQ(ctx.default_icon.height, 32);
  // 32 by 32 pixels at 4 bytes each make 4096.
  EXPECT_EQ(ctx.default_icon.rgba.size(), 4096u);

  const auto& updater = ctx.plugin_settings.at("updater");
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  EXPECT_TRUE(updater.at("endpoints")[0].get<std::string>().ends_with("/releases/update.json"));
  EXPECT_TRUE(ctx.plugin_settings.at("global-shortcut").is_null());
  // The plugins' settings in the order they are made; the updater's key is the release identity's.
  std::vector<std::string> plugins;
  for (const auto& [name, value] : ctx.plugin_settings.items()) plugins.push_back(name);
  // An object that sorts its keys would give fs, global-shortcut, process, updater, so this holds
  // only while insertion order is kept.
  EXPECT_EQ(plugins, (std::vector<std::string>{"fs", "updater", "global-shortcut", "process"}));
  EXPECT_EQ(ctx.plugin_settings.at("fs").at("scope").at("allow"), nlohmann::ordered_json({"read", "write"}));
  EXPECT_EQ(updater.at("pubkey").get<std::string>(), std::string(release_identity().update_public_key));
  EXPECT_EQ(updater.at("pubkey").get<std::string>().size(), 152u);
  ASSERT_NE(ctx.assets, nullptr);
  EXPECT_NE(ctx.assets->find("/index.html"), nullptr);
}

TEST(AppContext, IconIsOpaqueInsideTheBadgeAndClearInTheCorners) {
  const WindowIcon icon = make_default_window_icon();
  // Rows are 32 pixels wide and alpha is the last of a pixel's four bytes: (16, 16) reads byte (16
  // * 32 + 16) * 4 + 3 = 2115.
  auto alpha = [&](int x, int y) { return icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4 + 3)]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
}

}  // namespace
