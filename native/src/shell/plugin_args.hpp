#pragma once
// Reading a plugin command's arguments: the same error texts for every plugin. Any thread.
#include <string>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace brevanto::shell {

/** The text under `key`, or "invalid args `key` for command `command`: expected a string". */
core::Result<std::string> text_arg(const nlohmann::ordered_json& args, const char* key, const char* command);

}  // namespace brevanto::shell
