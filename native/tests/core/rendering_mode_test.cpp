#include <gtest/gtest.h>

#include "core/rendering_mode.hpp"

namespace {
using brevanto::core::choose_compositing;
using brevanto::core::Compositing;

TEST(ChooseCompositing, FollowsTheGraphicsDeviceUnlessTheSettingSaysOtherwise) {
  struct Case {
    std::optional<std::string_view> setting;
    bool device;
    Compositing expected;
  } cases[] = {
      {std::nullopt, true, Compositing::OnDemand},
      {std::nullopt, false, Compositing::Never},
      {"auto", false, Compositing::Never},
      {"", true, Compositing::OnDemand},
      {"always", false, Compositing::Always},
      {"never", true, Compositing::Never},
      {"on-demand", false, Compositing::OnDemand},
      {"ALWAYS", false, Compositing::Never},  // values are exact; anything else is "auto"
      {"yes", true, Compositing::OnDemand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting.value_or("(unset)")) + (c.device ? " with a device" : " without a device"));
    EXPECT_EQ(choose_compositing(c.setting, c.device), c.expected);
  }
}

}  // namespace
