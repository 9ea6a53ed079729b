#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace brevanto::shell {

/** One call from the page. `respond` answers it exactly once, from any thread. */
struct Invocation {
  std::string command;
  nlohmann::ordered_json args;
  std::string window_label;
  std::function<void(core::Result<nlohmann::ordered_json>)> respond;
};

}  // namespace brevanto::shell
