#include "shell/rendering.hpp"

#include <glob.h>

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

}  // namespace brevanto::shell
