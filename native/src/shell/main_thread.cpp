/*
 * Runs functions on the GLib main loop from any thread by moving each to the heap, where an idle
 * source calls it once and its destroy callback frees it.
 */
#include "shell/main_thread.hpp"

#include <glib.h>

#include <thread>

namespace brevanto::shell {
namespace {
std::thread::id g_main_thread_id;

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}
void destroy(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

void mark_main_thread() { g_main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == g_main_thread_id; }

void post_to_main(std::function<void()> fn) {
  // The default priority ranks above GLib's usual idle priority, so redraws do not hold posted
  // work back.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(fn)), destroy);
}

}  // namespace brevanto::shell
