/*
 * Turns a request path into a response from the embedded asset table. serve_asset() has
 * resolve_asset() pick an entry, unpacks it, and takes the content type from the key's extension
 * or, failing that, from the leading bytes. HTML pages also get a security policy carrying the
 * script hashes of that page. The answer is nullopt when no entry is found or unpacking fails.
 */
#include "core/asset_server.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text.hpp"

namespace brevanto::core {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A dot before the last slash belongs to a directory, so "/v1.2/readme" has no extension, while
// "/a/App.min.JS" gives "js".
std::string lower_extension(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(key.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// The array size must equal the number of rows. A spare, empty row would match a key without an
// extension and give it an empty type, so sniff() would never run.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kByExtension{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"wasm", "application/wasm"},
    {"pdf", "application/pdf"},
}};

std::string sniff(std::string_view d) {
  auto starts = [&](std::string_view magic) { return d.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  // RIFF is a container shared with other formats such as WAV, so the form name at byte 8 decides.
  if (d.size() >= 12 && starts("RIFF") && d.substr(8, 4) == "WEBP") return "image/webp";
  // The explicit length matters: built from the bare literal, the view would end at the leading
  // NUL, be empty and match any data.
  if (starts(std::string_view("\0\0\1\0", 4))) return "image/x-icon";
  if (starts("%PDF-")) return "application/pdf";
  if (starts("wOF2")) return "font/woff2";
  if (starts("wOFF")) return "font/woff";
  if (starts("ID3") || starts("\xFF\xFB")) return "audio/mpeg";
  // An MP4 file opens with a four-byte box size, so the marker is looked for at offset 4.
  if (d.size() >= 8 && d.substr(4, 4) == "ftyp") return "video/mp4";
  if (starts(std::string_view("\0asm", 4))) return "application/wasm";
  auto first = d.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos) {
    // Fifteen bytes are enough for the longest prefix tested below, the 14 characters of
    // "<!doctype html".
    auto head = d.substr(first, 15);
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.starts_with("<!doctype html") || lower.starts_with("<html")) return "text/html; charset=utf-8";
    if (lower.starts_with("<svg") || lower.starts_with("<?xml")) return "image/svg+xml";
  }
  return "application/octet-stream";
}

}  // namespace

const EmbeddedAsset* resolve_asset(const EmbeddedAssetTable& table, std::string_view request_path) {
  // The query and fragment are cut before decoding, so an escaped "%3F" stays part of the file
  // name.
  request_path = request_path.substr(0, request_path.find_first_of("?#"));
  const std::string path = percent_decode_lossy(request_path);
  // For "/about" the order is "/about", "/about.html", "/about/index.html", then "/index.html". An
  // unknown path therefore gets the start page, and the result is null only if that is absent too.
  if (const auto* f = table.find(path)) return f;
  if (const auto* f = table.find(path + ".html")) return f;
  if (const auto* f = table.find(path + "/index.html")) return f;
  return table.find("/index.html");
}

std::string content_type_for(std::string_view key, std::string_view data) {
  const std::string ext = lower_extension(key);
  for (const auto& [e, type] : kByExtension) {
    if (e == ext) return std::string(type);
  }
  return sniff(data);
}

std::optional<AssetResponse> serve_asset(const EmbeddedAssetTable& table, std::string_view request_path,
                                         const ContentSecurityPolicy& policy) {
  const EmbeddedAsset* asset = resolve_asset(table, request_path);
  if (!asset) return std::nullopt;
  auto body = decompress_asset(*asset);
  if (!body) return std::nullopt;
  AssetResponse response;
  response.key = std::string(asset->path());
  // The type is worked out while the body is still here; it is moved into the response last.
  response.content_type = content_type_for(response.key, *body);
  // The resolved key is tested, not the request path, so a route that fell back to "/index.html"
  // gets that page's policy and hashes.
  if (ends_with(response.key, ".html")) {
    response.content_security_policy = policy.with_script_hashes(table.script_hashes_for(response.key)).to_header();
  }
  response.body = std::move(*body);
  return response;
}

}  // namespace brevanto::core
