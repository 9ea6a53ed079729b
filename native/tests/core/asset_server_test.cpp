/*
 * Follows a request from address to response. local_request_path takes the path out of a whole
 * address or gives nothing for a foreign one, resolve_asset turns a path into a stored file, and
 * serve_asset answers with key, body, content type and, for HTML, a policy header. Most tests run
 * on a small fixture table; the last one compares the real embedded front end with the files on
 * disk. The policy is built once and shared by the tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core/asset_server.hpp"
#include "core/build_settings.hpp"

namespace brevanto::core {
// Declared by hand, so it has to sit in brevanto::core, outside the unnamed namespace, for the
// linker to match it with its definition. A change to its signature must be repeated here.
const EmbeddedAssetTable& fixture_assets();
}

namespace {
using namespace brevanto::core;

// Binary mode keeps line endings untouched on every platform, which the byte-for-byte comparison
// needs. A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

const ContentSecurityPolicy& policy() {
  static const ContentSecurityPolicy p = ContentSecurityPolicy::production(build_settings());
  return p;
}

TEST(AssetLookup, FindsEveryStoredKeyAndNothingElse) {
  const auto& table = fixture_assets();
  // Without this guard an empty table would pass the loop below with nothing checked.
  ASSERT_GT(table.files.size(), 3u);
  for (const auto& file : table.files) {
    const EmbeddedAsset* found = table.find(file.path());
    ASSERT_NE(found, nullptr) << file.path();
    EXPECT_EQ(found->path(), file.path());
  }
  // The raw lookup is exact: letter case counts and there is no fallback. Falling back to the
  // front page belongs to resolve_asset.
  EXPECT_EQ(table.find("/missing.js"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
  EXPECT_EQ(table.find("/INDEX.HTML"), nullptr);
}

TEST(AssetLookup, ResolvesRequestPathsInOrder) {
  const auto& table = fixture_assets();
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/home", "/index.html"},                 // a client-side route
      {"/interview/42?x=1#top", "/index.html"},
      {"/about", "/about.html"},                // path + ".html"
      {"/docs", "/docs/index.html"},            // path + "/index.html"
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/%61pp.js", "/assets/app.js"},   // escapes for ordinary characters
      {"/assets/app.js?v=3", "/assets/app.js"},
      {"/assets/r%C3%A9sum%C3%A9%20notes.txt", "/assets/résumé notes.txt"},
      {"/assets/r%E9sum%E9%20notes.txt", "/index.html"},  // invalid UTF-8 becomes U+FFFD: no such file
      {"/assets/%zz", "/index.html"},
  };
  // "/about" names no file, but "/about.html" exists and is served. "/home" matches neither as it
  // stands nor with ".html" or "/index.html" added, so the front page answers and the client-side
  // router takes over.
  for (const auto& c : cases) {
    const EmbeddedAsset* asset = resolve_asset(table, c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path(), c.served) << c.request;
  }
}

TEST(AssetLookup, ServesWholeAddressesLeniently) {
  // The scheme handler gets the whole address; a stray "%" must not stop it reaching the lookup.
  const auto& table = fixture_assets();
  struct Case {
    const char* address;
    const char* served;  // null: not ours, answered with an error
  } cases[] = {
      {"brevanto://localhost/", "/index.html"},
      {"brevanto://localhost", "/index.html"},
      {"brevanto://localhost?x=1", "/index.html"},
      {"brevanto://localhost/me?q=100%", "/index.html"},
      {"brevanto://localhost/100%", "/index.html"},
      {"brevanto://localhost/#50%", "/index.html"},
      {"brevanto://localhost/%", "/index.html"},
      {"brevanto://localhost/about%?a=%zz#%", "/index.html"},
      {"brevanto://localhost/about?q=50%", "/about.html"},
      {"brevanto://localhost/docs#%%", "/docs/index.html"},
      {"brevanto://localhost/assets/app.js?v=1%", "/assets/app.js"},
      {"brevanto://localhost/assets/r%C3%A9sum%C3%A9%20notes.txt", "/assets/résumé notes.txt"},
      {"brevanto://localhost:9/assets/app.js", "/assets/app.js"},
      {"brevanto://user@localhost/about", "/about.html"},
      {"brevanto://example.com/", nullptr},
      {"brevanto://localhost@example.com/", nullptr},
      {"brevanto://localhost.example/", nullptr},
      {"brevanto:///index.html", nullptr},
      {"brevanto:localhost/index.html", nullptr},
      {"https://localhost/", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto path = local_request_path(c.address);
    if (!c.served) {
      EXPECT_FALSE(path);
      continue;
    }
    ASSERT_TRUE(path);
    auto response = serve_asset(table, *path, policy());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->key, c.served);
  }
}

TEST(AssetServer, HtmlCarriesThePolicyWithThePageScriptHashes) {
  const auto& table = fixture_assets();
  for (const char* path : {"/", "/home", "/index.html"}) {
    auto response = serve_asset(table, path, policy());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->content_type, "text/html; charset=utf-8");
    ASSERT_TRUE(response->content_security_policy) << path;
    // One hash for the inline script, one for the empty body of the module script.
    const std::regex script_src("script-src 'self' blob: 'sha256-[A-Za-z0-9+/=]{44}' 'sha256-47DEQpj8HBSa\\+/TImW\\+5JCeuQeRkm5NMpJWZG3hSuFU='(;|$)");
    EXPECT_TRUE(std::regex_search(*response->content_security_policy, script_src)) << *response->content_security_policy;
  }
  auto docs = serve_asset(table, "/docs", policy());
  ASSERT_TRUE(docs);
  EXPECT_TRUE(docs->content_security_policy);  // every HTML file, even one without scripts

  // Scripts get no policy header.
  auto script = serve_asset(table, "/assets/app.js", policy());
  ASSERT_TRUE(script);
  EXPECT_FALSE(script->content_security_policy);
  EXPECT_EQ(script->content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(script->body, "export const answer = 42;\n");
}

TEST(AssetServer, ContentTypeFromExtensionThenData) {
  struct Case {
    const char* key;
    std::string data;
    const char* type;
  } cases[] = {
      {"/a.css", "", "text/css; charset=utf-8"},
      {"/a.WOFF2", "", "font/woff2"},
      {"/a.svg", "", "image/svg+xml"},
      {"/a.mp3", "", "audio/mpeg"},
      {"/assets/blob", std::string("\x89PNG\r\n\x1a\n", 8), "image/png"},
      {"/noext", "\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"/noext", "  <!DOCTYPE html><p>", "text/html; charset=utf-8"},
      {"/dir.v2/noext", "plain bytes", "application/octet-stream"},
  };
  // A known extension wins even with empty data, and its letter case is ignored. Without one the
  // leading bytes decide, blanks before the doctype being skipped. The dot in "/dir.v2/noext"
  // belongs to a directory, so it starts no extension.
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.key, c.data), c.type) << c.key;
}

// The real front end: the main module comes back byte for byte as the build wrote it. The page
// names it in a module script, or, when the page starts it from its inline script, in that
// script's data-entry.
TEST(EmbeddedFrontEnd, MainModuleIsByteExact) {
  // The macro comes from the build and must name the directory the embedded assets were made from,
  // or the comparisons below fail.
  const std::string dist = BREVANTO_WEB_DIST;
  const std::string index = read_file(dist + "/index.html");
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(index, m, std::regex(R"re((?:<script type="module"[^>]*src|data-entry)="([^"]+)")re")));
  // The one capture group holds the address whichever of the two attributes matched. It must begin
  // with a slash, since it serves both as lookup key and as the tail appended to the directory.
  const std::string module_path = m[1];
  auto response = serve_asset(embedded_assets(), module_path, policy());
  ASSERT_TRUE(response);
  EXPECT_EQ(response->key, module_path);
  EXPECT_EQ(response->body, read_file(dist + module_path));
  auto page = serve_asset(embedded_assets(), "/", policy());
  ASSERT_TRUE(page);
  // The page itself is unchanged too: script hashes travel in the header and are never written
  // into the HTML.
  EXPECT_EQ(page->body, index);
}

}  // namespace
