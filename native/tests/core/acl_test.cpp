/*
 * Checks that opener_url_in_scope admits the http, https, mailto and tel samples, an upper-case
 * scheme included, and refuses other schemes and empty text.
 */
#include <gtest/gtest.h>

#include "core/acl.hpp"

namespace {
using namespace brevanto::core;

TEST(CommandAuthority, OpenerScope) {
  for (const char* url : {"https://example.com", "http://x", "HTTPS://EXAMPLE.COM", "mailto:a@b.c", "tel:+123"}) {
    EXPECT_TRUE(opener_url_in_scope(url)) << url;
  }
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "", "brevanto://localhost/"}) {
    EXPECT_FALSE(opener_url_in_scope(url)) << url;
  }
}

}  // namespace
