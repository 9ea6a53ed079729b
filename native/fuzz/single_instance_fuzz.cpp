// Any bytes a peer sends to the single-instance socket: the parser either refuses them or gives
// texts in valid UTF-8 that encode back to a message parsing to the same thing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/single_instance_message.hpp"
#include "core/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brevanto::core;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto message = parse_single_instance_message(bytes);
  if (!message) return 0;
  if (message->args.empty()) std::abort();
  if (utf8_lossy(message->cwd) != message->cwd) std::abort();
  for (const auto& arg : message->args) {
    if (utf8_lossy(arg) != arg) std::abort();
  }
  const auto again = parse_single_instance_message(encode_single_instance_message(*message));
  if (!again || !(*again == *message)) std::abort();
  second_instance_line(*message);
  return 0;
}
