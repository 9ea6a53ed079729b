#include "shell/app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/log.hpp"
#include "core/panic.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/ready_report.hpp"
#include "shell/bridge.hpp"
#include "shell/rendering.hpp"
#include "shell/ui_font.hpp"
#include "shell/core_plugins.hpp"
#include "shell/main_thread.hpp"
#include "shell/page_recovery.hpp"

namespace brevanto::shell {
namespace {

constexpr const char* kTarget = "app_lib::shell";

std::string current_dir() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

GdkPixbuf* pixbuf_from_icon(const core::WindowIcon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width * icon.height * 4)) return nullptr;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

// The page asks for the microphone (browser capture path); only the host's own pages get it.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  const bool local = uri && g_str_has_prefix(uri, (std::string(core::kLocalOrigin) + "/").c_str());
  if (local && WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
      webkit_user_media_permission_is_for_audio_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) &&
      !webkit_user_media_permission_is_for_video_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request))) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

// ---- builder --------------------------------------------------------------------------------

AppBuilder::AppBuilder() : plugins_(core_plugins()) {}

AppBuilder& AppBuilder::command_authority(core::CommandAuthority authority) {
  authority_ = std::move(authority);
  return *this;
}

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

void AppBuilder::manage_any(std::type_index type, std::any value) {
  if (!states_.emplace(type, std::move(value)).second) {
    panic(std::string("state for type '") + type.name() + "' is already being managed");
  }
}

AppBuilder& AppBuilder::single_instance(SecondInstanceHandler handler) {
  second_instance_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHandler handler) {
  setup_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

std::unique_ptr<App> AppBuilder::build(core::AppContext context, LaunchOptions options) {
  std::unique_ptr<App> app(new App(std::move(context), std::move(options)));
  app->states_ = std::move(states_);
  app->plugins_ = std::move(plugins_);
  app->authority_ = std::move(authority_);
  app->setup_ = std::move(setup_);
  app->invoke_handler_ = std::move(invoke_handler_);

  if (second_instance_) {
    const std::string path =
        core::single_instance_socket_path(g_get_user_runtime_dir(), app->context_.package.identifier);
    App* raw = app.get();
    auto handler = std::move(second_instance_);
    auto [outcome, listener] = SingleInstance::acquire(
        path, {app->options_.args, current_dir()},
        [raw, handler](core::SingleInstanceMessage message) { handler(*raw, std::move(message.args), std::move(message.cwd)); });
    if (outcome == SingleInstance::Outcome::HandedOver) std::exit(0);
    app->single_instance_ = std::move(listener);
  }

  // The first page's script names the interface font; the lookup runs while GTK starts.
  begin_ui_font_lookup();
  if (!gtk_init_check(nullptr, nullptr)) {
    panic("error while building the application: cannot open the display (is DISPLAY set?)");
  }
  app->create_web_context();
  for (auto& plugin : app->plugins_) {
    if (plugin.setup) plugin.setup(*app);
  }
  return app;
}

// ---- application ----------------------------------------------------------------------------

App::App(core::AppContext context, LaunchOptions options) : context_(std::move(context)), options_(std::move(options)) {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) executable_path_ = exe.string();
}

App::~App() { release_single_instance(); }

void App::release_single_instance() {
  if (single_instance_) single_instance_->release();
}

std::string App::restart() {
  if (executable_path_.empty()) return "restart failed: the program's own file is not known";
  release_single_instance();
  std::vector<char*> argv;
  for (auto& a : options_.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(executable_path_.c_str(), argv.data());
  return std::string("restart failed: ") + g_strerror(errno);
}

void App::invoke(Invocation call) {
  if (call.command.starts_with("plugin:")) {
    const auto bar = call.command.find('|');
    const std::string plugin = call.command.substr(7, bar == std::string::npos ? 0 : bar - 7);
    const std::string name = bar == std::string::npos ? "" : call.command.substr(bar + 1);
    for (auto& p : plugins_) {
      if (p.name != plugin) continue;
      if (auto it = p.commands.find(name); it != p.commands.end()) {
        call.respond(it->second(*this, call.args));
        return;
      }
      if (auto it = p.tasks.find(name); it != p.tasks.end()) {
        tasks_.submit([this, run = it->second, call = std::move(call)] { call.respond(run(*this, call.args)); });
        return;
      }
    }
    call.respond(core::Error{"Command " + call.command + " not found"});
    return;
  }
  auto respond = call.respond;
  if (!invoke_handler_ || !invoke_handler_(*this, call)) {
    respond(core::Error{"Command " + call.command + " not found"});
  }
}

Window* App::get_window(const std::string& label) {
  for (auto& w : windows_) {
    if (w->label() == label) return w.get();
  }
  return nullptr;
}

void App::create_web_context() {
  const std::filesystem::path base = std::filesystem::path(g_get_user_data_dir()) / context_.package.identifier;
  const std::filesystem::path cache = std::filesystem::path(g_get_user_cache_dir()) / context_.package.identifier;
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (base / "webdata").c_str(), "base-cache-directory", (cache / "webcache").c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_sandbox_enabled(web_context_, TRUE);
  // Not DOCUMENT_VIEWER: that model turns the memory cache off, and a module the page preloads is
  // kept only there, so every preloaded module was fetched a second time by its import.
  webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  register_asset_scheme(web_context_, context_);

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                       auto* self = static_cast<App*>(data);
                       WebKitApplicationInfo* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, self->context_.package.product_name.c_str());
                       const auto& v = self->context_.package.version;
                       webkit_application_info_set_version(info, v.major, v.minor, v.patch);
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                                          Window* main = static_cast<App*>(d)->get_window("main");
                                          return main ? main->web_view() : nullptr;
                                        }),
                                        self);
                     }),
                     this);
  }
}

Window* App::create_window(const core::WindowConfig& config) {
  GtkWidget* gtk_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = GTK_WINDOW(gtk_window);
  gtk_window_set_title(win, config.title.c_str());
  gtk_window_set_resizable(win, config.resizable);
  gtk_window_set_decorated(win, config.decorations);
  gtk_window_set_keep_above(win, config.always_on_top);
  gtk_window_set_keep_below(win, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(win, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(win, config.skip_taskbar);
  gtk_window_set_accept_focus(win, TRUE);
  gtk_window_set_focus_on_map(win, config.focused);
  if (config.on_all_workspaces) gtk_window_stick(win);
  if (GdkPixbuf* icon = pixbuf_from_icon(context_.default_icon)) {
    gtk_window_set_icon(win, icon);
    g_object_unref(icon);
  }

  int width = config.width, height = config.height;
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (config.fit_to_work_area && monitor) {
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    width = std::min(width, area.width);
    height = std::min(height, area.height);
  }
  gtk_window_set_default_size(win, width, height);

  if (config.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(gtk_window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(gtk_window, visual);
    gtk_widget_set_app_paintable(gtk_window, TRUE);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webaudio(settings, TRUE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, std::getenv("BREVANTO_DEVTOOLS") != nullptr);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (!scroll_overflow_on_main_thread(settings)) log::warn("shell", "this WebKit cannot scroll overflow areas on the main thread");
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "settings", settings,
                                            "user-content-manager", content, "website-policies", policies,
                                            "is-controlled-by-automation", options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(policies);
  g_object_unref(content);
  if (config.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  // Files dropped on the window must not replace the page.
  if (!config.drag_drop) gtk_drag_dest_unset(GTK_WIDGET(view));
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  reload_when_web_process_ends(view);
  install_ready_report(content, view);
  install_bridge(*this, config.label, content, view);
  if (config.label == "main") {
    events_.attach(view);
    // A new document has no listeners yet.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       if (event == WEBKIT_LOAD_STARTED) static_cast<App*>(data)->events_.reset_subscriptions();
                     }),
                     this);
    g_signal_connect(gtk_window, "configure-event", G_CALLBACK((+[](GtkWidget*, GdkEventConfigure* e, gpointer data) -> gboolean {
                       auto* self = static_cast<App*>(data);
                       if (e->width != self->last_size_.first || e->height != self->last_size_.second) {
                         self->last_size_ = {e->width, e->height};
                         self->events_.emit("window-resized", {{"width", e->width}, {"height", e->height}});
                       }
                       return FALSE;
                     })),
                     this);
  }
  gtk_container_add(GTK_CONTAINER(gtk_window), GTK_WIDGET(view));

  auto window = std::make_unique<Window>(config.label, gtk_window, view);
  Window* raw = window.get();
  windows_.push_back(std::move(window));

  g_signal_connect(gtk_window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     WindowEvent event{WindowEvent::Kind::CloseRequested};
                     return static_cast<Window*>(data)->dispatch(event) ? TRUE : FALSE;
                   }),
                   raw);
  // Linux has no application menu with a Quit item: Ctrl+Q in the window ends the program.
  g_signal_connect(gtk_window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
                     const auto mods = key->state & gtk_accelerator_get_default_mod_mask();
                     if (mods == GDK_CONTROL_MASK && (key->keyval == GDK_KEY_q || key->keyval == GDK_KEY_Q)) {
                       static_cast<App*>(data)->quit();
                       return TRUE;
                     }
                     return FALSE;
                   }),
                   this);
  if (options_.automation) {
    // The driver ends its session by closing the browsing context.
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) { static_cast<App*>(data)->quit(); }), this);
  }

  webkit_web_view_load_uri(view, (std::string(core::kLocalOrigin) + "/").c_str());
  gtk_widget_show(GTK_WIDGET(view));
  if (config.visible) gtk_widget_show(gtk_window);
  return raw;
}

void App::on_ready() {
  for (const auto& config : context_.windows) create_window(config);
  if (setup_) setup_(*this);
}

int App::run() {
  mark_main_thread();
  auto quit_on_signal = +[](gpointer data) -> gboolean {
    static_cast<App*>(data)->quit();
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGINT, quit_on_signal, this);
  g_unix_signal_add(SIGTERM, quit_on_signal, this);
  post_to_main([this] { on_ready(); });
  gtk_main();

  release_single_instance();
  for (auto& w : windows_) gtk_widget_destroy(w->gtk_window());
  windows_.clear();
  return 0;
}

void App::quit() {
  post_to_main([] {
    if (gtk_main_level() > 0) gtk_main_quit();
  });
}

}  // namespace brevanto::shell
