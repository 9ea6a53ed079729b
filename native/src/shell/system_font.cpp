/*
 * Asks fontconfig once per process which installed family stands behind "system-ui", with both
 * public calls sharing one future so that whichever comes first starts the lookup.
 */
#include "shell/system_font.hpp"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>

namespace brevanto::shell {
namespace {

std::string find_family() {
  // The current configuration, so the start-up cost is shared with the toolkit's own font use.
  if (!FcInit()) return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("system-ui"));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return {};
  std::string family;
  FcChar8* name = nullptr;
  // The string belongs to the matched pattern, so it is copied into family before that pattern is
  // destroyed.
  if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name) family = reinterpret_cast<char*>(name);
  FcPatternDestroy(match);
  return family;
}

std::mutex g_mutex;
std::shared_future<std::string> g_lookup;  // guarded by g_mutex

std::shared_future<std::string> lookup() {
  std::lock_guard lock(g_mutex);
  // A default-constructed future is not valid, which marks the first call; the mutex keeps two
  // first callers from starting two lookups.
  if (!g_lookup.valid()) g_lookup = std::async(std::launch::async, find_family).share();
  return g_lookup;
}

}  // namespace

void start_system_ui_font_lookup() { lookup(); }

std::string system_ui_font_family() { return lookup().get(); }

}  // namespace brevanto::shell
