#pragma once
#include <nlohmann/json.hpp>

namespace brevanto::core {

/** The capture preflight report; this host has no Windows probes, so every check is unavailable. */
nlohmann::ordered_json windows_preflight_status();

}  // namespace brevanto::core
