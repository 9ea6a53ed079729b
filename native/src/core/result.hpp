#pragma once
// A value or an error text: how every command handler answers. Nothing throws across a command.
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <variant>

namespace brevanto::core {

struct Error {
  std::string message;
};

template <class T>
class Result {
 public:
  template <class U>
    requires(!std::is_same_v<std::decay_t<U>, Error> && !std::is_same_v<std::decay_t<U>, Result> &&
             std::is_constructible_v<T, U>)
  Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

/** Success without a value (answered as JSON null). */
struct Unit {
  bool operator==(const Unit&) const = default;
};
using VoidResult = Result<Unit>;
inline VoidResult ok() { return Unit{}; }
inline Error error(std::string message) { return Error{std::move(message)}; }

}  // namespace brevanto::core
