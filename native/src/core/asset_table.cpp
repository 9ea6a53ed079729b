#include "core/asset_table.hpp"

#include <brotli/decode.h>

namespace brevanto::core {
namespace {

// Must match split()/displace() in tools/embed_assets.mjs.
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t basis) {
  std::uint64_t h = basis;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view key) const {
  const auto n = files.size();
  if (n == 0 || index.displacements.empty() || index.slots.size() != n) return nullptr;
  const std::uint64_t h = fnv1a64(key, index.hash_key);
  const std::uint32_t g = static_cast<std::uint32_t>(h >> 32);
  const std::uint32_t f1 = static_cast<std::uint32_t>(h);
  const std::uint32_t f2 = static_cast<std::uint32_t>((h * 0x9e3779b97f4a7c15ull) >> 32);
  const auto& d = index.displacements[g % index.displacements.size()];
  const std::uint32_t slot = (d.d2 + f1 * d.d1 + f2) % static_cast<std::uint32_t>(n);
  const auto& file = files[index.slots[slot]];
  return file.path() == key ? &file : nullptr;
}

std::vector<std::string> EmbeddedAssetTable::script_hashes_for(std::string_view key) const {
  std::vector<std::string> out(global_script_hashes.begin(), global_script_hashes.end());
  if (auto it = page_script_hashes.find(key); it != page_script_hashes.end()) {
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  std::string out(asset.raw_len, '\0');
  std::size_t size = out.size();
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  if (BrotliDecoderDecompress(asset.data_len, asset.data, &size, dst) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != asset.raw_len) {
    return std::nullopt;
  }
  return out;
}

}  // namespace brevanto::core
