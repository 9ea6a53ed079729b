/*
 * Assembles the application context from the build settings and the release identity, and paints
 * the default window icon in code. build_app_context() calls the version parser and the icon
 * painter; window() then looks up a configured window by its label.
 */
#include "core/app_context.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/release_identity.hpp"

namespace brevanto::core {

std::string SemVer::to_string() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The result points into the windows vector, so adding or removing windows can invalidate it. An
// unknown label gives null.
const WindowConfig* AppContext::window(const std::string& label) const {
  auto it = std::find_if(windows.begin(), windows.end(), [&](const WindowConfig& w) { return w.label == label; });
  return it == windows.end() ? nullptr : &*it;
}

WindowIcon make_default_window_icon() {
  WindowIcon icon;
  // resize() zero-fills the 32 * 32 * 4 = 4096 bytes, so pixels the loop skips outside the badge
  // stay fully transparent.
  icon.rgba.resize(static_cast<std::size_t>(icon.width * icon.height * 4));
  const double r = 7.0;  // corner radius
  // Clamping finds the nearest point of the inner square from 7 to 25, and the pixel is inside
  // when that point is at most r away. The corner (0.5, 0.5) clamps to (7, 7), squared distance
  // 84.5 against 49, and is cut off; (16, 0.5) gives 42.25 and stays.
  auto inside_badge = [&](double x, double y) {
    const double cx = std::clamp(x, r, 32.0 - r), cy = std::clamp(y, r, 32.0 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  auto on_letter = [](double x, double y) {
    // A "B": a stem and two bowls drawn as thick arcs.
    if (x >= 10 && x <= 13 && y >= 8 && y <= 24) return true;
    // An elliptical ring around x = 15: d is 1 on the outer edge, 0.62 on the inner one, and x >=
    // 12 drops its left side.
    auto bowl = [&](double cy, double ry) {
      const double dx = (x - 15) / 7.0, dy = (y - cy) / ry;
      const double d = std::sqrt(dx * dx + dy * dy);
      return x >= 12 && d >= 0.62 && d <= 1.0;
    };
    return bowl(12, 4.2) || bowl(20, 4.4);
  };
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      auto* px = &icon.rgba[static_cast<std::size_t>((y * icon.width + x) * 4)];
      // Sampling at pixel centres keeps the shape symmetric about 16.
      const double fx = x + 0.5, fy = y + 0.5;
      if (!inside_badge(fx, fy)) continue;
      // The gradient runs diagonally from the top left and t stays below 1, so the channel sums
      // fit in a byte.
      const double t = (fx + fy) / 64.0;
      px[0] = static_cast<std::uint8_t>(110 + 40 * t);
      px[1] = static_cast<std::uint8_t>(70 + 20 * t);
      px[2] = static_cast<std::uint8_t>(230 - 30 * t);
      px[3] = 255;
      if (on_letter(fx, fy)) px[0] = px[1] = px[2] = 255;
    }
  }
  return icon;
}

SemVer parse_release_version(std::string_view text) {
  SemVer v{0, 0, 0};
  const std::string copy(text);
  // sscanf needs the NUL-terminated copy and stops at the first mismatch: "1.4" gives 1.4.0 and
  // "2.x.7" gives 2.0.0.
  std::sscanf(copy.c_str(), "%d.%d.%d", &v.major, &v.minor, &v.patch);
  return v;
}

AppContext build_app_context() {
  const BuildSettings& settings = build_settings();
  const ReleaseIdentity& release = release_identity();
  AppContext ctx;
  ctx.package.version = parse_release_version(release.version);
  ctx.windows.push_back(WindowConfig{});
  ctx.csp = ContentSecurityPolicy::production(settings);
  ctx.dev_csp = ContentSecurityPolicy::development(settings);
  // In the order the entries are made; only the updater's block is read (by the updater plugin).
  ctx.plugin_settings = {
      {"fs", {{"scope", {{"allow", {"read", "write"}}, {"directories", {"$TEMP/**"}}}}}},
      {"updater",
       {{"active", true},
        {"dialog", true},
        {"endpoints", {settings.static_base_url + "/releases/update.json"}},
        {"pubkey", std::string(release.update_public_key)},
        {"windows", {{"installMode", "passive"}}}}},
      {"global-shortcut", nullptr},
      {"process", {{"enabled", true}}},
  };
  ctx.assets = &embedded_assets();
  ctx.default_icon = make_default_window_icon();
  return ctx;
}

}  // namespace brevanto::core
