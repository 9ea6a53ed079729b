#include "core/command_args.hpp"

#include <limits>

namespace brevanto::core {

std::string describe_json_value(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::ordered_json::value_t::null: return "null";
    case nlohmann::ordered_json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::ordered_json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case nlohmann::ordered_json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case nlohmann::ordered_json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::ordered_json::value_t::string: return "string " + v.dump();
    case nlohmann::ordered_json::value_t::array: return "sequence";
    case nlohmann::ordered_json::value_t::object: return "map";
    default: return "value";
  }
}

const nlohmann::ordered_json* ArgReader::find(const std::string& key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

Error ArgReader::missing(const std::string& key) const {
  return invalid(key, "command " + command_ + " missing required key " + key);
}

Error ArgReader::invalid(const std::string& key, const std::string& reason) const {
  return Error{"invalid args `" + key + "` for command `" + command_ + "`: " + reason};
}

Result<std::string> ArgReader::text(const std::string& key) const {
  const auto* v = find(key);
  if (!v) return missing(key);
  if (!v->is_string()) return invalid(key, "invalid type: " + describe_json_value(*v) + ", expected a string");
  return v->get<std::string>();
}

Result<bool> ArgReader::boolean(const std::string& key) const {
  const auto* v = find(key);
  if (!v) return missing(key);
  if (!v->is_boolean()) return invalid(key, "invalid type: " + describe_json_value(*v) + ", expected a boolean");
  return v->get<bool>();
}

Result<std::int32_t> ArgReader::i32(const std::string& key) const {
  const auto* v = find(key);
  if (!v) return missing(key);
  if (v->is_number_unsigned()) {
    if (v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return invalid(key, "invalid value: " + describe_json_value(*v) + ", expected i32");
    }
    return static_cast<std::int32_t>(v->get<std::uint64_t>());
  }
  if (v->is_number_integer()) {
    const auto n = v->get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
      return invalid(key, "invalid value: " + describe_json_value(*v) + ", expected i32");
    }
    return static_cast<std::int32_t>(n);
  }
  return invalid(key, "invalid type: " + describe_json_value(*v) + ", expected i32");
}

Result<std::uint64_t> ArgReader::u64(const std::string& key) const {
  const auto* v = find(key);
  if (!v) return missing(key);
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer()) return invalid(key, "invalid value: " + describe_json_value(*v) + ", expected u64");
  return invalid(key, "invalid type: " + describe_json_value(*v) + ", expected u64");
}

Result<std::optional<std::string>> ArgReader::optional_text(const std::string& key) const {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  auto r = text(key);
  if (!r) return Error{r.error()};
  return std::optional<std::string>{r.value()};
}

Result<std::optional<bool>> ArgReader::optional_boolean(const std::string& key) const {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::optional<bool>{};
  auto r = boolean(key);
  if (!r) return Error{r.error()};
  return std::optional<bool>{r.value()};
}

}  // namespace brevanto::core
