#pragma once
// What a second copy of the program sends to the running one: its working directory, two NUL
// bytes, then its arguments (program path first) joined by NUL bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto::core {

/** Messages longer than this are dropped unread: a real command line is far smaller. */
inline constexpr std::size_t kMaxSingleInstanceMessage = 1 << 20;

struct SingleInstanceMessage {
  std::vector<std::string> args;
  std::string cwd;
  bool operator==(const SingleInstanceMessage&) const = default;
};

std::string encode_single_instance_message(const SingleInstanceMessage& message);

/** Splits at the first pair of NUL bytes; texts are repaired to valid UTF-8. Null when malformed or too long. */
std::optional<SingleInstanceMessage> parse_single_instance_message(std::string_view bytes);

/** "<runtime dir>/<identifier with '.' and '-' as '_'>_si.sock" */
std::string single_instance_socket_path(std::string_view runtime_dir, std::string_view identifier);

/** The line the running copy prints when another copy starts. */
std::string second_instance_line(const SingleInstanceMessage& message);

}  // namespace brevanto::core
