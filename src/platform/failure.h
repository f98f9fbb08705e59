#pragma once

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace glintwave {

// Why an action failed, or why a query has no answer: one plain sentence for the user, and the
// operating system's code where there is one. Every service of the program speaks of its
// failures with this one type: an action gives back an optional Failure (nothing on success), a
// query a Result.
struct [[nodiscard]] Failure {
  std::string message;
  std::error_code code = {};

  bool operator==(const Failure&) const = default;
};

// What a query gives: its value, or the Failure that kept it from giving one. It never holds
// both, and it never stands for a failure with a value of its own type (an empty string, false).
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : content_(std::move(value)) {}            // NOLINT(google-explicit-constructor)
  Result(Failure failure) : content_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool succeeded() const { return std::holds_alternative<T>(content_); }
  explicit operator bool() const { return succeeded(); }

  // The value; only when the query succeeded.
  const T& value() const { return std::get<T>(content_); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }

  // Why there is no value; only when the query failed.
  const Failure& failure() const { return std::get<Failure>(content_); }

  bool operator==(const Result&) const = default;

 private:
  std::variant<T, Failure> content_;
};

}  // namespace glintwave
