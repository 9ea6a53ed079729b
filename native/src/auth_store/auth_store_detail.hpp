#pragma once
// The module's serialisation and time bound, exposed for its tests and nothing else.
#include <chrono>
#include <functional>

#include "core/result.hpp"

namespace brevanto::auth_store::detail {

/** Runs one keyring operation under the module's lock. An exception escaping `operation` poisons
 *  the lock for the rest of the process, after which every call answers "Secure storage is busy". */
core::VoidResult with_access(const std::function<core::VoidResult()>& operation);

/** How long one operation may take, prompts included, before it is cancelled. */
std::chrono::milliseconds operation_timeout();
void set_operation_timeout(std::chrono::milliseconds timeout);

}  // namespace brevanto::auth_store::detail
