// Any request path: decoding yields valid UTF-8 and lookup always answers with a stored file. Any
// whole address: the lenient split gives a path that starts with "/" and holds no query or fragment.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/asset_server.hpp"
#include "core/text.hpp"

namespace brevanto::core {
const EmbeddedAssetTable& fixture_assets();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brevanto::core;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string decoded = percent_decode_lossy(path);
  if (utf8_lossy(decoded) != decoded) std::abort();
  const EmbeddedAsset* asset = resolve_asset(fixture_assets(), path);
  if (!asset || fixture_assets().find(asset->path()) != asset) std::abort();
  for (const std::string& address : {std::string(path), "brevanto://localhost" + std::string(path)}) {
    const auto local = local_request_path(address);
    if (!local) continue;
    if (!local->starts_with('/') || local->find_first_of("?#") != std::string_view::npos) std::abort();
    if (!resolve_asset(fixture_assets(), *local)) std::abort();
  }
  return 0;
}
