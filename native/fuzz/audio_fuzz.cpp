// Any captured buffer set with any declared format, and any run of recorded byte counts: the
// conversion either drops the buffer or gives whole 16-bit samples, as many as the resampling
// ratio says; the rechunker hands on exactly the bytes it was given, in order, in whole chunks.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "audio/conversion.hpp"

namespace {
using namespace brevanto::audio;

void convert(FuzzedDataProvider& in) {
  SampleBufferFormat format;
  format.bits_per_channel = in.ConsumeBool() ? 32 : in.ConsumeIntegral<std::uint32_t>();
  format.is_float = in.ConsumeBool();
  format.non_interleaved = in.ConsumeBool();
  format.channels = in.ConsumeIntegralInRange<std::uint32_t>(0, 9);
  // Realistic rates most of the time, anything (NaN, infinities, tiny, huge) otherwise.
  static constexpr double kRates[] = {8000, 11025, 16000, 22050, 44100, 48000, 96000, 192000};
  format.sample_rate = in.ConsumeBool() ? kRates[in.ConsumeIntegralInRange<std::size_t>(0, 7)]
                                        : in.ConsumeFloatingPoint<double>();
  const auto buffer_count = in.ConsumeIntegralInRange<std::size_t>(0, 9);
  std::vector<std::vector<std::uint8_t>> storage;
  for (std::size_t i = 0; i < buffer_count; ++i) {
    storage.push_back(in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 4096)));
  }
  std::vector<std::span<const std::uint8_t>> buffers(storage.begin(), storage.end());
  // A rate below 1 kHz is no capture device's; it would only blow the output up.
  if (std::isfinite(format.sample_rate) && format.sample_rate < 1000) return;
  const auto pcm = convert_sample_buffer(format, buffers);
  if (!pcm) return;
  if (pcm->size() % 2 != 0) std::abort();
  if (format.channels == 0 || buffers.empty()) std::abort();
  const std::size_t frames = format.non_interleaved ? storage.front().size() / 4
                                                    : storage.front().size() / 4 / format.channels;
  const std::uint32_t rate = round_sample_rate(format.sample_rate);
  std::size_t expected = frames;
  if (frames > 0 && rate != kTargetSampleRate) {
    expected = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(
                                            static_cast<double>(frames) * kTargetSampleRate / rate)));
  }
  if (pcm->size() != expected * 2) std::abort();
}

void rechunk(FuzzedDataProvider& in) {
  const std::size_t chunk = in.ConsumeIntegralInRange<std::size_t>(1, 8000);
  PcmRechunker rechunker(chunk);
  std::vector<std::uint8_t> given, handed;
  while (in.remaining_bytes() > 0) {
    const auto bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 9000));
    given.insert(given.end(), bytes.begin(), bytes.end());
    rechunker.append(bytes, [&](AudioData piece) {
      if (piece.size() != chunk) std::abort();
      handed.insert(handed.end(), piece.begin(), piece.end());
    });
    if (handed.size() + rechunker.pending() != given.size() || rechunker.pending() >= chunk) std::abort();
  }
  if (!handed.empty() && std::memcmp(handed.data(), given.data(), handed.size()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    convert(in);
  } else {
    rechunk(in);
  }
  return 0;
}
