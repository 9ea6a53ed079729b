// The byte-array writer must produce exactly the text the general serialiser produces, since the
// page's payloads are defined by it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_bytes.hpp"

namespace {

using brevanto::core::append_json_bytes;

// An indent of -1 selects the compact form without line breaks or spaces, the form the writer has
// to match.
std::string general(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Starts with all 256 byte values, so none is left to chance. The fixed seed makes the noise the
// same on each run. For signed bytes the cast turns 128 to 255 into -128 to -1.
template <class Byte>
std::vector<Byte> every_value_and_noise(std::size_t noise) {
  std::vector<Byte> bytes;
  for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<Byte>(v));
  std::mt19937 rng(29);
  for (std::size_t i = 0; i < noise; ++i) bytes.push_back(static_cast<Byte>(rng()));
  return bytes;
}

TEST(JsonBytes, UnsignedMatchTheGeneralSerialiser) {
  // The empty array must give "[]", and 9, 10, 99 and 100 sit where the number of digits changes.
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0}, std::vector<std::uint8_t>{255, 9, 10, 99, 100},
        every_value_and_noise<std::uint8_t>(100000)}) {
    SCOPED_TRACE(bytes.size());
    std::string written;
    append_json_bytes(written, bytes);
    EXPECT_EQ(written, general(nlohmann::ordered_json(bytes)));
  }
}

TEST(JsonBytes, SignedMatchTheGeneralSerialiser) {
  // Here the minus sign matters too, with -128 as the longest value.
  for (const std::vector<std::int8_t>& bytes : {std::vector<std::int8_t>{}, std::vector<std::int8_t>{-128, -1, 0, 127},
                                                every_value_and_noise<std::int8_t>(100000)}) {
    SCOPED_TRACE(bytes.size());
    std::string written;
    append_json_bytes(written, bytes);
    EXPECT_EQ(written, general(nlohmann::ordered_json(bytes)));
  }
}

TEST(JsonBytes, AppendsAfterWhatIsAlreadyThere) {
  std::string out = "{\"a\":";
  append_json_bytes(out, std::vector<std::uint8_t>{1, 22, 133});
  // Existing text is kept, and the object's closing brace is left to the caller.
  EXPECT_EQ(out, "{\"a\":[1,22,133]");
}

}  // namespace
