/*
 * Reads one string from a command's JSON arguments, giving the same error for a missing key, a
 * null or another type.
 */
#include "shell/plugin_args.hpp"

namespace brevanto::shell {

core::Result<std::string> text_arg(const nlohmann::ordered_json& args, const char* key, const char* command) {
  // The order matters: indexing a const object by a missing key is undefined, so contains must
  // come first.
  if (!args.is_object() || !args.contains(key) || !args[key].is_string()) {
    return core::Error{std::string("invalid args `") + key + "` for command `" + command + "`: expected a string"};
  }
  return args[key].get<std::string>();
}

}  // namespace brevanto::shell
