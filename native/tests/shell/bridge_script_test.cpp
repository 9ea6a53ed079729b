/*
 * Checks that a font family enters the page script as an escaped ASCII string literal, and that
 * the system font lookup agrees with fontconfig. The script cases compare one line cut from the
 * generated text, while the lookup is measured against the output of fc-match and skipped when
 * that is empty.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "shell/bridge.hpp"
#include "shell/system_font.hpp"

namespace brevanto::shell {
namespace {

// Cuts from the key to the end of its line; a script without the key gives an empty string, which
// fails the comparison.
std::string font_line(const std::string& script) {
  const auto start = script.find("uiFontFamily:");
  if (start == std::string::npos) return {};
  return script.substr(start, script.find('\n', start) - start);
}

TEST(BridgeScript, FontFamilyIsAnAsciiStringLiteralWhateverItHolds) {
  struct Case {
    const char* name;
    std::string family;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "DejaVu Sans", R"(uiFontFamily: "DejaVu Sans")"},
      {"none", "", R"(uiFontFamily: "")"},
      {"quotes and backslash", R"(A "B" \C)", R"(uiFontFamily: "A \"B\" \\C")"},
      {"script end and newline", "x</script>\ny", R"(uiFontFamily: "x</script>\ny")"},
      {"line separator and CJK", "\u6587\u6CC9\u9A7F\u2028", R"(uiFontFamily: "\u6587\u6cc9\u9a7f\u2028")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = bridge_user_script("s3cret", c.family);
    EXPECT_EQ(font_line(script), c.line);
    EXPECT_NE(script.find(R"(var secret = "s3cret";)"), std::string::npos);
  }
}

TEST(SystemFont, IsTheFamilyFontconfigGivesForTheGeneric) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("fc-match -f '%{family[0]}' system-ui 2>/dev/null", "r"), pclose);
  ASSERT_TRUE(pipe) << "fc-match did not start";
  std::string expected;
  char buffer[256];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) expected.append(buffer, n);
  if (expected.empty()) GTEST_SKIP() << "fc-match gives no family here";
  start_system_ui_font_lookup();
  EXPECT_EQ(system_ui_font_family(), expected);
  EXPECT_EQ(system_ui_font_family(), expected) << "a second ask answers the same";
}

}  // namespace
}  // namespace brevanto::shell
