#include "core/json_bytes.hpp"

#include <array>
#include <cstring>

#include <nlohmann/json.hpp>

namespace brevanto::core {
namespace {

// Each entry holds the decimal text followed by a comma, padded to 8 bytes so one fixed-size
// copy writes it; `length` counts the digits and the comma.
struct Decimal {
  char text[8];
  std::uint8_t length;
};

constexpr Decimal decimal(int value) {
  Decimal d{};
  char digits[4] = {};
  int n = 0;
  const bool negative = value < 0;
  unsigned magnitude = negative ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int at = 0;
  if (negative) d.text[at++] = '-';
  while (n > 0) d.text[at++] = digits[--n];
  d.text[at++] = ',';
  d.length = static_cast<std::uint8_t>(at);
  return d;
}

template <int Low>
constexpr std::array<Decimal, 256> table() {
  std::array<Decimal, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = decimal(Low + i);
  return t;
}

constexpr auto kUnsigned = table<0>();
constexpr auto kSigned = table<-128>();

template <class Byte, class Index>
void append(std::string& out, std::span<const Byte> bytes, const std::array<Decimal, 256>& names, Index index) {
  const std::size_t start = out.size();
  // Room for the widest text ("-128," is 5 bytes) plus the 8-byte copy's overhang.
  out.resize(start + 2 + bytes.size() * 5 + 8);
  char* p = out.data() + start;
  *p++ = '[';
  for (const Byte b : bytes) {
    const Decimal& d = names[index(b)];
    std::memcpy(p, d.text, sizeof d.text);
    p += d.length;
  }
  if (!bytes.empty()) --p;  // the last comma
  *p++ = ']';
  out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace

void append_json_bytes(std::string& out, std::span<const std::uint8_t> bytes) {
  append(out, bytes, kUnsigned, [](std::uint8_t b) { return b; });
}

void append_json_bytes(std::string& out, std::span<const std::int8_t> bytes) {
  append(out, bytes, kSigned, [](std::int8_t b) { return static_cast<int>(b) + 128; });
}

void append_json_string(std::string& out, const std::string& text) {
  out += nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace brevanto::core
