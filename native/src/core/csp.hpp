#pragma once
// The content security policy sent with every HTML file of the local origin.
#include <string>
#include <utility>
#include <vector>

#include "core/build_settings.hpp"

namespace brevanto::core {

class ContentSecurityPolicy {
 public:
  using Directive = std::pair<std::string, std::vector<std::string>>;

  static ContentSecurityPolicy production(const BuildSettings& settings);
  static ContentSecurityPolicy development(const BuildSettings& settings);

  const std::vector<std::string>* sources(const std::string& directive) const;
  /** A copy whose script-src also admits these quoted hashes (after 'self', in the order given). */
  ContentSecurityPolicy with_script_hashes(const std::vector<std::string>& hashes) const;
  /** "name sources…; name sources…" as sent in the Content-Security-Policy header. */
  std::string to_header() const;

  const std::vector<Directive>& directives() const { return directives_; }

 private:
  std::vector<std::string>& directive(const std::string& name);
  std::vector<Directive> directives_;
};

}  // namespace brevanto::core
