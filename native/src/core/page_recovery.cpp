/*
 * Decides whether a crashed page may be reloaded, using a sliding window of past reload times, and
 * builds the static page to show when it may not.
 */
#include "core/page_recovery.hpp"

namespace brevanto::core {

// Times must not go backwards, as the front is taken as the oldest. With the defaults, crashes at
// 0, 10 and 20 s are allowed, one at 30 s is refused, and one at 60 s is allowed because the entry
// from 0 s has expired.
bool PageReloadBudget::allow_reload(Clock::time_point now) {
  while (!reloads_.empty() && now - reloads_.front() >= spell_) reloads_.pop_front();
  // A refused crash is not recorded, so it does not prolong the wait.
  if (reloads_.size() >= max_reloads_) return false;
  reloads_.push_back(now);
  return true;
}

std::string page_crashed_html(std::string_view address) {
  std::string html = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Brevanto</title>
<style>
:root { color-scheme: light dark; font-family: system-ui, "Noto Sans CJK SC", sans-serif; }
body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: Canvas; color: CanvasText; }
main { max-width: 28rem; padding: 2rem; text-align: center; line-height: 1.6; }
h1 { font-size: 1.25rem; margin: 0 0 .75rem; }
p { margin: 0 0 .5rem; opacity: .8; }
a { display: inline-block; margin-top: 1rem; padding: .5rem 1.25rem; border-radius: .5rem; background: #2563eb;
    color: #fff; text-decoration: none; }
</style></head>
<body><main>
<h1>页面反复意外退出</h1>
<p>页面在短时间内多次崩溃，已停止自动重新加载。您的登录状态仍然保留。</p>
<h1 lang="en">The page keeps stopping unexpectedly</h1>
<p lang="en">It crashed several times in a short time, so it is no longer reloaded automatically. You are still signed in.</p>
<a id="reload" href=")";
  // The address lands inside a double-quoted attribute, where a raw quote would end it: "?a=1&b=2"
  // is written as "?a=1&amp;b=2".
  for (const char c : address) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '"': html += "&quot;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      default: html += c;
    }
  }
  html += R"(">重新加载 · Reload</a>
</main></body></html>
)";
  return html;
}

}  // namespace brevanto::core
