#pragma once
// Handing work to the GTK main loop from any thread.
#include <functional>

namespace brevanto::shell {

/** Queues fn on the main loop and returns at once; safe from any thread, never blocks. */
void post_to_main(std::function<void()> fn);

/** True on the thread that runs the GTK main loop. */
bool on_main_thread();

/** Marks the calling thread as the main thread (called once, before the loop runs). */
void mark_main_thread();

}  // namespace brevanto::shell
