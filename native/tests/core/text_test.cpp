/*
 * Checks the text helpers on bytes that may not be valid UTF-8: lossy conversion, percent decoding
 * and quoting for messages. Bad input is replaced or kept as text, never refused.
 */
#include <gtest/gtest.h>

#include "core/text.hpp"

namespace {
using namespace brevanto::core;

TEST(Text, Utf8LossyReplacesEachBadByte) {
  EXPECT_EQ(utf8_lossy("plain"), "plain");
  EXPECT_EQ(utf8_lossy("caf\xC3\xA9 \xE4\xB8\xAD"), "caf\xC3\xA9 \xE4\xB8\xAD");
  // The literal is split because a hex escape would otherwise take in the following "b".
  EXPECT_EQ(utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8_lossy("\xC3"), "\xEF\xBF\xBD");                       // truncated
  EXPECT_EQ(utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");       // overlong
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  // The explicit length keeps the embedded zero byte.
  EXPECT_EQ(utf8_lossy(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Text, PercentDecoding) {
  EXPECT_EQ(percent_decode_lossy("/a%20b"), "/a b");
  EXPECT_EQ(percent_decode_lossy("/%E4%B8%AD"), "/\xE4\xB8\xAD");
  EXPECT_EQ(percent_decode_lossy("/%e4%b8%ad"), "/\xE4\xB8\xAD");
  // Incomplete or non-hex escapes stay as they are.
  EXPECT_EQ(percent_decode_lossy("/%zz%2"), "/%zz%2");
  EXPECT_EQ(percent_decode_lossy("/%FF"), "/\xEF\xBF\xBD");
  EXPECT_EQ(percent_decode_lossy("%"), "%");
}

TEST(Text, DebugQuote) {
  EXPECT_EQ(debug_quote("plain"), "\"plain\"");
  EXPECT_EQ(debug_quote("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
  EXPECT_EQ(debug_quote("a\nb\tc\r"), "\"a\\nb\\tc\\r\"");
  EXPECT_EQ(debug_quote("\x1b"), "\"\\u{1b}\"");
  EXPECT_EQ(debug_quote("it's 中文"), "\"it's 中文\"");
}

}  // namespace
