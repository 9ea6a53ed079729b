#include "shell/rendering.hpp"

#include <glob.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/log.hpp"
#include "core/rendering_mode.hpp"

namespace brevanto::shell {
namespace {

// A render node is what a hardware OpenGL driver opens; without one, OpenGL is drawn in software.
bool has_graphics_device() {
  glob_t found{};
  const bool any = glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

}  // namespace

void choose_page_painting() {
  const std::string name(core::kCpuPaintingVariable);
  const char* current = std::getenv(name.c_str());
  const auto value = core::cpu_painting_value(current ? std::optional<std::string_view>(current) : std::nullopt,
                                              has_graphics_device());
  if (!value) return;
  setenv(name.c_str(), std::string(*value).c_str(), 0);
  log::info("shell", "no graphics device: the page is painted on the CPU");
}

// A scroll area scrolled on WebKit's scrolling thread is a composited layer of its own, and any
// change in the size of what it scrolls (an answer growing by a batch, every 80 ms) paints all of
// it that is in view again, not just the new text. Scrolled on the page's main thread, only what
// changed is painted: while an answer streams that halved the web process's main-thread work and
// cut the painted area about tenfold. The price is that wheel scrolling in such an area waits for
// the page's script, a few milliseconds at most while a batch renders.
bool scroll_overflow_on_main_thread(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), kAsyncOverflowScrolling) != 0) continue;
    webkit_settings_set_feature_enabled(settings, feature, FALSE);
    found = true;
  }
  webkit_feature_list_unref(features);
  return found;
}

}  // namespace brevanto::shell
