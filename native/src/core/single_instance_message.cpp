/*
 * Packs a start-up message into bytes and unpacks it again, and derives the socket path and the
 * printed line that go with it.
 */
#include "core/single_instance_message.hpp"

#include "core/text.hpp"

namespace brevanto::core {

// Directory "/a" with arguments "p" and "x" becomes "/a", NUL, NUL, "p", NUL, "x". An empty
// argument list reads back as one empty argument.
std::string encode_single_instance_message(const SingleInstanceMessage& message) {
  std::string out = message.cwd;
  out.append(2, '\0');
  for (std::size_t i = 0; i < message.args.size(); ++i) {
    if (i > 0) out.push_back('\0');
    out += message.args[i];
  }
  return out;
}

std::optional<SingleInstanceMessage> parse_single_instance_message(std::string_view bytes) {
  if (bytes.size() > kMaxSingleInstanceMessage) return std::nullopt;
  // The explicit length is needed: a plain literal would end at its first NUL and match at
  // position 0. Later NUL pairs just mean an empty argument.
  const auto split = bytes.find(std::string_view("\0\0", 2));
  if (split == std::string_view::npos) return std::nullopt;
  SingleInstanceMessage message;
  message.cwd = utf8_lossy(bytes.substr(0, split));
  std::string_view rest = bytes.substr(split + 2);
  for (;;) {
    const auto nul = rest.find('\0');
    message.args.push_back(utf8_lossy(rest.substr(0, nul)));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  return message;
}

// "a.b-c" under "/run" gives "/run/a_b_c_si.sock"; an empty directory gives a relative path.
std::string single_instance_socket_path(std::string_view runtime_dir, std::string_view identifier) {
  std::string name(identifier);
  for (char& c : name) {
    if (c == '.' || c == '-') c = '_';
  }
  std::string path(runtime_dir);
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path + name + "_si.sock";
}

std::string second_instance_line(const SingleInstanceMessage& message) {
  std::string list = "[";
  for (std::size_t i = 0; i < message.args.size(); ++i) {
    if (i > 0) list += ", ";
    list += debug_quote(message.args[i]);
  }
  list += "]";
  return "其他实例已启动，参数: " + list + ", 工作目录: " + debug_quote(message.cwd) + "\n";
}

}  // namespace brevanto::core
