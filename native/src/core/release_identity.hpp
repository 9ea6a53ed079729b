#pragma once
// What a release of the program is: its version and the public key its updates are verified with.
// Both are build settings, kept in a translation unit of their own (release_identity.cpp) so that a
// build of another version needs one small object file compiled and the program linked again,
// not a rebuild (scripts/build-update-package.mjs does this for the update tests).
#include <string_view>

namespace brevanto::core {

struct ReleaseIdentity {
  std::string_view version;           // "major.minor.patch"
  std::string_view update_public_key;  // base64 of the minisign public-key file (two lines)
};

const ReleaseIdentity& release_identity();

}  // namespace brevanto::core
