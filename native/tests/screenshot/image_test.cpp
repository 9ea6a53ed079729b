/*
 * Checks how a picture is measured, shrunk and turned into JPEG. resize_box yields a box under a
 * limit, or nothing if the picture already fits, and fit_within then gives the final size inside
 * that box. compress_image is judged by the sizes it reports and by decoding its JPEG again, and
 * resize_triangle by its raw pixels. The pictures are built in memory from four-byte pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "screenshot/image.hpp"
#include "test_support.hpp"

namespace brevanto::screenshot {

// GoogleTest finds this through the namespace of Size, so it must stay outside the unnamed
// namespace below; there it would not be found.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

namespace {

using testing::decode_jpeg;

// The pixel's bytes are stored in the order given; the format just tells the reader which channel
// each byte is.
Image solid(std::uint32_t w, std::uint32_t h, PixelFormat format, std::array<std::uint8_t, 4> pixel) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 4) std::copy(pixel.begin(), pixel.end(), bytes.begin() + i);
  return Image::from_bytes(w, h, format, std::move(bytes));
}

struct BoxCase {
  Size input;
  std::optional<Size> box;     // under 2560x1440
  std::optional<Size> output;  // what the picture is resized to
};

TEST(ResizeBox, RegionLimitTable) {
  // The two steps round differently, so the output can be smaller than the box. For 3000x1000 the
  // scale is 2560 / 3000, the height of 853.3 is truncated to 853, and keeping proportions at that
  // height gives a width of 2559. fit_within rounds to nearest instead: 2560x1441 gets a box width
  // of 2558, and the height of 1439.9 that goes with it becomes 1440.
  const std::vector<BoxCase> cases = {
      {{3000, 1000}, Size{2560, 853}, Size{2559, 853}},
      {{2561, 1440}, Size{2560, 1439}, Size{2559, 1439}},
      {{2560, 1441}, Size{2558, 1440}, Size{2558, 1440}},
      {{2880, 1800}, Size{2304, 1440}, Size{2304, 1440}},
      {{3840, 2160}, Size{2560, 1440}, Size{2560, 1440}},
      {{5120, 2880}, Size{2560, 1440}, Size{2560, 1440}},
      // A thin strip: the scaled height would truncate to 0.
      {{2561, 1}, Size{2560, 1}, Size{2560, 1}},
      // Single precision: 5000 * (1440 / 5000) is 1439.9999, truncated to 1439.
      {{1, 5000}, Size{1, 1439}, Size{1, 1439}},
      {{std::numeric_limits<std::uint32_t>::max(), 1}, Size{2560, 1}, Size{2560, 1}},
      // Inside the box in both directions: never resized.
      {{2560, 1440}, std::nullopt, std::nullopt},
      {{2000, 1000}, std::nullopt, std::nullopt},
      {{1, 1}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.input.width) + "x" + std::to_string(c.input.height));
    const auto box = resize_box(c.input, {2560, 1440});
    ASSERT_EQ(box.has_value(), c.box.has_value());
    // A picture that fits has no box, so there is nothing more to compare.
    if (!box) continue;
    EXPECT_EQ(*box, *c.box);
    EXPECT_EQ(fit_within(c.input, *box), *c.output);
  }
}

TEST(ResizeBox, NeverLargerThanTheLimit) {
  // Sizes beyond single precision: the scaled side rounded up past the limit.
  const Size input{3012756663u, 3033296957u}, limit{2939428701u, 711235506u};
  const auto box = resize_box(input, limit);
  ASSERT_TRUE(box);
  EXPECT_LE(box->width, limit.width);
  EXPECT_LE(box->height, limit.height);
  EXPECT_EQ(resize_box({2561, 1}, {0, 0}), (Size{1, 1})) << "never below one pixel, even under a zero limit";
}

TEST(CompressImage, RegionSettingsResizeOnlyBeyondTheLimit) {
  // Exactly at the limit on both sides still counts as fitting, so no resize takes place and its
  // duration stays zero.
  const auto exact = compress_image(solid(2560, 1440, PixelFormat::Rgba, {10, 20, 30, 255}), kRegionCompression);
  ASSERT_TRUE(exact) << exact.error();
  EXPECT_FALSE(exact.value().resized);
  EXPECT_EQ(exact.value().resize_duration.count(), 0);
  EXPECT_EQ(exact.value().output_size, (Size{2560, 1440}));
  EXPECT_EQ(exact.value().jpeg_quality, 72);

  // One extra column is enough to trigger a resize, and the result ends up below the limit on both
  // sides.
  const auto wider = compress_image(solid(2561, 1440, PixelFormat::Rgba, {10, 20, 30, 255}), kRegionCompression);
  ASSERT_TRUE(wider) << wider.error();
  EXPECT_TRUE(wider.value().resized);
  EXPECT_EQ(wider.value().input_size, (Size{2561, 1440}));
  EXPECT_EQ(wider.value().output_size, (Size{2559, 1439}));
  const auto decoded = decode_jpeg(wider.value().jpeg_bytes);
  EXPECT_EQ(decoded.width, 2559);
  EXPECT_EQ(decoded.height, 1439);
}

TEST(CompressImage, FullScreenIsNeverResized) {
  // Twice the region limit on each side, so a limit applied by mistake would show in the decoded
  // size.
  const auto r = compress_image(solid(5120, 2880, PixelFormat::Bgrx, {0, 0, 0, 0}), kFullscreenCompression);
  ASSERT_TRUE(r) << r.error();
  EXPECT_FALSE(r.value().resized);
  EXPECT_EQ(r.value().jpeg_quality, 62);
  const auto decoded = decode_jpeg(r.value().jpeg_bytes);
  EXPECT_EQ(decoded.width, 5120);
  EXPECT_EQ(decoded.height, 2880);
}

TEST(CompressImage, ChannelOrderOfBothFormats) {
  // Pure red given in either byte order must come out red; the fourth byte never matters.
  for (auto [format, pixel] : {std::pair{PixelFormat::Rgba, std::array<std::uint8_t, 4>{255, 0, 0, 0}},
                               std::pair{PixelFormat::Bgrx, std::array<std::uint8_t, 4>{0, 0, 255, 17}}}) {
    const auto r = compress_image(solid(32, 16, format, pixel), kFullscreenCompression);
    ASSERT_TRUE(r) << r.error();
    ASSERT_GE(r.value().jpeg_bytes.size(), 2u);
    EXPECT_EQ(r.value().jpeg_bytes[0], 255);
    EXPECT_EQ(r.value().jpeg_bytes[1], 216);
    // A pixel from the middle of the picture. JPEG is lossy, so the channels are compared with
    // bounds and not exact values; swapped channels would give blue and fail them.
    const auto c = decode_jpeg(r.value().jpeg_bytes).at(16, 8);
    EXPECT_GT(c[0], 240);
    EXPECT_LT(c[1], 15);
    EXPECT_LT(c[2], 15);
  }
}

TEST(CompressImage, EncoderFailureIsReportedWithItsText) {
  // Beyond the format's 65500-pixel limit: the encoder refuses, nothing is returned as success.
  const auto r = compress_image(solid(70000, 1, PixelFormat::Rgba, {1, 2, 3, 4}), kFullscreenCompression);
  ASSERT_FALSE(r);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.error().rfind("JPEG编码失败: ", 0), 0u) << r.error();
  EXPECT_NE(r.error().find("65500"), std::string::npos) << r.error();
}

TEST(ResizeTriangle, AveragesWhatItShrinks) {
  // A one-pixel black/white checkerboard halved is an even grey, not an aliased pattern.
  std::vector<std::uint8_t> bytes(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Neighbours differ in both directions, so picking every second pixel would give plain black
      // or plain white instead of grey.
      const std::uint8_t v = ((x + y) % 2) ? 255 : 0;
      std::uint8_t* p = &bytes[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  const auto out = resize_triangle(Image::from_bytes(64, 64, PixelFormat::Rgba, bytes), {32, 32});
  ASSERT_EQ(out.size(), (Size{32, 32}));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int v = out.pixels[(y * 32 + x) * 4];
      EXPECT_NEAR(v, 128, 20) << x << "," << y;
    }
}

TEST(ResizeTriangle, KeepsFlatColourAndGradientOrder) {
  // Exact equality holds only if the filter's weights add up to one at the edges as well. The
  // bytes also come back in the input's order, with 12 still first.
  const auto flat = resize_triangle(solid(301, 97, PixelFormat::Bgrx, {12, 200, 77, 0}), {100, 32});
  for (std::size_t i = 0; i < std::size_t{100} * 32 * 4; i += 4) {
    ASSERT_EQ(flat.pixels[i], 12);
    ASSERT_EQ(flat.pixels[i + 1], 200);
    ASSERT_EQ(flat.pixels[i + 2], 77);
  }

  std::vector<std::uint8_t> ramp(256 * 4 * 4);
  // The grey value equals the column, from 0 to 255, and the fourth byte stays 0.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) std::fill_n(&ramp[(y * 256 + x) * 4], 3, static_cast<std::uint8_t>(x));
  const auto out = resize_triangle(Image::from_bytes(256, 4, PixelFormat::Rgba, ramp), {100, 3});
  // Each output column covers about 2.56 input columns, so the averages must rise strictly from
  // left to right along the top row.
  for (int x = 1; x < 100; ++x) EXPECT_GT(out.pixels[x * 4], out.pixels[(x - 1) * 4]);
  EXPECT_LT(out.pixels[0], 5);
  EXPECT_GT(out.pixels[99 * 4], 250);
}

}  // namespace
}  // namespace brevanto::screenshot
