// The payload goes out written by the byte-array writer; the page must see exactly what the
// general serialiser would have written.
#include <gtest/gtest.h>

#include <random>

#include "screenshot/capture.hpp"

namespace {

TEST(ScreenshotPayload, WrittenTextMatchesTheGeneralSerialiser) {
  std::vector<std::uint8_t> jpeg;
  for (int v = 0; v < 256; ++v) jpeg.push_back(static_cast<std::uint8_t>(v));
  std::mt19937 rng(29);
  for (int i = 0; i < 300000; ++i) jpeg.push_back(static_cast<std::uint8_t>(rng()));
  for (const auto& bytes : {std::vector<std::uint8_t>{}, jpeg}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(brevanto::screenshot::screenshot_payload_json(bytes),
              brevanto::screenshot::screenshot_payload(bytes).dump(-1, ' ', false,
                                                                   nlohmann::ordered_json::error_handler_t::replace));
  }
}

}  // namespace
