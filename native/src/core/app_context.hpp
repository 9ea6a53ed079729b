#pragma once
// The application context: built once at start-up, read-only afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/asset_table.hpp"
#include "core/build_settings.hpp"
#include "core/csp.hpp"

namespace brevanto::core {

struct SemVer {
  int major, minor, patch;
  std::string to_string() const;
};

struct PackageInfo {
  std::string product_name = "Brevanto";
  SemVer version{0, 0, 0};  // the release identity's version, set by build_app_context()
  std::string identifier = "com.brevanto.app";
};

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Brevanto";
  int width = 1280;
  int height = 900;
  bool fit_to_work_area = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false, maximized = false;
  bool focused = true, visible = true;
  bool transparent = true;
  bool decorations = true;
  bool always_on_top = false, always_on_bottom = false, on_all_workspaces = false;
  bool content_protected = true;
  bool skip_taskbar = false;
  bool drag_drop = false;
  bool shadow = true;
};

struct WindowIcon {
  int width = 32, height = 32;
  std::vector<std::uint8_t> rgba;  // row by row from the top
};

/** "major.minor.patch" as numbers; parts that are missing stay 0. */
SemVer parse_release_version(std::string_view text);

struct AppContext {
  PackageInfo package;
  std::vector<WindowConfig> windows;
  ContentSecurityPolicy csp;
  ContentSecurityPolicy dev_csp;
  nlohmann::ordered_json plugin_settings;
  const EmbeddedAssetTable* assets = nullptr;
  WindowIcon default_icon;

  const WindowConfig* window(const std::string& label) const;
};

/** The scheme of the host's local origin: <scheme>://localhost/… */
inline constexpr const char* kLocalScheme = "brevanto";
inline constexpr const char* kLocalOrigin = "brevanto://localhost";

AppContext build_app_context();

/** The product logo at 32x32: a rounded violet badge with a white "B" stroke. */
WindowIcon make_default_window_icon();

}  // namespace brevanto::core
