/*
 * Makes throwaway minisign key pairs and signs with them, so tests need no stored secret key. The
 * constructor fixes the id and the key pair; the const methods then build text from them, using
 * records of two algorithm letters, the key id and the key or signature, written in base64. A
 * signed file carries two signatures, the second covering the first together with the trusted
 * comment.
 */
#pragma once
// A minisign signing key made for a test with libsodium, producing the same files minisign does.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brevanto::test {

class SigningKey {
 public:
  explicit SigningKey(std::optional<std::array<std::uint8_t, 8>> id = std::nullopt) {
    // sodium_init returns 1 when the library is already set up, so a second key is fine and only a
    // negative result stops the test.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk_.data(), sk_.data());
    if (id) {
      // A given id lets a new key pair pose under another key's id, so a test can get past the id
      // comparison.
      id_ = *id;
    } else {
      randombytes_buf(id_.data(), id_.size());
    }
  }

  const std::array<std::uint8_t, 8>& key_id() const { return id_; }

  static std::string base64(std::span<const std::uint8_t> data) {
    std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data.data(), data.size(), sodium_base64_VARIANT_ORIGINAL);
    // The length macro counts the terminating NUL that sodium writes, so it is cut off here; empty
    // input gives an empty string.
    out.resize(out.size() - 1);
    return out;
  }
  static std::string base64(const std::string& text) {
    return base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  std::string public_key_line() const {
    // 2 + 8 + 32 = 42 bytes, which is 56 base64 characters without padding.
    std::vector<std::uint8_t> record{'E', 'd'};
    record.insert(record.end(), id_.begin(), id_.end());
    record.insert(record.end(), pk_.begin(), pk_.end());
    return base64(record);
  }
  std::string public_key_file() const { return "untrusted comment: minisign public key\n" + public_key_line() + "\n"; }
  /** The form the build setting holds. */
  std::string public_key_setting() const { return base64(public_key_file()); }

  std::string sign(std::span<const std::uint8_t> data, const std::string& trusted_comment, bool prehashed = true) const {
    std::array<std::uint8_t, 64> sig{};
    // The prehashed form signs a 64-byte BLAKE2b digest, the legacy form the data itself; the
    // second letter of the record tells the verifier which.
    if (prehashed) {
      std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
      crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
      crypto_sign_detached(sig.data(), nullptr, digest.data(), digest.size(), sk_.data());
    } else {
      crypto_sign_detached(sig.data(), nullptr, data.data(), data.size(), sk_.data());
    }
    std::vector<std::uint8_t> record{'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
    record.insert(record.end(), id_.begin(), id_.end());
    record.insert(record.end(), sig.begin(), sig.end());
    // Covers the raw signature bytes and the bare comment, without its "trusted comment: " label
    // or line break.
    std::vector<std::uint8_t> global_input(sig.begin(), sig.end());
    global_input.insert(global_input.end(), trusted_comment.begin(), trusted_comment.end());
    std::array<std::uint8_t, 64> global{};
    crypto_sign_detached(global.data(), nullptr, global_input.data(), global_input.size(), sk_.data());
    return "untrusted comment: signature from minisign secret key\n" + base64(record) + "\ntrusted comment: " +
           trusted_comment + "\n" + base64(global) + "\n";
  }

 private:
  std::array<std::uint8_t, 8> id_{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> pk_{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> sk_{};
};

}  // namespace brevanto::test
