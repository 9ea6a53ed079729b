#pragma once
// Byte arrays written straight to JSON text. Screenshots and audio go to the page as arrays of
// numbers; building a JSON value of a million elements and then serialising it costs several
// times the capture itself, so these write the same text from a table of the decimal forms.
#include <cstdint>
#include <span>
#include <string>

namespace brevanto::core {

/** Appends "[v0,v1,...]" for the bytes (0..255), exactly as the general serialiser writes it. */
void append_json_bytes(std::string& out, std::span<const std::uint8_t> bytes);

/** The same for signed bytes (-128..127). */
void append_json_bytes(std::string& out, std::span<const std::int8_t> bytes);

/** Appends a JSON string literal, with invalid UTF-8 replaced as the event queue's serialiser does. */
void append_json_string(std::string& out, const std::string& text);

}  // namespace brevanto::core
