/*
 * Checks that StatusIcon makes its area lazily and once, and that each menu entry runs its own
 * operation. Fixture gives the icon a factory that counts its calls, keeps the menu callback in
 * click and returns a FakeArea writing into the fixture's changes. click stays empty until the
 * first set_visible(true), so a test must show the icon before it clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "status_icon/status_area.hpp"

namespace {
using namespace brevanto::status_icon;

// Records every visibility change; the fixture keeps the menu callback so a test can click an item.
struct FakeArea : StatusArea {
  // Not owned: it points at Fixture::changes, so the record stays readable after the icon has
  // taken the area.
  std::vector<bool>* changes;
  explicit FakeArea(std::vector<bool>* c) : changes(c) {}
  void set_visible(bool visible) override { changes->push_back(visible); }
};

struct Fixture {
  int opened = 0;
  std::vector<bool> changes;
  std::function<void(MenuAction)> click;
  std::vector<std::string> ran;

  // Declared last, so the members its lambdas write to exist before it and outlive it.
  StatusIcon icon{[this](std::function<void(MenuAction)> on_action) {
                    ++opened;
                    click = std::move(on_action);
                    return std::make_unique<FakeArea>(&changes);
                  },
                  {.show = [this] { ran.push_back("show"); },
                   .hide = [this] { ran.push_back("hide"); },
                   .quit = [this] { ran.push_back("quit"); }}};
};

TEST(StatusIcon, MadeOnFirstShowThenOnlyShownAndHidden) {
  Fixture f;
  f.icon.set_visible(false);
  EXPECT_EQ(f.opened, 0) << "an icon never shown is never made";
  EXPECT_FALSE(f.icon.visible());

  f.icon.set_visible(true);
  f.icon.set_visible(false);
  f.icon.set_visible(true);
  EXPECT_EQ(f.opened, 1);
  // Four calls leave three entries, because the first hide had no area to reach.
  EXPECT_EQ(f.changes, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(f.icon.visible());
}

TEST(StatusIcon, MenuItemsRunTheirOperations) {
  // An ASSERT, since the loop indexes cases by menu position and a longer menu would read past its
  // end.
  ASSERT_EQ(menu().size(), 3u);
  struct Case {
    std::string_view label;
    const char* runs;
    bool separator_before;
  } cases[] = {{"Show", "show", false}, {"Hide", "hide", false}, {"Quit", "quit", true}};
  Fixture f;
  f.icon.set_visible(true);
  for (std::size_t i = 0; i < menu().size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(menu()[i].label, cases[i].label);
    EXPECT_EQ(menu()[i].separator_before, cases[i].separator_before);
    // Cleared for each item, so an item that runs two operations fails too.
    f.ran.clear();
    f.click(menu()[i].action);
    EXPECT_EQ(f.ran, std::vector<std::string>{cases[i].runs});
  }
}

}  // namespace
