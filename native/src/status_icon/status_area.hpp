#pragma once
// The status-area icon's rules: which menu it carries, what each item does, and when the icon is
// made, shown and hidden. The desktop's status area is reached through StatusArea so the rules are
// tested with a fake one. Main thread.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace brevanto::status_icon {

enum class MenuAction { Show, Hide, Quit };

struct MenuEntry {
  MenuAction action;
  std::string_view label;
  bool separator_before = false;
};

/** The icon's menu, in order: "Show", "Hide", then after a separator "Quit". */
const std::vector<MenuEntry>& menu();

/** What the menu's items do: the application's own operations on its window and process. */
struct Actions {
  std::function<void()> show;
  std::function<void()> hide;
  std::function<void()> quit;
};

/** One icon in the desktop's status area, carrying menu(). */
class StatusArea {
 public:
  virtual ~StatusArea() = default;
  virtual void set_visible(bool visible) = 0;
};

/** Makes the icon; its menu items report through `on_action`. */
using StatusAreaFactory = std::function<std::unique_ptr<StatusArea>(std::function<void(MenuAction)> on_action)>;

class StatusIcon {
 public:
  StatusIcon(StatusAreaFactory open, Actions actions) : open_(std::move(open)), actions_(std::move(actions)) {}

  /** The first request to show makes the icon; an icon never shown is never made. */
  void set_visible(bool visible);
  bool visible() const { return visible_; }
  /** Runs a menu item's operation. */
  void activate(MenuAction action);

 private:
  StatusAreaFactory open_;
  Actions actions_;
  std::unique_ptr<StatusArea> area_;
  bool visible_ = false;
};

}  // namespace brevanto::status_icon
