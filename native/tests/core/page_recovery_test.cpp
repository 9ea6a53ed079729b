#include <gtest/gtest.h>

#include "core/page_recovery.hpp"

namespace {
using brevanto::core::PageReloadBudget;
using namespace std::chrono_literals;

TEST(PageReloadBudget, AllowsAFewReloadsPerSpellThenStops) {
  PageReloadBudget budget(3, 60s);
  const auto t0 = PageReloadBudget::Clock::time_point{} + 1000s;
  EXPECT_TRUE(budget.allow_reload(t0));
  EXPECT_TRUE(budget.allow_reload(t0 + 10s));
  EXPECT_TRUE(budget.allow_reload(t0 + 20s));
  EXPECT_FALSE(budget.allow_reload(t0 + 30s)) << "a fourth crash within the spell shows the error page";
  EXPECT_FALSE(budget.allow_reload(t0 + 59s));
  // Once the first reload falls out of the spell there is room for one more, and only one.
  EXPECT_TRUE(budget.allow_reload(t0 + 60s));
  EXPECT_FALSE(budget.allow_reload(t0 + 61s));
  // A crash long after the others starts a fresh spell.
  EXPECT_TRUE(budget.allow_reload(t0 + 600s));
  EXPECT_TRUE(budget.allow_reload(t0 + 601s));
}

TEST(PageCrashedHtml, TheAddressCannotBreakOutOfItsLink) {
  const std::string html = brevanto::core::page_crashed_html("brevanto://localhost/a\"><script>x</script>&b");
  EXPECT_NE(html.find(R"(href="brevanto://localhost/a&quot;&gt;&lt;script&gt;x&lt;/script&gt;&amp;b")"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace
