/*
 * Exercises signature checking, signature parsing and key id printing with signatures that
 * SigningKey makes on the spot. The accepting test crosses signature modes with text forms; the
 * refusing test breaks one thing per case and looks for a fragment of the error, which shows that
 * the intended check refused it. Key pairs are new on each run, so results are compared with the
 * key object and not with stored text.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "signing_key.hpp"
#include "updater/minisign.hpp"

namespace {
using namespace brevanto::updater;
using brevanto::test::SigningKey;

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Minisign, VerifiesPrehashedAndLegacySignaturesInEveryAcceptedForm) {
  const SigningKey key;
  const auto data = bytes("the package bytes\n\x00\x01\xff");
  for (bool prehashed : {true, false}) {
    SCOPED_TRACE(prehashed ? "ED" : "Ed");
    const std::string file = key.sign(data, "timestamp:1\tversion:1.3.0", prehashed);
    for (const auto& [form, sig] : {std::pair{"file", file}, std::pair{"base64 of the file", SigningKey::base64(file)}}) {
      SCOPED_TRACE(form);
      // Two modes, two signature forms and three key forms make twelve combinations, and each must
      // return the trusted comment.
      for (const auto& pub : {key.public_key_file(), key.public_key_setting(), key.public_key_line()}) {
        auto result = verify_minisign(pub, sig, data);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), "timestamp:1\tversion:1.3.0");
      }
    }
  }
}

TEST(Minisign, RefusesWhatDoesNotVerify) {
  const SigningKey key, other;
  const auto data = bytes("the package bytes");
  const std::string good = key.sign(data, "version:1.3.0");

  auto tampered_data = data;
  // Index 3 is the space after "the": 0x20 becomes 0x21, so the length stays the same and only the
  // content differs.
  tampered_data[3] ^= 0x01;
  // The trusted comment altered after signing: the file signature still holds, the global one not.
  std::string altered_comment = good;
  // Both texts are 13 characters long, and the base64 lines stay untouched.
  altered_comment.replace(altered_comment.find("version:1.3.0"), 13, "version:9.9.9");
  // Same key id as ours but another key's signature: caught by the signature, not the id.
  const SigningKey impostor(key.key_id());

  // The three-line case starts its search at size - 2 to step over the final newline, so the cut
  // falls just before the global signature line.
  struct Case {
    const char* name;
    std::string pub, sig;
    std::vector<std::uint8_t> data;
    const char* error;
  } cases[] = {
      {"a flipped byte in the package", key.public_key_setting(), good, tampered_data, "does not match"},
      {"another key's signature", key.public_key_setting(), other.sign(data, "version:1.3.0"), data, "signed with key"},
      {"same key id, other key", key.public_key_setting(), impostor.sign(data, "version:1.3.0"), data, "does not match"},
      {"trusted comment altered", key.public_key_setting(), altered_comment, data, "trusted comment"},
      {"signature not base64", key.public_key_setting(), "not*base64!", data, "not valid base64"},
      {"three lines", key.public_key_setting(), good.substr(0, good.rfind('\n', good.size() - 2)), data, "not a minisign"},
      {"public key garbage", "AAAA", good, data, "not"},
      {"empty package signed otherwise", key.public_key_setting(), good, {}, "does not match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = verify_minisign(c.pub, c.sig, c.data);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
  }
}

TEST(Minisign, KeyIdsPrintAsMinisignDoes) {
  // The id prints with its last byte first: 0x00 leads and keeps both digits, and 0x95 ends the
  // text.
  const KeyId id{0x95, 0xD3, 0x9C, 0x3F, 0x03, 0x2B, 0x96, 0x00};
  EXPECT_EQ(key_id_hex(id), "00962B033F9CD395");
}

TEST(Minisign, ParsesTheSignatureFieldsAndCrLfLines) {
  const SigningKey key;
  std::string file = key.sign(bytes("x"), "hello world", true);
  std::string crlf;
  // A parser that split on the line feed alone would leave a carriage return at the end of "hello
  // world" and fail the last check.
  for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto sig = parse_minisign_signature(crlf);
  ASSERT_TRUE(sig.ok()) << sig.error();
  EXPECT_TRUE(sig.value().prehashed);
  EXPECT_EQ(sig.value().key_id, key.key_id());
  EXPECT_EQ(sig.value().trusted_comment, "hello world");
}

}  // namespace
