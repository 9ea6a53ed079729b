#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <string>

#include "shell/bridge.hpp"
#include "shell/ui_font.hpp"

namespace {
using brevanto::shell::bridge_user_script;
using brevanto::shell::ui_font_family;

// The family as the injected script writes it: the value after "uiFont:", to the end of its line,
// must be one JSON string (and so one JavaScript string literal) holding the name unchanged.
std::string injected_font(const std::string& family) {
  const std::string script = bridge_user_script("s3cret", family);
  const std::string key = "uiFont: ";
  const auto start = script.find(key);
  if (start == std::string::npos) return "(no uiFont)";
  const auto end = script.find('\n', start);
  const auto value = nlohmann::json::parse(script.substr(start + key.size(), end - start - key.size()), nullptr, false);
  return value.is_string() ? value.get<std::string>() : "(not one string: " + script.substr(start, end - start) + ")";
}

TEST(InjectedScript, HandsThePageTheFontFamilyAsItIs) {
  for (const std::string family : {"DejaVu Sans", "", "Noto Sans CJK SC", "思源黑体", "Evil\"; throw 1; \"", "Back\\slash\nnewline</script>"}) {
    EXPECT_EQ(injected_font(family), family) << family;
  }
}

TEST(UiFont, IsAnInstalledFamilyNotTheGenericName) {
  const std::string family = ui_font_family();
  ASSERT_FALSE(family.empty()) << "fontconfig matched no font for system-ui";
  EXPECT_NE(family, "system-ui");
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* installed = FcFontList(nullptr, pattern, fields);
  EXPECT_GT(installed ? installed->nfont : 0, 0) << family << " is not an installed family";
  if (installed) FcFontSetDestroy(installed);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  // Asked again, the same answer from the one lookup.
  EXPECT_EQ(ui_font_family(), family);
}

}  // namespace
