#pragma once
// Minisign public keys and signatures, and their verification with libsodium (Ed25519, and the
// prehashed form that signs the BLAKE2b-512 digest of the file). Pure functions over byte buffers:
// no files, no network, no global state beyond libsodium's one-time initialisation. Any thread.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace brevanto::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers BLAKE2b-512(file); "Ed": the file itself
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: ", covered by global_signature
  std::array<std::uint8_t, 64> global_signature{};
};

/**
 * A public key given as the key file's two lines, or as the base64 of that file (how the build
 * setting carries it), or as the bare base64 key line.
 */
core::Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

/** A signature given as the signature file's four lines, or as the base64 of that file. */
core::Result<MinisignSignature> parse_minisign_signature(std::string_view text);

/** The key id as minisign prints it: 16 upper-case hexadecimal digits of the little-endian number. */
std::string key_id_hex(const KeyId& id);

/**
 * Checks `data` against `signature` with `key`: the key ids must match, the signature must cover the
 * data (hashed first when prehashed) and the global signature must cover signature + trusted comment.
 * Answers the trusted comment on success.
 */
core::Result<std::string> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                                          std::span<const std::uint8_t> data);

/** Parses both texts and verifies; the form a fuzzer or a caller with raw inputs uses. */
core::Result<std::string> verify_minisign(std::string_view public_key_text, std::string_view signature_text,
                                          std::span<const std::uint8_t> data);

}  // namespace brevanto::updater
