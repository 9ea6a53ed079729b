#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <jsc/jsc.h>

#include <string>

#include "shell/bridge.hpp"
#include "shell/ui_font.hpp"

namespace {
using brevanto::shell::bridge_user_script;
using brevanto::shell::ui_font_family;

// The family the injected script hands the page, read back by running the script with just enough
// of a page around it.
std::string injected_font(const std::string& family) {
  const std::string script = bridge_user_script("s3cret", family);
  JSCContext* context = jsc_context_new();
  const char* page =
      "var window = {}; window.top = window; window.webkit = { messageHandlers: { brevanto: {} } };"
      "var location = { protocol: 'brevanto:', host: 'localhost' };"
      "var document = { addEventListener: function () {} };";
  g_object_unref(jsc_context_evaluate(context, page, -1));
  g_object_unref(jsc_context_evaluate(context, script.c_str(), -1));
  JSCValue* font = jsc_context_evaluate(context, "typeof window.__BREVANTO__.uiFont === 'string' ? window.__BREVANTO__.uiFont : null", -1);
  std::string out = "(not a string)";
  if (jsc_value_is_string(font)) {
    char* text = jsc_value_to_string(font);
    out = text;
    g_free(text);
  }
  JSCException* exception = jsc_context_get_exception(context);
  if (exception) out = std::string("(threw) ") + jsc_exception_get_message(exception);
  g_object_unref(font);
  g_object_unref(context);
  return out;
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
