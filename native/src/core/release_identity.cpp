// Only release_identity() lives here: a replacement object file linked ahead of this library
// defines it instead, and this member is then never pulled in.
#include "core/release_identity.hpp"

#ifndef BREVANTO_VERSION
#define BREVANTO_VERSION "1.2.9"
#endif
#ifndef BREVANTO_UPDATE_PUBKEY
#error "BREVANTO_UPDATE_PUBKEY must be set (native/CMakeLists.txt gives the default)"
#endif

namespace brevanto::core {

const ReleaseIdentity& release_identity() {
  static constexpr ReleaseIdentity identity{BREVANTO_VERSION, BREVANTO_UPDATE_PUBKEY};
  return identity;
}

}  // namespace brevanto::core
