#pragma once
// Puts a new executable in place of the running one, atomically: a temporary file beside the
// target, written and synced, given the target's mode, then renamed over it. On any failure the
// target is untouched and the temporary file removed. Any thread.
#include <cstdint>
#include <span>
#include <string>

#include "core/result.hpp"

namespace brevanto::updater {

core::VoidResult replace_file_atomically(const std::string& target, std::span<const std::uint8_t> data);

}  // namespace brevanto::updater
