#pragma once
// The web front end embedded in the executable: Brotli-compressed files keyed by web path, with a
// perfect-hash index computed at build time (tools/embed_assets.mjs) and the script hashes that the
// content security policy must admit.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto::core {

struct EmbeddedAsset {
  const char* key;
  std::size_t key_len;
  const unsigned char* data;  // one Brotli stream
  std::size_t data_len;
  std::size_t raw_len;        // size once decompressed

  std::string_view path() const { return {key, key_len}; }
};

struct AssetDisplacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

struct AssetIndex {
  std::uint64_t hash_key = 0;
  std::span<const AssetDisplacement> displacements;
  std::span<const std::uint32_t> slots;  // slot -> file position
};

struct EmbeddedAssetTable {
  std::span<const EmbeddedAsset> files;
  AssetIndex index;
  std::vector<std::string_view> global_script_hashes;
  std::map<std::string_view, std::span<const std::string_view>> page_script_hashes;

  /** Exact key lookup: one hash, one comparison. */
  const EmbeddedAsset* find(std::string_view key) const;
  /** Global hashes, then the page's own, each quoted as "'sha256-…'". */
  std::vector<std::string> script_hashes_for(std::string_view key) const;
};

/** The table generated from the web build (defined in the generated embedded_assets.cpp). */
const EmbeddedAssetTable& embedded_assets();

/** Decompresses one stored file. Returns nothing when the stream is corrupt. */
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace brevanto::core
