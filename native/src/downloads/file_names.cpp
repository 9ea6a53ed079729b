#include "downloads/file_names.hpp"

#include <string>

namespace brevanto::downloads {
namespace {

constexpr int kMaxCopies = 9999;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Cuts to at most `bytes` without splitting a UTF-8 sequence.
std::string cut_utf8(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  std::size_t end = bytes;
  while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
  return std::string(text.substr(0, end));
}

// Splits at the extension's dot; a leading dot does not start an extension.
std::size_t extension_dot(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// stem + suffix + extension within kMaxNameBytes, cutting the stem only, so the number of a copy
// and the extension survive. A very long extension is not worth keeping: it is cut with the stem.
std::string fit(std::string stem, std::string_view suffix, std::string extension) {
  if (extension.size() > kMaxNameBytes / 2) {
    stem += extension;
    extension.clear();
  }
  const std::size_t room = kMaxNameBytes - suffix.size() - extension.size();
  return cut_utf8(stem, room) + std::string(suffix) + extension;
}

}  // namespace

std::string sanitize_file_name(std::string_view suggested) {
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);

  std::string name;
  for (char ch : suggested) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) continue;
    name.push_back(ch);
  }
  const std::size_t first = name.find_first_not_of(". ");
  name.erase(0, first == std::string::npos ? name.size() : first);
  const std::size_t last = name.find_last_not_of(". ");
  name.erase(last == std::string::npos ? 0 : last + 1);
  if (name.empty()) return std::string(kFallbackName);

  const std::size_t dot = extension_dot(name);
  return fit(name.substr(0, dot), "", name.substr(dot));
}

core::Result<std::string> unique_file_name(const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  const std::size_t dot = extension_dot(name);
  const std::string stem = name.substr(0, dot);
  const std::string extension = name.substr(dot);
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string candidate = fit(stem, " (" + std::to_string(n) + ")", extension);
    if (!taken(candidate)) return candidate;
  }
  return core::error("The download folder already holds too many files named \"" + name + "\".");
}

std::string download_folder(const char* desktop_setting, const char* home) {
  if (desktop_setting && *desktop_setting) return desktop_setting;
  std::string base = home && *home ? home : "";
  return base + "/Downloads";
}

}  // namespace brevanto::downloads
