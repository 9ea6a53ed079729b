/*
 * Pins the content security policy source by source. Build settings supply the service and static
 * addresses, origin_of and websocket_origin reduce them to what a policy may name, and production
 * or development places them in the directives. with_script_hashes then derives a policy with
 * hashes added, and to_header writes it as one line. Source order is compared as well, so moving
 * an entry fails a test even where a browser would see no difference.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "core/csp.hpp"

namespace {
using namespace brevanto::core;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

BuildSettings remote() {
  BuildSettings s;
  s.api_base_url = "https://api.example.com";
  s.static_base_url = "https://static.example.com/files";
  return s;
}

TEST(ContentSecurityPolicy, ProductionHasTwelveDirectivesFromTheBuildSettings) {
  const auto p = ContentSecurityPolicy::production(remote());
  EXPECT_EQ(p.directives().size(), 12u);
  EXPECT_THAT(*p.sources("default-src"), ElementsAre("'self'"));
  EXPECT_THAT(*p.sources("script-src"), ElementsAre("'self'", "blob:"));
  EXPECT_THAT(*p.sources("style-src"), ElementsAre("'self'", "'unsafe-inline'"));
  EXPECT_THAT(*p.sources("font-src"), ElementsAre("'self'", "data:"));
  EXPECT_THAT(*p.sources("img-src"),
              ElementsAre("'self'", "data:", "blob:", "https://static.example.com", "https://api.example.com",
                          "https://*.r2.cloudflarestorage.com"));
  EXPECT_THAT(*p.sources("media-src"), ElementsAre("'self'", "blob:", "mediastream:", "https://static.example.com"));
  // The API origin appears twice, once for requests and once as wss for sockets. The static origin
  // gets no socket entry.
  EXPECT_THAT(*p.sources("connect-src"),
              ElementsAreArray({"'self'", "ipc:", "http://ipc.localhost", "https://api.example.com", "wss://api.example.com",
                                "https://static.example.com", "wss://api.elevenlabs.io", "https://challenges.cloudflare.com",
                                "wss://*.stt.speech.microsoft.com", "https://*.stt.speech.microsoft.com",
                                "https://*.r2.cloudflarestorage.com"}));
  EXPECT_THAT(*p.sources("frame-src"),
              ElementsAre("https://challenges.cloudflare.com", "https://api.example.com", "https://player.vimeo.com"));
  EXPECT_THAT(*p.sources("worker-src"), ElementsAre("'self'", "blob:", "data:"));
  EXPECT_THAT(*p.sources("object-src"), ElementsAre("'none'"));
  EXPECT_THAT(*p.sources("base-uri"), ElementsAre("'self'"));
  EXPECT_THAT(*p.sources("form-action"), ElementsAre("'self'"));
}

TEST(ContentSecurityPolicy, LocalServiceIsAdmittedWithItsOwnScheme) {
  BuildSettings s;
  s.api_base_url = "http://127.0.0.1:8002";
  s.static_base_url = "http://127.0.0.1:8002/static";
  const auto p = ContentSecurityPolicy::production(s);
  const auto& connect = *p.sources("connect-src");
  EXPECT_THAT(connect, ::testing::Contains("http://127.0.0.1:8002"));
  EXPECT_THAT(connect, ::testing::Contains("ws://127.0.0.1:8002"));
  // Both base addresses have the same origin here, so adding each without a check for duplicates
  // would list it twice.
  EXPECT_EQ(std::count(connect.begin(), connect.end(), "http://127.0.0.1:8002"), 1);
  // Screenshots uploaded to the service are shown from its address, once.
  const auto& img = *p.sources("img-src");
  EXPECT_EQ(std::count(img.begin(), img.end(), "http://127.0.0.1:8002"), 1);
}

TEST(ContentSecurityPolicy, DevelopmentAddsLocalServersBeforeObjectStorage) {
  const auto p = ContentSecurityPolicy::development(remote());
  const auto& connect = *p.sources("connect-src");
  // Taking the last six entries checks where the local servers go: after the speech service and
  // before object storage, which stays last.
  const std::vector<std::string> tail(connect.end() - 6, connect.end());
  EXPECT_THAT(tail, ElementsAre("https://*.stt.speech.microsoft.com", "http://127.0.0.1:8002", "ws://127.0.0.1:8002",
                                "http://localhost:5173", "ws://localhost:5173", "https://*.r2.cloudflarestorage.com"));
  EXPECT_EQ(p.sources("frame-src")->back(), "http://127.0.0.1:8002");
}

TEST(ContentSecurityPolicy, HashesFollowSelfAndTheHeaderJoinsDirectives) {
  const auto p = ContentSecurityPolicy::production(remote()).with_script_hashes({"'sha256-AAA='", "'sha256-BBB='"});
  EXPECT_THAT(*p.sources("script-src"), ElementsAre("'self'", "blob:", "'sha256-AAA='", "'sha256-BBB='"));
  const std::string header = p.to_header();
  // The trailing "; " in the searched text shows that another directive follows. The next two
  // checks rule out an empty directive and a space left at the end.
  EXPECT_NE(header.find("script-src 'self' blob: 'sha256-AAA=' 'sha256-BBB='; "), std::string::npos);
  EXPECT_EQ(header.find(";;"), std::string::npos);
  EXPECT_NE(header.back(), ' ');
  // The unchanged original keeps no hashes.
  EXPECT_THAT(*ContentSecurityPolicy::production(remote()).sources("script-src"), ElementsAre("'self'", "blob:"));
}

// The origin is scheme, host and any port; path and query are cut off. Text without a scheme, or
// with no host after it, gives an empty string. The socket form keeps host and port and maps https
// to wss and http to ws.
TEST(BuildSettings, OriginsOfBaseAddresses) {
  EXPECT_EQ(origin_of("https://api.example.com/v1?x"), "https://api.example.com");
  EXPECT_EQ(origin_of("http://127.0.0.1:8002"), "http://127.0.0.1:8002");
  EXPECT_EQ(origin_of("not a url"), "");
  EXPECT_EQ(origin_of("https://"), "");
  EXPECT_EQ(websocket_origin("https://a.b"), "wss://a.b");
  EXPECT_EQ(websocket_origin("http://a.b:1"), "ws://a.b:1");
}

}  // namespace
