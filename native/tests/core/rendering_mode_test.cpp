/*
 * Checks that cpu_painting_value answers "1" in just one of the cases tried, with no value set and
 * no graphics device, and gives nothing otherwise.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/rendering_mode.hpp"

namespace {
using brevanto::core::cpu_painting_value;

TEST(CpuPaintingValue, OnlyWithoutAGraphicsDeviceAndOnlyWhenNobodyChose) {
  struct Case {
    std::optional<std::string_view> current;
    bool device;
    std::optional<std::string_view> expected;
  } cases[] = {
      {std::nullopt, false, "1"},
      {std::nullopt, true, std::nullopt},
      {"0", false, std::nullopt},  // a user who asked for GPU painting keeps it
      {"", false, std::nullopt},
      {"1", true, std::nullopt},
  };
  for (const auto& c : cases) {
    // Showing an unset value as "(unset)" keeps it apart from the empty string in failure
    // messages.
    SCOPED_TRACE(std::string(c.current.value_or("(unset)")) + (c.device ? " with a device" : " without a device"));
    EXPECT_EQ(cpu_painting_value(c.current, c.device), c.expected);
  }
}

}  // namespace
