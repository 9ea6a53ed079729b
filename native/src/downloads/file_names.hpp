#pragma once
// Naming rules for files the page downloads: a name the page (or a server) suggests becomes one
// plain file name inside the download folder, and never replaces a file already there.
// Portable; any thread.
#include <functional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace brevanto::downloads {

/** Used when nothing of the suggested name is left. */
inline constexpr std::string_view kFallbackName = "download";
/** The longest name, in bytes, most Linux file systems take. */
inline constexpr std::size_t kMaxNameBytes = 255;

/**
 * A plain file name from a suggested one: only its last path part (either slash separates), no
 * control characters, no leading dots or spaces (so never hidden, never "." or ".."), trailing
 * spaces and dots dropped, cut on a character boundary to kMaxNameBytes keeping the extension.
 */
std::string sanitize_file_name(std::string_view suggested);

/**
 * The name itself when `taken` says it is free, else "stem (1).ext", "stem (2).ext", ... The
 * extension is the part after the last dot that is not the first character.
 */
core::Result<std::string> unique_file_name(const std::string& name, const std::function<bool(const std::string&)>& taken);

/** The user's download folder: the desktop's setting when it has one, else ~/Downloads. */
std::string download_folder(const char* desktop_setting, const char* home);

}  // namespace brevanto::downloads
