/*
 * Checks the decisions of audio capture that need no sound server: which stop requests apply, how
 * device ids become source names, how the device list is filtered and ordered, and which system
 * versions count as supported. Most tests walk a table of inputs and expected results through one
 * function. The last ones go through the public commands, but only with unknown source names or
 * with nothing running, so those calls end before a connection is needed.
 */
#include "audio/rules.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/audio.hpp"
#include "recording_sink.hpp"

namespace brevanto::audio {
namespace {

using std::nullopt;
using std::optional;
using std::string;

TEST(StopRequestMatches, OnlyTheSameIdOrNoIdStopsARunningCapture) {
  struct Case {
    optional<string> running;
    optional<string> requested;
    bool stops;
  };
  // A missing requested id matches whatever is running, but an empty one is still an id and does
  // not match "a". A capture without an id is not stopped by a request that names one.
  const Case cases[] = {
      {"a", nullopt, true}, {"a", "a", true},  {"a", "b", false},
      {nullopt, nullopt, true}, {nullopt, "a", false}, {"a", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stop_request_matches(c.running, c.requested), c.stops)
        << c.running.value_or("<none>") << " / " << c.requested.value_or("<none>");
  }
}

TEST(MicrophoneSourceFromDeviceId, StripsThePrefixAndKeepsEmptyNamesDistinctFromDefault) {
  struct Case {
    optional<string> id;
    optional<string> source;
  };
  // Only one leading prefix is removed, and its case must match. A missing or empty id means the
  // default microphone, given as no source at all, while a bare prefix gives an empty name that
  // callers must keep apart from it.
  const Case cases[] = {
      {nullopt, nullopt},
      {"", nullopt},
      {"macos-microphone:alsa_input.usb", "alsa_input.usb"},
      {"alsa_input.usb", "alsa_input.usb"},
      {"macos-microphone:", ""},  // an empty name, not the default
      {"MACOS-MICROPHONE:x", "MACOS-MICROPHONE:x"},
      {"macos-microphone:macos-microphone:x", "macos-microphone:x"},
  };
  for (const auto& c : cases) {
    const auto result = microphone_source_from_device_id(c.id);
    ASSERT_TRUE(result.ok()) << c.id.value_or("<none>");
    EXPECT_EQ(result.value(), c.source) << c.id.value_or("<none>");
  }
  // The length is passed because the literal would otherwise end at the null byte and leave a
  // valid id. The prefix has 17 characters and "ab\0cd" has 5, which makes 22.
  const auto nul = microphone_source_from_device_id(string("macos-microphone:ab\0cd", 22));
  ASSERT_FALSE(nul.ok());
  EXPECT_EQ(nul.error(), "Microphone device id contains an invalid null byte");
}

// Makes an ordinary microphone: one channel and not a monitor.
SourceRecord input(string name, optional<string> description) {
  return SourceRecord{std::move(name), std::move(description), 1, false};
}

std::vector<string> names_of(const std::vector<AudioDeviceInfo>& devices) {
  std::vector<string> out;
  for (const auto& d : devices) out.push_back(d.name + (d.is_default ? " (default)" : ""));
  return out;
}

TEST(BuildDeviceList, PutsTheDefaultFirstThenSortsByNameBytes) {
  using ::testing::ElementsAre;
  // The default is looked up by source name ("usb"), while the order follows the description ("USB
  // Mic").
  const std::vector<SourceRecord> two = {input("usb", "USB Mic"), input("builtin", "Built-in Microphone")};
  EXPECT_THAT(names_of(build_device_list(two, "builtin")), ElementsAre("Built-in Microphone (default)", "USB Mic"));
  EXPECT_THAT(names_of(build_device_list(two, "usb")), ElementsAre("USB Mic (default)", "Built-in Microphone"));
  EXPECT_THAT(names_of(build_device_list(two, nullopt)), ElementsAre("Built-in Microphone", "USB Mic"));

  // Here name order alone would put Alpha first, so this shows that the default takes precedence.
  const std::vector<SourceRecord> zed = {input("a", "Alpha"), input("z", "Zed")};
  EXPECT_THAT(names_of(build_device_list(zed, "z")), ElementsAre("Zed (default)", "Alpha"));

  // Bytes, not locale: upper case before lower, a prefix before its extensions, UTF-8 after ASCII.
  const std::vector<SourceRecord> bytes = {input("1", "mic"), input("2", "Mic 2"), input("3", "Mic"),
                                           input("4", "\xC3\x89" "cho")};
  // The first bytes are 0x4D for M, 0x6D for m and 0xC3 for the accented letter, and they must be
  // compared as unsigned or the last would come first. Its literal is split before "cho" because c
  // is a hex digit and would be read as part of the escape.
  EXPECT_THAT(names_of(build_device_list(bytes, nullopt)), ElementsAre("Mic", "Mic 2", "mic", "\xC3\x89" "cho"));
}

TEST(BuildDeviceList, LeavesOutMonitorsSilentAndUnnamedSourcesAndNamesUnreadableOnes) {
  std::vector<SourceRecord> sources = {
      SourceRecord{"out.monitor", "Monitor of Speakers", 2, true},
      SourceRecord{"no_channels", "Output only", 0, false},
      input("mic3", nullopt),  // third in the server's list, description unreadable
      SourceRecord{nullopt, "No name", 1, false},
      input("", "Empty name"),
      input("empty_description", ""),
  };
  const auto devices = build_device_list(sources, "mic3");
  ASSERT_EQ(devices.size(), 2u);
  // The number is the position in the server's list, counting the two entries before it that are
  // left out. A fallback name is used only when there is no description: the empty one below stays
  // empty.
  EXPECT_EQ(devices[0], (AudioDeviceInfo{"macos-microphone:mic3", "Microphone 3", "microphone", true}));
  EXPECT_EQ(devices[1], (AudioDeviceInfo{"macos-microphone:empty_description", "", "microphone", false}));
}

TEST(SystemAudioSupportedForVersion, FollowsTheMajorVersionAndDefaultsToTrue) {
  struct Case {
    optional<string> output;
    bool supported;
  };
  // Only a readable major version below 13 gives false. Text that does not parse as a number, such
  // as "12a.1" or "++12", counts as supported, and so does missing output.
  const Case cases[] = {
      {"13.0", true},   {"14.6.1\n", true}, {"26.1", true},   {"+13.1", true},   {" 13 ", true},
      {"12.7.4", false}, {"10.15.7", false}, {"12", false},    {"", true},        {"abc", true},
      {"-12.1", true},  {"++12", true},      {"99999999999.1", true}, {"12a.1", true}, {nullopt, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(system_audio_supported_for_version(c.output), c.supported) << c.output.value_or("<missing>");
  }
}

TEST(AudioCapabilityStatus, IsTheSameConstantReportEveryTime) {
  const auto status = get_audio_capability_status();
  EXPECT_EQ(status, get_audio_capability_status());
  EXPECT_EQ(to_json(status), nlohmann::ordered_json::parse(R"({
    "platform": "macos", "native_supported": true,
    "system": {"available": true, "permission": "unknown", "device_name": "Screen & System Audio Recording",
               "message": "macOS requires Screen & System Audio Recording permission for system audio."},
    "microphone": {"available": true, "permission": "unknown", "device_name": "Default microphone",
                   "message": "Captured with the macOS default input device. The app will fall back to the WebView microphone path if native capture is unavailable."}
  })"));
  EXPECT_TRUE(is_system_audio_capture_supported());
}

TEST(DeviceInfoJson, UsesTheWireFieldNames) {
  const std::vector<AudioDeviceInfo> devices = {{"macos-microphone:x", "X", "microphone", true}};
  EXPECT_EQ(to_json(devices),
            nlohmann::ordered_json::parse(R"([{"id":"macos-microphone:x","name":"X","source":"microphone","is_default":true}])"));
}

TEST(AudioCommands, RejectSourcesOtherThanTheTwoExactNames) {
  testing::RecordingSink sink;
  // Names are compared exactly, so a capital letter is enough for a refusal. Stop refuses them as
  // well, and does not treat an unknown source as one that is simply not running.
  for (const string source : {"Microphone", "", "System", "speaker"}) {
    const auto started = start_audio_capture(sink, source, true, nullopt, "id");
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "Unsupported audio source: " + source);
    const auto stopped = stop_audio_capture(source, nullopt);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error(), "Unsupported audio source: " + source);
  }
  EXPECT_TRUE(sink.events().empty());
}

// Needs a process in which no capture is active. Having nothing to stop is a success whether or
// not an id is given.
TEST(AudioCommands, StoppingWhatIsNotRunningSucceedsWithoutAServer) {
  EXPECT_TRUE(stop_audio_capture("system", nullopt).ok());
  EXPECT_TRUE(stop_audio_capture("microphone", "anything").ok());
  EXPECT_TRUE(stop_system_audio_capture().ok());
}

}  // namespace
}  // namespace brevanto::audio
