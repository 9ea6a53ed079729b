#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brevanto {

/** An unrecoverable start-up fault: the message on standard error, exit status 101. */
[[noreturn]] inline void panic(std::string_view message) {
  std::fprintf(stderr, "brevanto: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace brevanto
