// Any two corners on any screen, and any picture size under any limit: the clipped area lies on
// the screen and is not empty; the resize box and the fitted size stay inside their limits and
// never reach zero; the resampled picture has exactly the asked size with every pixel opaque.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screenshot/capture.hpp"
#include "screenshot/image.hpp"

namespace {
using namespace brevanto::screenshot;

void region(FuzzedDataProvider& in) {
  const auto x1 = in.ConsumeIntegral<std::int32_t>(), y1 = in.ConsumeIntegral<std::int32_t>();
  const auto x2 = in.ConsumeIntegral<std::int32_t>(), y2 = in.ConsumeIntegral<std::int32_t>();
  const Rect screen{in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                    in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>()};
  const Rect area = normalize_corners(x1, y1, x2, y2);
  if (area.width < 0 || area.height < 0 || area.x > x1 || area.x > x2 || area.y > y1 || area.y > y2) std::abort();
  const auto local = clip_to_screen(area, screen);
  if (!local) return;
  if (local->width <= 0 || local->height <= 0 || local->x < 0 || local->y < 0 ||
      local->x + local->width > screen.width || local->y + local->height > screen.height ||
      local->width > area.width || local->height > area.height) {
    std::abort();
  }
}

void resize(FuzzedDataProvider& in) {
  const Size input{in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>()};
  const Size limit{in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>()};
  const auto box = resize_box(input, limit);
  if (!box) return;
  if (box->width == 0 || box->height == 0 || box->width > input.width || box->height > input.height) std::abort();
  if (box->width > std::max<std::uint32_t>(limit.width, 1) || box->height > std::max<std::uint32_t>(limit.height, 1)) {
    std::abort();
  }
  const Size fitted = fit_within(input, *box);
  if (fitted.width == 0 || fitted.height == 0 || fitted.width > box->width || fitted.height > box->height) std::abort();
}

void resample(FuzzedDataProvider& in) {
  const auto w = in.ConsumeIntegralInRange<std::uint32_t>(1, 48), h = in.ConsumeIntegralInRange<std::uint32_t>(1, 48);
  const Size out{in.ConsumeIntegralInRange<std::uint32_t>(1, 48), in.ConsumeIntegralInRange<std::uint32_t>(1, 48)};
  auto pixels = in.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(w) * h * 4);
  pixels.resize(static_cast<std::size_t>(w) * h * 4);
  const Image image = Image::from_bytes(w, h, PixelFormat::Rgba, std::move(pixels));
  const Image resized = resize_triangle(image, out);
  if (resized.width != out.width || resized.height != out.height || resized.stride < out.width * 4u) std::abort();
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      if (resized.pixels[y * resized.stride + x * 4 + 3] != 255) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: region(in); break;
    case 1: resize(in); break;
    default: resample(in); break;
  }
  return 0;
}
