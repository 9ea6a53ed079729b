/*
 * Turns accelerator text such as "ctrl + shift + w" into a modifier bit mask plus one key name,
 * and back. The parser cuts the text at each "+", normalises the piece, tries it as a modifier
 * first and as a key second, and stops at the first piece that is neither. Key names come out in
 * one fixed spelling, so hot keys typed differently compare equal.
 */
#include "core/hotkey.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace brevanto::core {
namespace {

// Drops whitespace anywhere in the piece, so "Page Up" matches "pageup" and a piece of blanks
// alone counts as empty. The casts matter because the cctype functions are undefined for negative
// char values.
std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

std::optional<std::uint8_t> modifier_of(const std::string& token) {
  static const std::array<std::pair<std::string_view, std::uint8_t>, 16> table{{
      {"shift", kShift},
      {"control", kControl},
      {"ctrl", kControl},
      // The Command key of other platforms is Control here.
      {"commandorcontrol", kControl},
      {"commandorctrl", kControl},
      {"cmdorctrl", kControl},
      {"cmdorcontrol", kControl},
      {"command", kSuper},
      {"cmd", kSuper},
      {"meta", kSuper},
      {"super", kSuper},
      {"win", kSuper},
      {"alt", kAlt},
      {"option", kAlt},
      {"altgr", kAlt},
      {"mod", kControl},
  }};
  for (const auto& [name, mod] : table) {
    if (token == name) return mod;
  }
  return std::nullopt;
}

std::optional<std::string> key_of(const std::string& token, std::string_view original) {
  static const std::array<std::pair<std::string_view, std::string_view>, 22> aliases{{
      {"space", "Space"},     {"spacebar", "Space"},     {"esc", "Escape"},         {"escape", "Escape"},
      {"return", "Enter"},    {"enter", "Enter"},        {"del", "Delete"},         {"delete", "Delete"},
      {"backspace", "Backspace"}, {"tab", "Tab"},        {"up", "ArrowUp"},         {"arrowup", "ArrowUp"},
      {"down", "ArrowDown"},  {"arrowdown", "ArrowDown"}, {"left", "ArrowLeft"},    {"arrowleft", "ArrowLeft"},
      {"right", "ArrowRight"}, {"arrowright", "ArrowRight"}, {"plus", "Plus"},      {"home", "Home"},
      {"end", "End"},         {"insert", "Insert"},
  }};
  for (const auto& [alias, key] : aliases) {
    if (token == alias) return std::string(key);
  }
  if (token == "pageup") return "PageUp";
  if (token == "pagedown") return "PageDown";
  if (token.size() == 1 && std::isprint(static_cast<unsigned char>(token[0]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(token[0]))));
  }
  // At most two digits get through, so stoi cannot overflow. "f05" gives "F5", "f25" is refused,
  // and a lone "f" was already taken above as the letter key.
  if (token.size() >= 2 && token.size() <= 3 && token[0] == 'f' &&
      std::all_of(token.begin() + 1, token.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const int n = std::stoi(token.substr(1));
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
  }
  (void)original;
  return std::nullopt;
}

}  // namespace

Result<Hotkey> parse_accelerator(std::string_view text) {
  Hotkey key;
  std::size_t start = 0;
  bool have_key = false;
  // The bound is inclusive so that a trailing "+" is noticed: for "Control+" start equals the
  // size, the last piece is empty and the text is refused. Empty text fails the same way.
  while (start <= text.size()) {
    auto end = text.find('+', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    // "Control++" names the plus key itself.
    if (part.empty() && end < text.size() && end + 1 == text.size()) part = "Plus", end = text.size();
    const std::string token = lower(part);
    if (token.empty()) return Error{"Couldn't parse accelerator `" + std::string(text) + "`: empty part"};
    if (auto mod = modifier_of(token)) {
      // Repeated modifiers merge: "Ctrl+Control+W" sets one bit. A second key is an error, even
      // the same one.
      key.modifiers |= *mod;
    } else if (auto name = key_of(token, part)) {
      if (have_key) return Error{"Couldn't parse accelerator `" + std::string(text) + "`: more than one key"};
      key.key = *name;
      have_key = true;
    } else {
      return Error{"Couldn't parse accelerator `" + std::string(text) + "`: unknown key `" + std::string(part) + "`"};
    }
    start = end + 1;
  }
  if (!have_key) return Error{"Couldn't parse accelerator `" + std::string(text) + "`: no key"};
  return key;
}

// The result parses back to an equal hot key for anything parse_accelerator returned, since the
// plus key is spelled "Plus" and not "+".
std::string to_accelerator(const Hotkey& key) {
  std::string out;
  if (key.modifiers & kControl) out += "Control+";
  if (key.modifiers & kSuper) out += "Super+";
  if (key.modifiers & kAlt) out += "Alt+";
  if (key.modifiers & kShift) out += "Shift+";
  return out + key.key;
}

}  // namespace brevanto::core
