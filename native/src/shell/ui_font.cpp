#include "shell/ui_font.hpp"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>
#include <system_error>

namespace brevanto::shell {
namespace {

// Matched as WebKitGTK matches a family: the configuration's substitutions and defaults (which
// include the locale's language), then the best installed font.
std::string lookup() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("system-ui"));
  if (!pattern) return "";
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return "";
  std::string family;
  FcChar8* name = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name) family = reinterpret_cast<const char*>(name);
  FcPatternDestroy(match);
  return family;
}

std::once_flag started;
std::shared_future<std::string> pending;

}  // namespace

void begin_ui_font_lookup() {
  std::call_once(started, [] {
    try {
      pending = std::async(std::launch::async, lookup).share();
    } catch (const std::system_error&) {
      // No thread to spare: the page keeps the generic name, which costs time, not correctness.
      std::promise<std::string> none;
      none.set_value("");
      pending = none.get_future().share();
    }
  });
}

std::string ui_font_family() {
  begin_ui_font_lookup();
  return pending.get();
}

}  // namespace brevanto::shell
