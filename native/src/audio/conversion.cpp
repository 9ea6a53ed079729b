/*
 * Turns captured float audio into the 16 kHz mono PCM the page receives. convert_sample_buffer
 * chains the steps: check the format, read bytes as floats, mix to mono, resample, then quantise;
 * a failed check ends the chain with nullopt. PcmRechunker stands apart from that chain and cuts a
 * byte stream into equal chunks, keeping the remainder between calls.
 */
#include "audio/conversion.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace brevanto::audio {

std::vector<float> bytes_to_floats(std::span<const std::uint8_t> bytes) {
  std::vector<float> out(bytes.size() / sizeof(float));
  // Copying with memcpy puts no alignment demand on the source bytes. The guard avoids passing a
  // null pointer for an empty span.
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

std::optional<std::vector<float>> mix_system_audio_mono(const std::vector<std::vector<float>>& buffers,
                                                        std::uint32_t channels, bool non_interleaved) {
  if (buffers.empty() || channels == 0) return std::nullopt;
  const float divisor = static_cast<float>(channels);

  if (non_interleaved) {
    if (buffers.size() != channels) return std::nullopt;
    const std::size_t frames = buffers.front().size();
    for (const auto& b : buffers) {
      if (b.size() != frames) return std::nullopt;
    }
    std::vector<float> out(frames);
    for (std::size_t k = 0; k < frames; ++k) {
      float sum = 0.0f;
      for (const auto& b : buffers) sum += b[k];
      // Channels are averaged, not just added, so input within -1 to 1 stays there: 0.2 and 0.6
      // give 0.4.
      out[k] = sum / divisor;
    }
    return out;
  }

  if (buffers.size() != 1 || buffers.front().size() % channels != 0) return std::nullopt;
  const auto& in = buffers.front();
  const std::size_t frames = in.size() / channels;
  std::vector<float> out(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    float sum = 0.0f;
    // Samples of one frame lie side by side: in stereo, frame 3 is at indexes 6 and 7.
    for (std::size_t c = 0; c < channels; ++c) sum += in[k * channels + c];
    out[k] = sum / divisor;
  }
  return out;
}

std::uint32_t round_sample_rate(double rate) {
  if (std::isnan(rate)) return 0;
  const double r = std::round(rate);
  if (r <= 0.0) return 0;
  // Casting a double beyond the u32 range is undefined, so large values and infinity are caught
  // first.
  if (r >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(r);
}

std::vector<float> resample_to_16k(std::span<const float> samples, std::uint32_t sample_rate) {
  if (samples.empty()) return {};
  if (sample_rate == kTargetSampleRate) return {samples.begin(), samples.end()};
  // A zero rate would make the output length infinite; there is nothing sensible to produce.
  if (sample_rate == 0) return {};

  const double ratio = static_cast<double>(kTargetSampleRate) / static_cast<double>(sample_rate);
  // Rounding up keeps the tail: 3 samples at 8000 Hz have ratio 2 and give 6 outputs, read at
  // positions 0, 0.5, 1, 1.5, 2 and 2.5.
  const double wanted = std::ceil(static_cast<double>(samples.size()) * ratio);
  const std::size_t out_len = std::max<std::size_t>(1, static_cast<std::size_t>(wanted));
  const std::size_t last = samples.size() - 1;

  std::vector<float> out(out_len);
  for (std::size_t i = 0; i < out_len; ++i) {
    const double position = static_cast<double>(i) / ratio;
    // The clamp only matters if rounding ever pushed the final position past the input.
    const std::size_t i0 = std::min(static_cast<std::size_t>(std::floor(position)), last);
    // Past the last sample there is no right neighbour, so the last one is used twice. At position
    // 2.5 of 3 samples both indexes are 2 and the output repeats that sample.
    const std::size_t i1 = std::min(i0 + 1, last);
    const double fraction = position - static_cast<double>(i0);
    out[i] = static_cast<float>(static_cast<double>(samples[i1]) * fraction +
                                (1.0 - fraction) * static_cast<double>(samples[i0]));
  }
  return out;
}

AudioData to_16bit_pcm(std::span<const float> samples) {
  AudioData out;
  out.reserve(samples.size() * 2);
  for (float x : samples) {
    std::int16_t value = 0;
    // NaN passes through clamp unchanged, and converting it to an integer is undefined.
    if (!std::isnan(x)) {
      const float clamped = std::clamp(x, -1.0f, 1.0f);
      const float scaled = std::clamp(clamped < 0.0f ? clamped * 32768.0f : clamped * 32767.0f, -32768.0f, 32767.0f);
      value = static_cast<std::int16_t>(scaled);  // truncation toward zero
    }
    // Going through unsigned makes the shift and mask plain bit work, low byte first. An input of
    // 1.0 becomes 32767, or 0x7FFF, and is stored as -1, 127; -1.0 becomes 0x8000, stored as 0,
    // -128.
    const auto bits = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<std::int8_t>(static_cast<std::uint8_t>(bits & 0xff)));
    out.push_back(static_cast<std::int8_t>(static_cast<std::uint8_t>(bits >> 8)));
  }
  return out;
}

std::optional<AudioData> convert_sample_buffer(const SampleBufferFormat& format,
                                               const std::vector<std::span<const std::uint8_t>>& buffers) {
  if (format.bits_per_channel != 32 || !format.is_float) return std::nullopt;
  // Infinity must stop here: round_sample_rate would clamp it to the largest rate, which passes
  // the zero test below.
  if (!std::isfinite(format.sample_rate) || format.sample_rate <= 0.0) return std::nullopt;
  // A positive rate below 0.5 Hz rounds to zero, which cannot be resampled.
  const std::uint32_t rate = round_sample_rate(format.sample_rate);
  if (rate == 0) return std::nullopt;

  std::vector<std::vector<float>> floats;
  floats.reserve(buffers.size());
  for (const auto& b : buffers) floats.push_back(bytes_to_floats(b));

  auto mono = mix_system_audio_mono(floats, format.channels, format.non_interleaved);
  if (!mono) return std::nullopt;
  const auto resampled = resample_to_16k(*mono, rate);
  return to_16bit_pcm(resampled);
}

void PcmRechunker::append(std::span<const std::uint8_t> bytes, const std::function<void(AudioData)>& on_chunk) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::size_t offset = 0;
  // With 6,400-byte chunks, 5,000 bytes waiting and 9,000 new ones give two chunks and leave
  // 1,200. on_chunk must not append to this same object, because bytes already handed out stay in
  // pending_ until the loop ends.
  while (pending_.size() - offset >= chunk_bytes_) {
    AudioData chunk(chunk_bytes_);
    std::memcpy(chunk.data(), pending_.data() + offset, chunk_bytes_);
    offset += chunk_bytes_;
    on_chunk(std::move(chunk));
  }
  // Erasing once after the loop moves the remainder a single time, not once per chunk.
  if (offset > 0) pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace brevanto::audio
