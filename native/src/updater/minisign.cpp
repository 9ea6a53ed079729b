/*
 * Turns minisign text into fixed-size records and checks a package against them with libsodium.
 * Both parsers first bring their input to plain lines, either as given or after one base64
 * decoding, then check line count, prefixes and record length before copying bytes by offset.
 * Verification takes two steps with the same key: the package signature first, then the global
 * signature that ties the trusted comment to it. The comment is handed back only when both hold,
 * so a caller can base further decisions on its text. Failures come back as an Error.
 */
#include "updater/minisign.hpp"

#include <sodium.h>

#include <cstdio>
#include <vector>

namespace brevanto::updater {
namespace {

using core::Error;

// sodium_init answers 0 on the first start, 1 when already started and -1 on failure, hence the
// test for >= 0. The local static runs it once even with several threads entering together, and a
// failed start is remembered for the life of the process.
bool ensure_sodium() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

/** Standard base64 with padding; surrounding white space is ignored. */
bool decode_base64(std::string_view text, std::vector<std::uint8_t>& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  if (text.empty()) return false;
  // An upper bound for the decoded size, cut to the real length afterwards. A 56-character key
  // line gives 56 / 4 * 3 + 3 = 45 bytes of room for its 42.
  out.assign(text.size() / 4 * 3 + 3, 0);
  std::size_t length = 0;
  const char* end = nullptr;
  // Because an end pointer is passed, libsodium reports success even when it stops early at a
  // character outside the alphabet. Comparing end with the end of the text is what refuses
  // trailing junk or a second line.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return false;
  }
  out.resize(length);
  return true;
}

/** Splits into lines, dropping one trailing "\r" from each and the empty tail after a final newline. */
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // Blank lines in the middle are kept and counted, so "a\r\n\nb\n" gives "a", "" and "b". The
  // parsers rely on exact line counts, and an extra blank line therefore makes them refuse the
  // text. The returned views point into the caller's text.
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
// A signature file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxText = 16 * 1024;

/** The text itself when it already holds lines, otherwise its base64 decoding. */
bool unwrap(std::string_view text, std::string& storage, std::string_view& plain) {
  // The size limit comes before any decoding, which bounds the memory used. On success plain
  // points into either text or storage, so both must stay alive and unchanged while plain or lines
  // cut from it are in use.
  if (text.size() > kMaxText) return false;
  if (text.starts_with(kUntrusted)) {
    plain = text;
    return true;
  }
  std::vector<std::uint8_t> bytes;
  if (!decode_base64(text, bytes)) return false;
  storage.assign(bytes.begin(), bytes.end());
  plain = storage;
  return true;
}

}  // namespace

std::string key_id_hex(const KeyId& id) {
  std::string hex;
  char buf[3];
  // The id is stored lowest byte first, so it is printed from index 7 down: bytes 01 02 03 04 05
  // 06 07 08 give "0807060504030201".
  for (int i = 7; i >= 0; --i) {
    std::snprintf(buf, sizeof buf, "%02X", id[static_cast<std::size_t>(i)]);
    hex += buf;
  }
  return hex;
}

core::Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  if (!ensure_sodium()) return Error{"The signature library could not start"};
  std::string storage;
  std::string_view plain;
  std::string_view key_line;
  if (text.size() > kMaxText) return Error{"The update public key is not a minisign public key"};
  std::vector<std::uint8_t> record;
  // The bare key line decodes straight to the 42-byte record.
  if (!text.starts_with(kUntrusted) && decode_base64(text, record) && record.size() == 42) {
    // Base64 of the whole two-line key file also decodes without error, but to more than 42 bytes.
    // The length test is what sends that form to the other branch to be unwrapped.
    key_line = text;
  } else {
    if (!unwrap(text, storage, plain)) return Error{"The update public key is not valid base64"};
    const auto lines = lines_of(plain);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) {
      return Error{"The update public key is not a minisign public key"};
    }
    key_line = lines[1];
    if (!decode_base64(key_line, record)) return Error{"The update public key is not valid base64"};
  }
  // The record is 2 bytes of algorithm, 8 of key id and 32 of key, 42 in all. The length must be
  // tested first, since the indexing and the copies below depend on it.
  if (record.size() != 42 || record[0] != 'E' || record[1] != 'd') {
    return Error{"The update public key is not an Ed25519 minisign key"};
  }
  MinisignPublicKey key;
  std::copy(record.begin() + 2, record.begin() + 10, key.key_id.begin());
  std::copy(record.begin() + 10, record.end(), key.key.begin());
  return key;
}

core::Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  if (!ensure_sodium()) return Error{"The signature library could not start"};
  std::string storage;
  std::string_view plain;
  if (!unwrap(text, storage, plain)) return Error{"The update signature is not valid base64"};
  const auto lines = lines_of(plain);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return Error{"The update signature is not a minisign signature"};
  }
  std::vector<std::uint8_t> record, global;
  if (!decode_base64(lines[1], record) || !decode_base64(lines[3], global)) {
    return Error{"The update signature is not valid base64"};
  }
  // Here the record is 2 + 8 + 64 = 74 bytes. Only the second algorithm letter varies, and its
  // case alone decides whether the file or its digest was signed.
  if (record.size() != 74 || global.size() != 64 || record[0] != 'E' || (record[1] != 'd' && record[1] != 'D')) {
    return Error{"The update signature is not an Ed25519 minisign signature"};
  }
  MinisignSignature sig;
  sig.prehashed = record[1] == 'D';
  std::copy(record.begin() + 2, record.begin() + 10, sig.key_id.begin());
  std::copy(record.begin() + 10, record.end(), sig.signature.begin());
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::copy(global.begin(), global.end(), sig.global_signature.begin());
  return sig;
}

core::Result<std::string> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& sig,
                                          std::span<const std::uint8_t> data) {
  if (!ensure_sodium()) return Error{"The signature library could not start"};
  // The id only selects a key and proves nothing by itself. Comparing it first lets a wrong key be
  // reported as such instead of as a damaged package.
  if (sig.key_id != key.key_id) {
    return Error{"The update was signed with key " + key_id_hex(sig.key_id) + ", not with this program's key " +
                 key_id_hex(key.key_id)};
  }
  int status;
  if (sig.prehashed) {
    // BYTES_MAX is 64, the full BLAKE2b-512 length that the prehashed form signs. A shorter digest
    // would be a different hash, not a prefix of this one, and no signature would match.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    status = crypto_sign_verify_detached(sig.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    status = crypto_sign_verify_detached(sig.signature.data(), data.data(), data.size(), key.key.data());
  }
  if (status != 0) return Error{"The update's signature does not match the downloaded package"};
  // The signed message is the 64 signature bytes followed directly by the comment text, without
  // its prefix or line end. Including the signature stops a comment from being moved from one
  // package's signature to another's.
  std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(), key.key.data()) != 0) {
    return Error{"The update signature's trusted comment has been altered"};
  }
  return sig.trusted_comment;
}

core::Result<std::string> verify_minisign(std::string_view public_key_text, std::string_view signature_text,
                                          std::span<const std::uint8_t> data) {
  auto key = parse_minisign_public_key(public_key_text);
  if (!key) return Error{key.error()};
  auto sig = parse_minisign_signature(signature_text);
  if (!sig) return Error{sig.error()};
  return verify_minisign(key.value(), sig.value(), data);
}

}  // namespace brevanto::updater
