#pragma once
// Reading a page call's JSON arguments by camelCase key, with the argument errors the page sees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace brevanto::core {

class ArgReader {
 public:
  ArgReader(std::string command, const nlohmann::ordered_json& args) : command_(std::move(command)), args_(args) {}

  Result<std::string> text(const std::string& key) const;
  Result<bool> boolean(const std::string& key) const;
  Result<std::int32_t> i32(const std::string& key) const;
  Result<std::uint64_t> u64(const std::string& key) const;
  Result<std::optional<std::string>> optional_text(const std::string& key) const;
  Result<std::optional<bool>> optional_boolean(const std::string& key) const;

 private:
  const nlohmann::ordered_json* find(const std::string& key) const;
  Error missing(const std::string& key) const;
  Error invalid(const std::string& key, const std::string& reason) const;

  std::string command_;
  const nlohmann::ordered_json& args_;
};

/** How the JSON reader describes a value in its complaints: `string "x"`, `integer \`-5\``… */
std::string describe_json_value(const nlohmann::ordered_json& value);

}  // namespace brevanto::core
