#pragma once
#include <string>
#include <string_view>

namespace brevanto::core {

/** Copies bytes, replacing each invalid UTF-8 sequence with U+FFFD. */
std::string utf8_lossy(std::string_view bytes);

/** Decodes %XX escapes (malformed escapes stay as they are), then repairs invalid UTF-8. */
std::string percent_decode_lossy(std::string_view text);

/** A text in debug form: double quotes, with quotes, backslashes and control characters escaped. */
std::string debug_quote(std::string_view text);

}  // namespace brevanto::core
