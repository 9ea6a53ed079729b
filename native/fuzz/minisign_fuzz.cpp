// Update signatures and keys from anywhere: parsing and verification never crash, and nothing but
// the real signature, key and package verifies. The fuzzer edits a genuine (key, signature,
// package) triple made at start-up, so it works next to valid input rather than far from it; a
// forged Ed25519 signature being out of reach, any edit that still verifies must leave what was
// signed unchanged.
#include <fuzzer/FuzzedDataProvider.h>
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "updater/minisign.hpp"

namespace {
using namespace brevanto::updater;

std::string base64(const std::vector<std::uint8_t>& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

struct Genuine {
  std::string key_text, signature_text;
  std::vector<std::uint8_t> package;
  MinisignPublicKey key;
  MinisignSignature signature;
};

const Genuine& genuine() {
  static const Genuine g = [] {
    if (sodium_init() < 0) std::abort();
    Genuine out;
    std::uint8_t seed[crypto_sign_SEEDBYTES] = {7};
    std::uint8_t pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, seed);
    const std::vector<std::uint8_t> key_id{1, 2, 3, 4, 5, 6, 7, 8};
    out.package.assign({0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 'p', 'a', 'c', 'k', 'a', 'g', 'e'});

    std::vector<std::uint8_t> key_record{'E', 'd'};
    key_record.insert(key_record.end(), key_id.begin(), key_id.end());
    key_record.insert(key_record.end(), pk, pk + sizeof pk);
    out.key_text = "untrusted comment: minisign public key 0807060504030201\n" + base64(key_record) + "\n";

    // Prehashed, as minisign signs by default: the signature covers BLAKE2b-512 of the package.
    std::uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, out.package.data(), out.package.size(), nullptr, 0);
    std::uint8_t sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk);
    const std::string comment = "timestamp:1760000000\tfile:brevanto\tversion:1.3.0";
    std::vector<std::uint8_t> global_input(sig, sig + sizeof sig);
    global_input.insert(global_input.end(), comment.begin(), comment.end());
    std::vector<std::uint8_t> global(crypto_sign_BYTES);
    crypto_sign_detached(global.data(), nullptr, global_input.data(), global_input.size(), sk);
    std::vector<std::uint8_t> sig_record{'E', 'D'};
    sig_record.insert(sig_record.end(), key_id.begin(), key_id.end());
    sig_record.insert(sig_record.end(), sig, sig + sizeof sig);
    out.signature_text = "untrusted comment: signature from minisign secret key\n" + base64(sig_record) +
                         "\ntrusted comment: " + comment + "\n" + base64(global) + "\n";

    auto key = parse_minisign_public_key(out.key_text);
    auto signature = parse_minisign_signature(out.signature_text);
    if (!key || !signature || !verify_minisign(key.value(), signature.value(), out.package)) std::abort();
    out.key = key.value();
    out.signature = signature.value();
    return out;
  }();
  return g;
}

bool same(const MinisignSignature& a, const MinisignSignature& b) {
  return a.prehashed == b.prehashed && a.key_id == b.key_id && a.signature == b.signature &&
         a.trusted_comment == b.trusted_comment && a.global_signature == b.global_signature;
}

// Replaces, inserts or erases bytes at positions the input picks.
template <typename Bytes>
void edit(Bytes& target, FuzzedDataProvider& in) {
  while (in.remaining_bytes() >= 4) {
    const int kind = in.ConsumeIntegralInRange<int>(0, 2);
    const auto at = in.ConsumeIntegral<std::uint16_t>() % (target.size() + 1);
    const auto value = in.ConsumeIntegral<std::uint8_t>();
    if (kind == 0 && at < target.size()) {
      target[at] = static_cast<typename Bytes::value_type>(value);
    } else if (kind == 1) {
      target.insert(target.begin() + at, static_cast<typename Bytes::value_type>(value));
    } else if (at < target.size()) {
      target.erase(target.begin() + at);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Genuine& g = genuine();
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: {  // three texts from nowhere
      const std::string key = in.ConsumeRandomLengthString(512);
      const std::string signature = in.ConsumeRandomLengthString(1024);
      const auto package = in.ConsumeRemainingBytes<std::uint8_t>();
      (void)verify_minisign(key, signature, package);
      break;
    }
    case 1: {  // an edited signature
      std::string text = g.signature_text;
      edit(text, in);
      auto parsed = parse_minisign_signature(text);
      if (verify_minisign(g.key_text, text, g.package) && (!parsed || !same(parsed.value(), g.signature))) std::abort();
      break;
    }
    case 2: {  // an edited key
      std::string text = g.key_text;
      edit(text, in);
      auto parsed = parse_minisign_public_key(text);
      if (verify_minisign(text, g.signature_text, g.package) &&
          (!parsed || parsed.value().key != g.key.key || parsed.value().key_id != g.key.key_id)) {
        std::abort();
      }
      break;
    }
    default: {  // an edited package
      std::vector<std::uint8_t> package = g.package;
      edit(package, in);
      if (verify_minisign(g.key_text, g.signature_text, package) && package != g.package) std::abort();
      break;
    }
  }
  return 0;
}
