// Any JSON the page sends, for any command: the reader either hands the handler well-typed values
// or rejects the call with an argument error. It never crashes and never runs a handler on bad input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/commands.hpp"

namespace {
using namespace brevanto::core;

// Stands in for the real handlers and does no work. Every override goes through hit(), so ran
// tells whether any handler was reached, whichever command was picked.
class NullHandlers : public CommandHandlers {
 public:
  bool ran = false;
  // Always succeeds with a JSON null, so an error seen by the fuzz target cannot have come from a
  // handler.
  JsonResult hit() {
    ran = true;
    return nullptr;
  }
  JsonResult move_window_by(std::int32_t, std::int32_t) override { return hit(); }
  JsonResult open_external_url(const std::string&) override { return hit(); }
  JsonResult set_dock_icon_visible(bool) override { return hit(); }
  JsonResult set_window_skip_taskbar(bool) override { return hit(); }
  JsonResult set_window_always_on_top(bool) override { return hit(); }
  JsonResult get_window_is_always_on_top() override { return hit(); }
  JsonResult set_window_ignore_cursor_events(bool) override { return hit(); }
  JsonResult set_window_content_protected(bool) override { return hit(); }
  JsonResult get_window_content_protection_status() override { return hit(); }
  JsonResult is_main_window_shortcut_ready() override { return hit(); }
  JsonResult configure_main_window_shortcut(const std::optional<std::string>&) override { return hit(); }
  JsonResult get_windows_preflight_status() override { return hit(); }
  JsonResult set_tray_visible(bool) override { return hit(); }
  JsonResult start_audio_capture(const std::string&, std::optional<bool>, const std::optional<std::string>&,
                                 const std::optional<std::string>&) override { return hit(); }
  JsonResult stop_audio_capture(const std::string&, const std::optional<std::string>&) override { return hit(); }
  JsonResult start_system_audio_capture() override { return hit(); }
  JsonResult stop_system_audio_capture() override { return hit(); }
  JsonResult get_audio_capability_status() override { return hit(); }
  JsonResult is_system_audio_capture_supported() override { return hit(); }
  JsonResult list_audio_devices() override { return hit(); }
  JsonResult start_auto_screenshot_capture(std::uint64_t) override { return hit(); }
  JsonResult stop_auto_screenshot_capture() override { return hit(); }
  JsonResult start_triple_click_monitoring() override { return hit(); }
  JsonResult stop_triple_click_monitoring() override { return hit(); }
  JsonResult get_triple_click_monitoring_status() override { return hit(); }
  JsonResult capture_fullscreen() override { return hit(); }
  JsonResult capture_region(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return hit(); }
  JsonResult read_auth_token() override { return hit(); }
  JsonResult store_auth_token(const std::string&) override { return hit(); }
  JsonResult clear_auth_token() override { return hit(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // There must be a first byte to pick the command.
  if (size == 0) return 0;
  // The first byte picks the command, the rest is the argument object.
  const auto& table = command_table();
  // The modulo keeps any byte inside the table; with 30 entries, byte 65 would pick entry 5.
  const auto& spec = table[data[0] % table.size()];
  // With exceptions turned off, malformed text gives a discarded value instead of a throw. An
  // input of one byte leaves no text to parse and ends the same way.
  const auto args = Json::parse(data + 1, data + size, nullptr, false);
  if (args.is_discarded()) return 0;
  // Made anew for each input, so ran starts out false.
  NullHandlers handlers;
  const JsonResult result = run_command(spec, handlers, args);
  // Success and a handler call must go together. This catches a success reported without running
  // the handler as well as an error returned after it ran.
  if (result.ok() != handlers.ran) std::abort();
  // A rejection must start with this prefix; rfind with position 0 matches only at the beginning
  // of the message.
  if (!result.ok() && result.error().rfind("invalid args `", 0) != 0) std::abort();
  return 0;
}
