#pragma once
// Handing work to the GTK main loop from any thread.
#include <functional>
#include <future>
#include <type_traits>

namespace brevanto::shell {

/** Queues fn on the main loop and returns at once; safe from any thread, never blocks. */
void post_to_main(std::function<void()> fn);

/** True on the thread that runs the GTK main loop. */
bool on_main_thread();

/** Runs fn on the main thread and waits for its result (directly when already there). */
template <class F>
auto run_on_main(F&& fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return fn();
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
  auto result = task->get_future();
  post_to_main([task] { (*task)(); });
  return result.get();
}

/** Marks the calling thread as the main thread (called once, before the loop runs). */
void mark_main_thread();

}  // namespace brevanto::shell
