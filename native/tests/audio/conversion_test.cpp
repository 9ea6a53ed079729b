/*
 * Tests the path from captured audio to what is sent: raw bytes become floats, channels are
 * averaged to mono, the result is resampled to 16 kHz and written as 16-bit PCM, low byte first.
 * Each step is tested alone, then convert_sample_buffer runs them together on a described format.
 * Last comes the rechunker, which turns buffers of any size into chunks of a fixed one. Input that
 * does not fit gives nothing or an empty result.
 */
#include "audio/conversion.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace brevanto::audio {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies the samples in the machine's own byte order, the raw form that the byte-based functions
// take.
std::vector<std::uint8_t> float_bytes(const std::vector<float>& samples) {
  std::vector<std::uint8_t> bytes(samples.size() * sizeof(float));
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// Joins two bytes into one sample. The bytes are signed, so each passes through uint8_t first: the
// low byte of 32767 is -1, and widened as it stands it would fill the high half with ones.
std::int16_t sample_at(const AudioData& data, std::size_t i) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(data[2 * i]) |
                                   (static_cast<std::uint16_t>(static_cast<std::uint8_t>(data[2 * i + 1])) << 8));
}

// The expected bytes are signed, low one first: 16383 is 0x3FFF, so low is -1 and high is 63.
struct PcmCase {
  float input;
  std::int8_t low;
  std::int8_t high;
};

// Positive samples scale by 32767 and negative ones by 32768, so that both ends of the 16-bit
// range are reached without overflow. NaN becomes silence, and the infinities clamp like any value
// beyond 1.
TEST(ToPcm16, ScalesAsymmetricallyClampsAndTruncates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PcmCase cases[] = {
      {1.0f, -1, 127},      // 32767
      {-1.0f, 0, -128},     // -32768
      {0.5f, -1, 63},       // 16383.5 truncated to 16383
      {-0.5f, 0, -64},      // -16384
      {2.0f, -1, 127},      // clamped to 32767
      {-3.0f, 0, -128},     // clamped to -32768
      {0.00001f, 0, 0},     // 0.33 truncated toward zero
      {-0.00001f, 0, 0},    // -0.33 truncated toward zero, not down to -1
      {nan, 0, 0},
      {std::numeric_limits<float>::infinity(), -1, 127},
      {-std::numeric_limits<float>::infinity(), 0, -128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const float in[] = {c.input};
    EXPECT_THAT(to_16bit_pcm(in), ElementsAre(c.low, c.high));
  }
}

TEST(ToPcm16, KeepsSampleOrderLowByteFirst) {
  const float in[] = {0.0f, 1.0f, -1.0f};
  const auto out = to_16bit_pcm(in);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(sample_at(out, 0), 0);
  EXPECT_EQ(sample_at(out, 1), 32767);
  EXPECT_EQ(sample_at(out, 2), -32768);
}

struct ResampleLengthCase {
  std::size_t input_length;
  std::uint32_t rate;
  std::size_t output_length;
};

// The length is input × 16000 / rate, rounded up: 1024 samples at 48000 Hz give 341.33, so 342.
// Rounding up also means that even one sample at a very high rate yields one output.
TEST(ResampleTo16k, OutputLengthIsTheCeilingOfTheRatio) {
  const ResampleLengthCase cases[] = {
      {480, 48000, 160}, {441, 44100, 160}, {1024, 48000, 342}, {1, 48000, 1},
      {160, 16000, 160}, {3, 8000, 6},      {1, 1000000, 1},    {0, 48000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.input_length) + " @ " + std::to_string(c.rate));
    std::vector<float> in(c.input_length, 0.25f);
    EXPECT_EQ(resample_to_16k(in, c.rate).size(), c.output_length);
  }
}

// At 8000 Hz each output advances half an input sample. The eighth falls at position 3.5, past the
// last sample, where there is no right neighbour to blend with, so -1 is repeated.
TEST(ResampleTo16k, InterpolatesLinearlyAndRepeatsTheLastSample) {
  const std::vector<float> in = {0.0f, 1.0f, 0.0f, -1.0f};
  EXPECT_THAT(resample_to_16k(in, 8000), ElementsAre(0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -1.0f));
}

// The values run from -80 to 79, far outside the audio range, so any clamping or scaling on this
// path would show.
TEST(ResampleTo16k, PassesSixteenKilohertzThroughUnchanged) {
  std::vector<float> in(160);
  std::iota(in.begin(), in.end(), -80.0f);
  EXPECT_EQ(resample_to_16k(in, 16000), in);
}

// At 48000 Hz the step is exactly 3, so every output lands on an input sample and nothing is
// blended.
TEST(ResampleTo16k, TakesEveryThirdSampleFrom48kAndStartsEachBufferAfresh) {
  std::vector<float> in(480);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i) / 480.0f;
  const auto out = resample_to_16k(in, 48000);
  ASSERT_EQ(out.size(), 160u);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[3 * i]) << i;
  // A second buffer carries no phase over: its first output is its own first input.
  const std::vector<float> next = {0.75f, 0.0f, 0.0f};
  EXPECT_EQ(resample_to_16k(next, 48000).front(), 0.75f);
}

TEST(ResampleTo16k, ZeroRateGivesNothingInsteadOfAnEndlessBuffer) {
  const std::vector<float> in = {0.1f, 0.2f};
  EXPECT_TRUE(resample_to_16k(in, 0).empty());
}

// Both layouts describe the same two frames, (1, 0) and (0, 1), and must mix alike: planar has one
// buffer per channel, interleaved has one buffer with the channels in turn.
TEST(MixSystemAudioMono, AveragesPlanarAndInterleavedLayouts) {
  EXPECT_THAT(*mix_system_audio_mono({{1, 0}, {0, 1}}, 2, true), ElementsAre(0.5f, 0.5f));
  EXPECT_THAT(*mix_system_audio_mono({{1, 0, 0, 1}}, 2, false), ElementsAre(0.5f, 0.5f));
  EXPECT_THAT(*mix_system_audio_mono({{0.25f, -0.5f, 1.0f}}, 1, false), ElementsAre(0.25f, -0.5f, 1.0f));
  EXPECT_THAT(*mix_system_audio_mono({{1, 1, 1, 0, 0, 0}}, 3, false), ElementsAre(1.0f, 0.0f));
}

// A misfit refuses the whole buffer with nullopt; no frames are mixed from the part that would
// fit.
TEST(MixSystemAudioMono, RejectsShapesThatDoNotFit) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> buffers;
    std::uint32_t channels;
    bool planar;
  };
  const Case cases[] = {
      {"planar lengths differ", {{1, 2, 3}, {1, 2}}, 2, true},
      {"planar buffer count is not the channel count", {{1, 2}}, 2, true},
      {"interleaved length not whole frames", {{1, 2, 3, 4, 5}}, 2, false},
      {"two buffers marked interleaved", {{1, 0}, {0, 1}}, 2, false},
      {"zero channels", {{1, 0}}, 0, false},
      {"no buffers", {}, 2, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mix_system_audio_mono(c.buffers, c.channels, c.planar), std::nullopt) << c.name;
  }
}

// The result is an unsigned 32-bit rate, so negative values and NaN become 0 and 1e12 stops at the
// largest value. Callers have to treat 0 as no usable rate.
TEST(RoundSampleRate, RoundsHalvesAwayFromZeroAndClamps) {
  EXPECT_EQ(round_sample_rate(44100.5), 44101u);
  EXPECT_EQ(round_sample_rate(44100.49), 44100u);
  EXPECT_EQ(round_sample_rate(47999.5), 48000u);
  EXPECT_EQ(round_sample_rate(0.4), 0u);
  EXPECT_EQ(round_sample_rate(-5.0), 0u);
  EXPECT_EQ(round_sample_rate(1e12), 4294967295u);
  EXPECT_EQ(round_sample_rate(std::numeric_limits<double>::quiet_NaN()), 0u);
}

// Ten bytes hold two whole floats; the two left over are dropped.
TEST(BytesToFloats, IgnoresATrailingPartialSample) {
  auto bytes = float_bytes({0.5f, -0.25f});
  bytes.push_back(0x7f);
  bytes.push_back(0x01);
  EXPECT_THAT(bytes_to_floats(bytes), ElementsAre(0.5f, -0.25f));
}

// The first frame differs from the rest so that the output shows where each sample came from:
// output 0 is input 0, and output 1 is input 3, where the channels cancel. 342 samples of two
// bytes make 684.
TEST(ConvertSampleBuffer, TwoPlanarChannelsOf1024FramesAt48kGive342Samples) {
  std::vector<float> left(1024, 0.5f), right(1024, -0.5f);
  left[0] = 1.0f;
  right[0] = 0.0f;
  const auto l = float_bytes(left), r = float_bytes(right);
  const SampleBufferFormat format{.bits_per_channel = 32, .is_float = true, .non_interleaved = true, .channels = 2,
                                  .sample_rate = 48000.0};
  const auto out = convert_sample_buffer(format, {l, r});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->size(), 684u);
  EXPECT_EQ(sample_at(*out, 0), 16383);  // (1.0 + 0.0) / 2
  EXPECT_EQ(sample_at(*out, 1), 0);      // (0.5 - 0.5) / 2
}

// The length tells the rates apart: 44101 samples at an unrounded 44100.5 Hz would come to
// 16000.18 and round up to 16001.
TEST(ConvertSampleBuffer, ResamplesFromTheRoundedRate) {
  // 44100.5 Hz must behave as 44101 Hz: 44101 samples become exactly 16000.
  const auto bytes = float_bytes(std::vector<float>(44101, 0.1f));
  const SampleBufferFormat format{.bits_per_channel = 32, .is_float = true, .channels = 1, .sample_rate = 44100.5};
  const auto out = convert_sample_buffer(format, {bytes});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->size(), 2u * 16000u);
}

TEST(ConvertSampleBuffer, DropsBuffersItCannotRead) {
  const auto bytes = float_bytes(std::vector<float>(96, 0.1f));
  const SampleBufferFormat good{.bits_per_channel = 32, .is_float = true, .channels = 1, .sample_rate = 48000.0};
  // The unchanged format must convert first; otherwise the refusals below would prove nothing
  // about the one field each case changes.
  ASSERT_TRUE(convert_sample_buffer(good, {bytes}).has_value());

  struct Case {
    const char* name;
    SampleBufferFormat format;
  };
  // Copies the good format and applies a single change, so cases cannot affect one another.
  auto with = [&](auto change) {
    SampleBufferFormat f = good;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"16-bit integer", with([](auto& f) { f.bits_per_channel = 16; f.is_float = false; })},
      {"32-bit integer", with([](auto& f) { f.is_float = false; })},
      {"64-bit float", with([](auto& f) { f.bits_per_channel = 64; })},
      {"zero rate", with([](auto& f) { f.sample_rate = 0.0; })},
      {"negative rate", with([](auto& f) { f.sample_rate = -48000.0; })},
      {"infinite rate", with([](auto& f) { f.sample_rate = std::numeric_limits<double>::infinity(); })},
      {"NaN rate", with([](auto& f) { f.sample_rate = std::numeric_limits<double>::quiet_NaN(); })},
      {"rate rounding to zero", with([](auto& f) { f.sample_rate = 0.3; })},
      {"shape the mix rejects", with([](auto& f) { f.channels = 5; })},
  };
  // The 96 floats matter to the last case: five interleaved channels do not divide them into whole
  // frames.
  for (const auto& c : cases) EXPECT_EQ(convert_sample_buffer(c.format, {bytes}), std::nullopt) << c.name;
}

// Feeds 9000 bytes in three parts. A chunk is 6400 bytes, so none comes after 6000 bytes, and the
// third part completes one and leaves 2600 waiting.
TEST(PcmRechunker, CutsExactChunksAndKeepsTheRemainder) {
  PcmRechunker rechunker;
  std::vector<AudioData> chunks;
  const auto collect = [&](AudioData chunk) { chunks.push_back(std::move(chunk)); };

  std::vector<std::uint8_t> written;
  for (int buffer = 0; buffer < 3; ++buffer) {
    std::vector<std::uint8_t> bytes(3000);
    // The value follows the byte's position across all buffers, so lost, repeated or shifted bytes
    // change the comparison with what was written.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((buffer * 3000 + i) * 7);
    written.insert(written.end(), bytes.begin(), bytes.end());
    rechunker.append(bytes, collect);
    EXPECT_EQ(chunks.size(), buffer == 2 ? 1u : 0u) << "after buffer " << buffer;
  }
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(rechunker.pending(), 2600u);
  ASSERT_EQ(chunks[0].size(), kMicrophoneChunkBytes);
  EXPECT_EQ(std::memcmp(chunks[0].data(), written.data(), kMicrophoneChunkBytes), 0);

  // One large append yields every whole chunk in order, continuing from the remainder.
  std::vector<std::uint8_t> big(2 * kMicrophoneChunkBytes + 10, 0x5a);
  written.insert(written.end(), big.begin(), big.end());
  rechunker.append(big, collect);
  ASSERT_EQ(chunks.size(), 3u);
  // The 2600 waiting bytes and 12810 new ones make 15410: two chunks of 6400 and 2610 left.
  EXPECT_EQ(rechunker.pending(), 2610u);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    ASSERT_EQ(chunks[c].size(), kMicrophoneChunkBytes);
    // Chunk c must equal the written stream from c × 6400 on, which proves that the chunks join
    // without gaps or overlap.
    EXPECT_EQ(std::memcmp(chunks[c].data(), written.data() + c * kMicrophoneChunkBytes, kMicrophoneChunkBytes), 0)
        << "chunk " << c;
  }

  // An empty append must not push out the partial chunk still waiting.
  rechunker.append({}, collect);
  EXPECT_EQ(chunks.size(), 3u);
}

}  // namespace
}  // namespace brevanto::audio
