/*
 * Builds a fixed report without probing anything: each capability gets an entry marked unavailable
 * with its reason.
 */
#include "core/preflight.hpp"

namespace brevanto::core {
namespace {
// Both fields are set here so the four entries keep one shape; ordered_json keeps them in the
// order they are assigned.
nlohmann::ordered_json check(const char* message) {
  nlohmann::ordered_json c;
  c["available"] = false;
  c["message"] = message;
  return c;
}
}  // namespace

nlohmann::ordered_json windows_preflight_status() {
  nlohmann::ordered_json r;
  r["platform"] = "linux";
  r["isElevated"] = false;
  r["elevationMessage"] = "Windows privilege preflight is only available on Windows.";
  r["systemAudio"] = check("Windows audio preflight is only available on Windows.");
  r["microphone"] = check("Windows audio preflight is only available on Windows.");
  r["screenshot"] = check("Windows screenshot preflight is only available on Windows.");
  r["mouseHook"] = check("Windows mouse hook preflight is only available on Windows.");
  return r;
}

}  // namespace brevanto::core
