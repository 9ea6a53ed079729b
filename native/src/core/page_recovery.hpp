#pragma once
// What the host does when a page's web process dies: reload the page a few times in a short spell,
// then show an error page instead of reloading in a loop.
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace brevanto::core {

class PageReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxReloads = 3;
  static constexpr Clock::duration kSpell = std::chrono::minutes(1);

  explicit PageReloadBudget(std::size_t max_reloads = kMaxReloads, Clock::duration spell = kSpell)
      : max_reloads_(max_reloads), spell_(spell) {}

  /** Records a crash at `now`: true while fewer than the allowed reloads fell in the last spell. */
  bool allow_reload(Clock::time_point now);

 private:
  std::size_t max_reloads_;
  Clock::duration spell_;
  std::deque<Clock::time_point> reloads_;
};

/** The page shown once the budget is spent: both languages, no script, one link back to `address`. */
std::string page_crashed_html(std::string_view address);

}  // namespace brevanto::core
