/*
 * Shows the program's status icon through an AppIndicator and reports menu choices to a callback.
 * Construction first tries to write the icon to a theme folder, then creates the indicator with
 * either that icon or a stock one, and finally attaches the menu. Each menu item carries a small
 * record pointing back to the area, through which its signal handler reaches the callback. Showing
 * and hiding only change the indicator's status, so the menu is built once.
 */
#include "status_icon/appindicator_area.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <list>
#include <string>

#include "core/log.hpp"

namespace brevanto::status_icon {
namespace {

constexpr const char* kIconName = "brevanto-status";
constexpr const char* kFallbackIconName = "application-x-executable";

// Item hosts take icons by name from a theme folder, so the program's icon is written as a PNG
// into a private folder of the user's runtime directory. Empty when that cannot be done.
std::string write_icon_theme(const Identity& identity) {
  // The pixel buffer must hold exactly four bytes per pixel, or GdkPixbuf would read past its end:
  // a 32 by 32 icon needs 4096 bytes.
  if (!identity.icon || identity.icon->rgba.size() != static_cast<std::size_t>(identity.icon->width * identity.icon->height * 4)) {
    return {};
  }
  const std::filesystem::path dir = std::filesystem::path(g_get_user_runtime_dir()) / identity.id / "status-icon";
  // An existing folder counts as success, so later starts reuse it; mode 0700 applies to folders
  // created here.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return {};
  const auto& icon = *identity.icon;
  // The pixbuf borrows the pixels without copying them, and the null destroy function leaves
  // ownership with the identity. The row stride is width times 4, as rows carry no padding.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                               icon.width * 4, nullptr, nullptr);
  GError* error = nullptr;
  // The base name must equal the icon name given to the indicator, because the host finds the file
  // by that name.
  const std::string file = (dir / (std::string(kIconName) + ".png")).string();
  const bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    log::warn("status_icon", std::string("Failed to write the status icon: ") + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return {};
  }
  return dir.string();
}

class AppIndicatorArea : public StatusArea {
 public:
  AppIndicatorArea(const Identity& identity, std::function<void(MenuAction)> on_action) : on_action_(std::move(on_action)) {
    const std::string theme = write_icon_theme(identity);
    // An empty theme path means that no file was written, so the indicator uses a stock icon name
    // from the desktop's own theme.
    indicator_ = theme.empty()
                     ? app_indicator_new(identity.id.c_str(), kFallbackIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS)
                     : app_indicator_new_with_path(identity.id.c_str(), kIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                   theme.c_str());
    app_indicator_set_title(indicator_, identity.title.c_str());

    GtkWidget* gtk_menu = gtk_menu_new();
    for (const auto& entry : menu()) {
      if (entry.separator_before) gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu), gtk_separator_menu_item_new());
      // A string_view need not end in a null character, so GTK gets a temporary std::string, whose
      // text it copies.
      GtkWidget* item = gtk_menu_item_new_with_label(std::string(entry.label).c_str());
      // The record is stored before the signal is connected, since the handler receives its
      // address. The area must stay where it is, because the record holds this.
      items_.push_back({this, entry.action});
      g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                         auto* target = static_cast<ItemTarget*>(data);
                         target->area->on_action_(target->action);
                       }),
                       &items_.back());
      gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu), item);
      // A middle click on the icon brings the window back without opening the menu.
      if (entry.action == MenuAction::Show) app_indicator_set_secondary_activate_target(indicator_, item);
    }
    // New GTK widgets start hidden, so items and separators would be missing from the menu without
    // this.
    gtk_widget_show_all(gtk_menu);
    app_indicator_set_menu(indicator_, GTK_MENU(gtk_menu));
  }

  ~AppIndicatorArea() override { g_object_unref(indicator_); }

  void set_visible(bool visible) override {
    // Passive status hides the icon but keeps the indicator and its menu for the next show.
    app_indicator_set_status(indicator_, visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
  }

 private:
  struct ItemTarget {
    AppIndicatorArea* area;
    MenuAction action;
  };
  std::function<void(MenuAction)> on_action_;
  AppIndicator* indicator_ = nullptr;
  std::list<ItemTarget> items_;  // stable addresses for the signal handlers
};

}  // namespace

std::unique_ptr<StatusArea> open_appindicator_area(const Identity& identity, std::function<void(MenuAction)> on_action) {
  return std::make_unique<AppIndicatorArea>(identity, std::move(on_action));
}

}  // namespace brevanto::status_icon
