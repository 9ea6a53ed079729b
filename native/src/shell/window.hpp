#pragma once
// A top-level window holding the page's web view. Every method runs on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace brevanto::shell {

struct WindowEvent {
  enum class Kind { CloseRequested };
  Kind kind;
  bool close_prevented = false;
  void prevent_close() { close_prevented = true; }
};

class Window {
 public:
  Window(std::string label, GtkWidget* gtk_window, WebKitWebView* view);

  const std::string& label() const { return label_; }
  GtkWidget* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

  void show();
  void hide();
  void unminimize();
  void set_focus();
  bool is_minimized() const;
  bool is_visible() const;
  bool is_focused() const;
  /** The last value asked of set_always_on_top (the window manager may not say). */
  bool always_on_top() const { return always_on_top_; }
  void set_always_on_top(bool on);
  /** Moves by a step in physical pixels, so a step is the same on every display. */
  void move_by(std::int32_t dx, std::int32_t dy);
  /** Click-through: with an empty input shape every click reaches the windows beneath. */
  void set_ignore_cursor_events(bool ignore);
  /** Taskbar and pager hints together. */
  void set_skip_taskbar(bool skip);

  /** Callbacks for every window event, in the order attached. */
  void on_window_event(std::function<void(WindowEvent&)> handler);
  /** Runs the handlers; true when one of them refused a close request. */
  bool dispatch(WindowEvent& event);

 private:
  std::string label_;
  GtkWidget* window_;
  WebKitWebView* view_;
  std::vector<std::function<void(WindowEvent&)>> handlers_;
  bool always_on_top_ = false;
};

}  // namespace brevanto::shell
