#pragma once
// How the local origin answers a request from the embedded asset table.
#include <optional>
#include <string>
#include <string_view>

#include "core/asset_table.hpp"
#include "core/csp.hpp"

namespace brevanto::core {

struct AssetResponse {
  std::string key;           // the file that answered
  std::string content_type;
  std::string body;          // decompressed bytes
  std::optional<std::string> content_security_policy;  // HTML files only
};

/**
 * Finds the file for a request path: the percent-decoded path, then path + ".html", then
 * path + "/index.html", else "/index.html" (so client-side routes load the bootstrap page).
 * The query and fragment are ignored. Returns null only when the table has no index page.
 */
const EmbeddedAsset* resolve_asset(const EmbeddedAssetTable& table, std::string_view request_path);

/** The media type from the extension, falling back to the file's leading bytes. */
std::string content_type_for(std::string_view key, std::string_view data);

/** Resolves, decompresses and, for HTML, attaches the policy extended by the page's script hashes. */
std::optional<AssetResponse> serve_asset(const EmbeddedAssetTable& table, std::string_view request_path,
                                         const ContentSecurityPolicy& policy);

}  // namespace brevanto::core
