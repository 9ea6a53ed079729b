// Audio buffers go out written by the byte-array writer; the page must see exactly what the
// general serialiser would have written.
#include <gtest/gtest.h>

#include <random>

#include "audio/events.hpp"

namespace {

std::string general(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(AudioPayload, WrittenTextMatchesTheGeneralSerialiser) {
  using brevanto::audio::audio_data_payload;
  using brevanto::audio::audio_data_payload_json;
  brevanto::audio::AudioData data;
  for (int v = -128; v < 128; ++v) data.push_back(static_cast<std::int8_t>(v));
  std::mt19937 rng(29);
  for (int i = 0; i < 3200; ++i) data.push_back(static_cast<std::int8_t>(rng()));
  // Sources and ids with quotes, control characters and broken UTF-8 (replaced, as the event queue does).
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"system", std::nullopt}, {"microphone", "cap-1"}, {"q\"uote\n", "\x01\xff-id"}};
  for (const auto& [source, id] : cases) {
    SCOPED_TRACE(source);
    EXPECT_EQ(audio_data_payload_json(source, data, id), general(audio_data_payload(source, data, id)));
    EXPECT_EQ(audio_data_payload_json(source, {}, id), general(audio_data_payload(source, {}, id)));
  }
}

}  // namespace
