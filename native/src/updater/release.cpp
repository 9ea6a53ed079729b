/*
 * Decides, from text and bytes alone, whether an offered update may be fetched and installed. A
 * manifest becomes a Release, whose version is compared with others by precedence, while addresses
 * are split into scheme, host and port so that they can be compared piece by piece. The endpoint
 * rule applies before the manifest is fetched and the package address rule before the package is.
 * The signed version and format checks need the downloaded package, and the first of them expects
 * a comment whose signature has already been verified. Nothing here keeps state between calls.
 */
#include "updater/release.hpp"

#include <charconv>

namespace brevanto::updater {
namespace {

using core::Error;
using Json = nlohmann::json;

bool parse_number(std::string_view text, std::uint64_t& out) {
  // Nineteen digits always fit in 64 bits, as the maximum has twenty, so the conversion cannot
  // overflow. Signs and spaces are refused by from_chars, and "12a" fails because the parse stops
  // before the end.
  if (text.empty() || text.size() > 19) return false;
  if (text.size() > 1 && text[0] == '0') return false;  // no leading zeros, as semantic versions say
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Expects a lower-case host with IPv6 brackets kept, which is the form split_url produces.
bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 as a dotted IPv4 literal; "127.0.0.1.example" is a name, not a loopback address.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  for (std::size_t i = 0; i <= host.size(); ++parts) {
    const auto dot = std::min(host.find('.', i), host.size());
    std::uint64_t n = 0;
    if (!parse_number(host.substr(i, dot - i), n) && host.substr(i, dot - i) != "0") return false;
    if (n > 255) return false;
    i = dot + 1;
  }
  return parts == 4;
}

struct UrlParts {
  std::string scheme, host, port;
};

/** scheme://host[:port]/... with no user information; nullopt for anything else. */
std::optional<UrlParts> split_url(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  UrlParts parts;
  parts.scheme = std::string(url.substr(0, sep));
  for (auto& c : parts.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest = url.substr(sep + 3);
  const auto end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  for (char c : authority) {
    // Some URL parsers treat a backslash as a slash and drop control characters, so they could
    // find another host in the same text. The cast keeps bytes above 127 from counting as negative
    // and being taken for control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == '\\') return std::nullopt;
  }
  std::string_view host = authority, port;
  // The colons inside a bracketed IPv6 address must not be taken for the port separator:
  // "[::1]:8080" gives host "[::1]" and port "8080".
  if (authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  parts.host = std::string(host);
  for (auto& c : parts.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  parts.port = std::string(port);
  if (parts.port.empty()) parts.port = parts.scheme == "https" ? "443" : parts.scheme == "http" ? "80" : "";
  return parts;
}

}  // namespace

std::string Version::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) s += "-" + pre;
  return s;
}

std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // The order of the cuts matters. Build metadata goes first because it may contain a dash, as in
  // "1.2.3+a-b", and the pre-release goes before the dots are searched because it may contain
  // dots, as in "2.0.0-beta.1".
  if (const auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  Version v;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
    if (v.pre.empty()) return std::nullopt;
    for (char c : v.pre) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
    }
  }
  const auto d1 = text.find('.');
  const auto d2 = d1 == std::string_view::npos ? d1 : text.find('.', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  if (!parse_number(text.substr(0, d1), v.major) || !parse_number(text.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
      !parse_number(text.substr(d2 + 1), v.patch)) {
    return std::nullopt;
  }
  return v;
}

int compare_versions(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.pre == b.pre) return 0;
  // With equal numbers, a release ranks above its own pre-releases: 2.0.0 is newer than
  // 2.0.0-beta.1.
  if (a.pre.empty()) return 1;
  if (b.pre.empty()) return -1;
  // Dot-separated identifiers: numeric ones compare as numbers and sort before alphanumeric ones.
  std::string_view x = a.pre, y = b.pre;
  while (true) {
    // When all shared identifiers are equal, the tag that runs out first is the older: "beta"
    // comes before "beta.1".
    if (x.empty() || y.empty()) return x.empty() == y.empty() ? 0 : (x.empty() ? -1 : 1);
    const auto xe = x.find('.'), ye = y.find('.');
    const std::string_view xi = x.substr(0, xe), yi = y.substr(0, ye);
    std::uint64_t xn = 0, yn = 0;
    const bool xnum = parse_number(xi, xn), ynum = parse_number(yi, yn);
    // Comparing as numbers puts "beta.2" before "beta.10", which a text comparison would reverse.
    // Equal identifiers fall through to the next pair.
    if (xnum && ynum) {
      if (xn != yn) return xn < yn ? -1 : 1;
    } else if (xnum != ynum) {
      return xnum ? -1 : 1;
    } else if (xi != yi) {
      return xi < yi ? -1 : 1;
    }
    x = xe == std::string_view::npos ? std::string_view{} : x.substr(xe + 1);
    y = ye == std::string_view::npos ? std::string_view{} : y.substr(ye + 1);
  }
}

core::Result<Release> parse_manifest(std::string_view json_text, std::string_view target) {
  // The last argument turns exceptions off, so malformed JSON gives a discarded value that the
  // next check refuses.
  const Json doc = Json::parse(json_text.begin(), json_text.end(), nullptr, false);
  const std::string invalid = "Could not fetch a valid release JSON from the remote";
  if (doc.is_discarded() || !doc.is_object()) return Error{invalid};
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_string()) return Error{invalid};
  auto parsed = parse_version(version->get<std::string>());
  if (!parsed) return Error{invalid};
  Release release;
  release.version = *parsed;
  // Notes and date are only for display. When missing or not text they stay empty instead of
  // failing the manifest, unlike the version, address and signature.
  if (auto it = doc.find("notes"); it != doc.end() && it->is_string()) release.notes = it->get<std::string>();
  if (auto it = doc.find("pub_date"); it != doc.end() && it->is_string()) release.pub_date = it->get<std::string>();
  const auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return Error{invalid};
  const auto entry = platforms->find(std::string(target));
  if (entry == platforms->end()) {
    // A manifest without this target is well formed but has nothing for this build, so it gets its
    // own message.
    return Error{"the platform `" + std::string(target) + "` was not found on the response `platforms` object"};
  }
  if (!entry->is_object()) return Error{invalid};
  const auto url = entry->find("url");
  if (url == entry->end() || !url->is_string()) return Error{"the `url` field was not set on the updater response"};
  const auto signature = entry->find("signature");
  if (signature == entry->end() || !signature->is_string()) {
    return Error{"the `signature` field was not set on the updater response"};
  }
  release.url = url->get<std::string>();
  release.signature = signature->get<std::string>();
  return release;
}

core::VoidResult check_endpoint(std::string_view endpoint) {
  const auto parts = split_url(endpoint);
  if (parts && (parts->scheme == "https" || (parts->scheme == "http" && is_loopback_host(parts->host)))) {
    return core::ok();
  }
  return Error{"The configured updater endpoint must use a secure protocol like `https`."};
}

core::VoidResult check_package_url(std::string_view endpoint, std::string_view package_url) {
  const auto from = split_url(endpoint);
  const auto to = split_url(package_url);
  // An address that cannot be split is refused as well. The path may differ freely; scheme, host
  // and port may not.
  if (!from || !to || to->scheme != from->scheme || to->host != from->host || to->port != from->port) {
    return Error{"The update package is not on the update host: " + std::string(package_url)};
  }
  return core::ok();
}

core::VoidResult check_signed_version(std::string_view comment, const Version& offered, const Version& running) {
  // Fields are separated by tabs or spaces: "timestamp:1700000000\tfile:brevanto-1.3.0\tversion:1.3.0".
  std::optional<Version> named;
  std::size_t i = 0;
  while (i < comment.size()) {
    const auto end = comment.find_first_of(" \t", i);
    const std::string_view field = comment.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    // The last version field wins, and one that does not parse clears an earlier good one, so the
    // comment is then refused as naming no version. The 8 is the length of "version:".
    if (field.starts_with("version:")) named = parse_version(field.substr(8));
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  if (!named) return Error{"The update's signature does not name its version"};
  if (compare_versions(*named, offered) != 0) {
    return Error{"The update package is signed as version " + named->to_string() + ", not " + offered.to_string()};
  }
  // Equality is refused too, so the running version cannot be installed again. With 1.3.0 running,
  // a package signed as 1.3.0 or 1.2.9 stops here even when the manifest names the same number.
  if (compare_versions(*named, running) <= 0) {
    return Error{"The update package's version " + named->to_string() + " is not newer than the running version " +
                 running.to_string()};
  }
  return core::ok();
}

// The length test comes first because bytes up to offset 19 are read; empty or short input is
// simply refused. The magic is written as two literals because E is a hexadecimal digit and would
// otherwise be read as part of the \x7f escape.
core::VoidResult check_package_format(std::string_view head) {
  // ELF magic, 64-bit, little-endian, x86-64 machine (e_machine = 62 at offset 18).
  if (head.size() < 20 || head.substr(0, 4) != "\x7f" "ELF" || head[4] != 2 || head[5] != 1 ||
      static_cast<unsigned char>(head[18]) != 62 || head[19] != 0) {
    return Error{"The update package is not a program for this computer"};
  }
  return core::ok();
}

}  // namespace brevanto::updater
