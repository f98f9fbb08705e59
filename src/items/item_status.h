#pragma once

#include <string>
#include <utility>

namespace glintwave {

// The outcome of one component: no outcome yet, removed, skipped, or failed with a reason.
// It lives in memory only; two values are equal when they are the same case and, for two
// failures, carry the same message.
class ItemStatus {
 public:
  enum class Kind { pending, removed, skipped, error };

  static ItemStatus pending() { return ItemStatus(Kind::pending, {}); }
  static ItemStatus removed() { return ItemStatus(Kind::removed, {}); }
  static ItemStatus skipped() { return ItemStatus(Kind::skipped, {}); }
  static ItemStatus error(std::string message) {
    return ItemStatus(Kind::error, std::move(message));
  }

  Kind kind() const { return kind_; }
  bool isError() const { return kind_ == Kind::error; }
  // The failure's reason; empty for every other case.
  const std::string& message() const { return message_; }

  bool operator==(const ItemStatus&) const = default;

 private:
  ItemStatus(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind_;
  std::string message_;
};

}  // namespace glintwave
