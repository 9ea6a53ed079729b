/*
 * Writes one line per message to standard error, or nothing when BREVANTO_LOG is absent.
 */
#include "core/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace brevanto::log {
namespace {

void write(const char* level, std::string_view target, std::string_view message) {
  // Read once, at the first message; setting the variable later has no effect. An empty value
  // still enables output.
  static const bool enabled = std::getenv("BREVANTO_LOG") != nullptr;
  if (!enabled) return;
  static std::mutex m;
  std::lock_guard lock(m);
  std::fprintf(stderr, "[%s %.*s] %.*s\n", level, static_cast<int>(target.size()), target.data(),
               static_cast<int>(message.size()), message.data());
}

}  // namespace

void warn(std::string_view target, std::string_view message) { write("WARN", target, message); }
void info(std::string_view target, std::string_view message) { write("INFO", target, message); }

}  // namespace brevanto::log
