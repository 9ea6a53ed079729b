/*
 * Builds the audio event payloads and sends them through the EventSink. Data events are written
 * directly as JSON text, while error events go out as json values. Each send is wrapped so that an
 * exception is printed to stderr and does not reach the capturing caller.
 */
#include "audio/events.hpp"

#include <exception>
#include <iostream>

#include "core/json_bytes.hpp"


namespace brevanto::audio {
namespace {

nlohmann::ordered_json data_array(const AudioData& data) {
  auto array = nlohmann::ordered_json::array();
  // The json type has no reserve of its own, so the underlying array is reached to allocate once
  // for the whole buffer.
  auto& items = array.get_ref<nlohmann::ordered_json::array_t&>();
  items.reserve(data.size());
  for (std::int8_t b : data) items.emplace_back(static_cast<std::int64_t>(b));
  return array;
}

nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// A delivery failure must not stop capture: it is reported and the next buffer goes out as usual.
template <class F>
void send_or_report(const char* what, F&& send) {
  try {
    send();
  } catch (const std::exception& e) {
    std::cerr << what << e.what() << '\n';
  } catch (...) {
    std::cerr << what << "unknown error" << '\n';
  }
}

}  // namespace

nlohmann::ordered_json audio_data_payload(const std::string& source, const AudioData& data,
                                  const std::optional<std::string>& capture_id) {
  // A list of pairs that each start with a string becomes an object, and ordered_json keeps the
  // keys in this order.
  return {{"source", source}, {"data", data_array(data)}, {"captureId", optional_text(capture_id)}};
}

// Must keep the same keys and order as audio_data_payload; a field added to one belongs in the
// other. Writing text directly avoids building a json value for each byte of every buffer.
std::string audio_data_payload_json(const std::string& source, const AudioData& data,
                                    const std::optional<std::string>& capture_id) {
  std::string out = "{\"source\":";
  core::append_json_string(out, source);
  out += ",\"data\":";
  core::append_json_bytes(out, data);
  out += ",\"captureId\":";
  // The key is present even without an id, with null as its value.
  if (capture_id) core::append_json_string(out, *capture_id);
  else out += "null";
  out += '}';
  return out;
}

nlohmann::ordered_json audio_error_payload(const std::string& source, const std::string& message,
                                   const std::optional<std::string>& capture_id) {
  return {{"source", source}, {"message", message}, {"captureId", optional_text(capture_id)}};
}

void emit_audio_data(core::EventSink& sink, const std::string& source, const AudioData& data,
                     const std::optional<std::string>& capture_id) {
  send_or_report("Failed to emit native audio data: ",
                 [&] {
                   // Asking the sink first saves serialising a buffer that it does not want.
                   if (sink.wants(kNativeAudioDataEvent))
                     sink.emit_json(kNativeAudioDataEvent, audio_data_payload_json(source, data, capture_id));
                 });
  // System audio goes out a second time as a bare byte array with no source or id. It has its own
  // wrapper, so a failure of the first send does not hold this one back.
  if (source == "system") {
    send_or_report("Failed to emit system audio data: ", [&] {
      if (!sink.wants(kSystemAudioDataEvent)) return;
      std::string array;
      core::append_json_bytes(array, data);
      sink.emit_json(kSystemAudioDataEvent, std::move(array));
    });
  }
}

void emit_audio_error(core::EventSink& sink, const std::string& source, const std::string& message,
                      const std::optional<std::string>& capture_id) {
  // Errors are emitted without asking wants first, and system errors get no second event.
  send_or_report("Failed to emit native audio error: ",
                 [&] { sink.emit(kNativeAudioErrorEvent, audio_error_payload(source, message, capture_id)); });
}

}  // namespace brevanto::audio
