#pragma once
// The one form every captured stream reaches the page in: 16 kHz, 16-bit signed little-endian mono
// PCM, carried as signed bytes. Everything here is pure and stateless so it can run on any audio
// thread and be tested without a sound server.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace brevanto::audio {

/** 16-bit little-endian PCM, each byte reinterpreted as signed (the page's wire form). */
using AudioData = std::vector<std::int8_t>;

inline constexpr std::uint32_t kTargetSampleRate = 16000;
/** 200 ms of target-format audio: the unit the microphone path hands to the page. */
inline constexpr std::size_t kMicrophoneChunkBytes = 6400;

/** Four-byte groups read as native-order floats; a trailing partial group is ignored. */
std::vector<float> bytes_to_floats(std::span<const std::uint8_t> bytes);

/**
 * Mixes one captured buffer set down to mono. Planar input needs one buffer per channel, all the
 * same length; interleaved input needs exactly one buffer holding whole frames. Anything else
 * (including no buffers or zero channels) gives nullopt, and the caller drops the buffer.
 */
std::optional<std::vector<float>> mix_system_audio_mono(const std::vector<std::vector<float>>& buffers,
                                                        std::uint32_t channels, bool non_interleaved);

/** Nearest integer, halves away from zero, clamped to the u32 range (NaN gives 0). */
std::uint32_t round_sample_rate(double rate);

/**
 * Linear interpolation to 16 kHz with no filter. Each call stands alone: no phase carries over, so
 * the first output sample always equals the first input sample.
 */
std::vector<float> resample_to_16k(std::span<const float> samples, std::uint32_t sample_rate);

/** Clamped, asymmetric scaling (-1 -> -32768, 1 -> 32767), truncated; NaN becomes 0. */
AudioData to_16bit_pcm(std::span<const float> samples);

/** What a captured buffer says about itself; only 32-bit float with a usable rate is converted. */
struct SampleBufferFormat {
  std::uint32_t bits_per_channel = 0;
  bool is_float = false;
  bool non_interleaved = false;
  std::uint32_t channels = 0;
  double sample_rate = 0;
};

/**
 * The whole system-audio chain for one captured buffer set: format check, bytes to floats, mono
 * mix, resample, PCM. nullopt means the buffer is dropped silently (wrong format or shape).
 */
std::optional<AudioData> convert_sample_buffer(const SampleBufferFormat& format,
                                               const std::vector<std::span<const std::uint8_t>>& buffers);

/**
 * Collects recorded bytes and hands them on in exact 6,400-byte chunks; what is left waits for the
 * next append. Not thread-safe: the owner serialises appends.
 */
class PcmRechunker {
 public:
  explicit PcmRechunker(std::size_t chunk_bytes = kMicrophoneChunkBytes) : chunk_bytes_(chunk_bytes) {}
  void append(std::span<const std::uint8_t> bytes, const std::function<void(AudioData)>& on_chunk);
  std::size_t pending() const { return pending_.size(); }

 private:
  std::size_t chunk_bytes_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace brevanto::audio
