#pragma once

#include <string>
#include <utility>

namespace glintwave {

// The outcome of the privileged batch: it ran (or no script could be made, so the disk decides),
// the user dismissed the authorisation prompt, or it failed with a message.
class AdminResult {
 public:
  enum class Kind { success, cancelled, failed };

  static AdminResult success() { return AdminResult(Kind::success, {}); }
  static AdminResult cancelled() { return AdminResult(Kind::cancelled, {}); }
  static AdminResult failed(std::string message) {
    return AdminResult(Kind::failed, std::move(message));
  }

  Kind kind() const { return kind_; }
  // The failure's message; empty for the other cases.
  const std::string& message() const { return message_; }

  bool operator==(const AdminResult&) const = default;

 private:
  AdminResult(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind_;
  std::string message_;
};

}  // namespace glintwave
