#pragma once
// The portable rules of the self-update channel: versions, the release manifest, which addresses the
// updater may fetch, and what a signed package must say about itself. Any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace brevanto::updater {

/** major.minor.patch with an optional pre-release tag; compared as numbers, a pre-release first. */
struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre;  // "" for a release
  std::string to_string() const;
};

/** "1.2.10", "v1.3.0", "2.0.0-beta.1"; build metadata after "+" is ignored. */
std::optional<Version> parse_version(std::string_view text);
/** Negative, zero or positive as a is older than, equal to or newer than b (semantic-version order). */
int compare_versions(const Version& a, const Version& b);

/** The target this build looks up in a manifest's "platforms". */
inline constexpr std::string_view kTarget = "linux-x86_64";

struct Release {
  Version version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
};

/** Reads a release manifest's JSON text; the error texts are the ones the page is shown. */
core::Result<Release> parse_manifest(std::string_view json_text, std::string_view target = kTarget);

/**
 * The manifest address must be https; plain http is admitted only for a loopback host (a build
 * pointed at a service on this machine).
 */
core::VoidResult check_endpoint(std::string_view endpoint);
/** A package address must use the endpoint's scheme, host and port. */
core::VoidResult check_package_url(std::string_view endpoint, std::string_view package_url);

/** The largest package the updater downloads (the program is a few tens of megabytes). */
inline constexpr std::uint64_t kMaxPackageBytes = 256ull * 1024 * 1024;

/**
 * The signed package names its version in the trusted comment ("version:1.3.0"): the manifest itself
 * is not signed, so this keeps an older signed package from being offered as a newer one. The
 * version must equal the manifest's and be newer than the running one.
 */
core::VoidResult check_signed_version(std::string_view trusted_comment, const Version& offered, const Version& running);

/**
 * The package format: the Linux executable itself (an ELF file for x86-64), signed as it is.
 * Checked after the signature, before the file is put in place.
 */
core::VoidResult check_package_format(std::string_view head);

}  // namespace brevanto::updater
