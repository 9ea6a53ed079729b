/*
 * Checks how captured audio and capture errors become named events with JSON payloads. Each test
 * passes a sink to an emit function, then reads back the names, order and payloads that reached
 * it. System audio gives two events, an object and then the bare byte array, while microphone
 * audio gives the object alone. A sink that throws shows that a failed send ends as a line on
 * standard error and not as an exception in the caller.
 */
#include "audio/events.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "recording_sink.hpp"

namespace brevanto::audio {
namespace {

using testing::RecordingSink;

// Holds both ends of the signed byte range, so bytes sent as unsigned (255 for -1) would not match
// the expected arrays.
const AudioData kData = {-1, 127, 0, -128};

TEST(EmitAudioData, SystemSendsTheObjectThenTheBareArray) {
  RecordingSink sink;
  emit_audio_data(sink, "system", kData, std::string("cap-7"));
  const auto events = sink.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "native-audio-data");
  EXPECT_EQ(events[0].payload, nlohmann::ordered_json::parse(R"({"source":"system","data":[-1,127,0,-128],"captureId":"cap-7"})"));
  EXPECT_EQ(events[1].name, "system-audio-data");
  EXPECT_EQ(events[1].payload, nlohmann::ordered_json::parse("[-1,127,0,-128]"));
}

TEST(EmitAudioData, MicrophoneSendsOnlyTheObjectAndNullWithoutCaptureId) {
  RecordingSink sink;
  emit_audio_data(sink, "microphone", kData, std::nullopt);
  const auto events = sink.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "native-audio-data");
  EXPECT_EQ(events[0].payload["source"], "microphone");
  // The key must be present with a null value. This check comes first because reading a missing
  // key of a const JSON object is undefined.
  ASSERT_TRUE(events[0].payload.contains("captureId"));
  EXPECT_TRUE(events[0].payload["captureId"].is_null());
}

TEST(EmitAudioError, SendsSourceMessageAndCaptureId) {
  RecordingSink sink;
  emit_audio_error(sink, "system", "System audio capture error occurred", std::nullopt);
  const auto events = sink.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "native-audio-error");
  EXPECT_EQ(events[0].payload,
            nlohmann::ordered_json::parse(R"({"source":"system","message":"System audio capture error occurred","captureId":null})"));
}

// A sink that refuses its first send: the failure is reported and the second event still goes out.
class FailingOnceSink : public core::EventSink {
 public:
  void emit(const std::string& event, nlohmann::ordered_json) override {
    if (calls_++ == 0) throw std::runtime_error("webview gone");
    delivered.push_back(event);
  }
  std::vector<std::string> delivered;

 private:
  int calls_ = 0;
};

TEST(EmitAudioData, ReportsAFailedSendOnStandardErrorAndGoesOn) {
  FailingOnceSink sink;
  ::testing::internal::CaptureStderr();
  emit_audio_data(sink, "system", kData, std::nullopt);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Failed to emit native audio data: webview gone\n");
  EXPECT_EQ(sink.delivered, std::vector<std::string>{"system-audio-data"});

  // A fresh sink is needed because the first one has already used up its single failure.
  FailingOnceSink error_sink;
  ::testing::internal::CaptureStderr();
  emit_audio_error(error_sink, "microphone", "boom", std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to emit native audio error: webview gone\n");
}

}  // namespace
}  // namespace brevanto::audio
