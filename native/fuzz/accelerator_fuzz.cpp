// Any accelerator text the page registers: parsing either refuses it or gives a hot key whose
// canonical text parses back to the same key.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/hotkey.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brevanto::core;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_accelerator(text);
  if (!parsed) {
    if (parsed.error().rfind("Couldn't parse accelerator `", 0) != 0) std::abort();
    return 0;
  }
  const Hotkey& key = parsed.value();
  if (key.key.empty() || (key.modifiers & ~(kShift | kControl | kAlt | kSuper)) != 0) std::abort();
  const auto again = parse_accelerator(to_accelerator(key));
  if (!again || !(again.value() == key)) std::abort();
  return 0;
}
