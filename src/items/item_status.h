#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/failure_reason.h"

namespace glintwave {

// The outcome of one component: no outcome yet, removed, skipped, or failed for a reason. A
// failure's reason is a kind, which the command line's codes and exit status read, and the words
// that go with it (a path, the failing command's line); the sentence that the rows and the command
// line show is made from both at the end. It lives in memory only; two values are equal when they
// are the same case and, for two failures, the same reason with the same words.
class [[nodiscard]] ItemStatus {
 public:
  enum class Kind { pending, removed, skipped, error };

  // Why a component failed: the platform's one vocabulary of failures, which the privileged run's
  // bridge reports in.
  using Reason = FailureReason;

  static ItemStatus pending() { return ItemStatus(Kind::pending, {}, {}); }
  static ItemStatus removed() { return ItemStatus(Kind::removed, {}, {}); }
  static ItemStatus skipped() { return ItemStatus(Kind::skipped, {}, {}); }
  static ItemStatus error(Reason reason, std::string words = {}) {
    return ItemStatus(Kind::error, reason, std::move(words));
  }
  // A user-level removal that failed with the file manager's sentence.
  static ItemStatus error(std::string message) {
    return error(Reason::removalFailed, std::move(message));
  }

  Kind kind() const { return kind_; }
  bool isError() const { return kind_ == Kind::error; }
  // The failure's reason; only for a failure.
  Reason reason() const { return reason_; }
  // The words that go with the failure's reason; empty for every other case.
  const std::string& words() const { return words_; }
  // The failure's sentence for a person, made from its reason and words; empty for every other
  // case.
  std::string message() const;

  bool operator==(const ItemStatus&) const = default;

 private:
  ItemStatus(Kind kind, Reason reason, std::string words)
      : kind_(kind), reason_(reason), words_(std::move(words)) {}

  Kind kind_;
  Reason reason_;
  std::string words_;
};

// The stable code of a failure's reason, for scripts and the journal ("removal-failed"); it does
// not change between versions or languages. Two reasons that scripts need not tell apart share a
// code.
std::string_view reasonCode(ItemStatus::Reason reason);

// The stable name of a failure's reason, one for each reason: its code, or for a reason that
// shares its code with another a name of its own. It is how a reason crosses from one process to
// another.
std::string_view reasonName(ItemStatus::Reason reason);

// The reason of that name; nothing for a name that no reason has.
std::optional<ItemStatus::Reason> reasonNamed(std::string_view name);

}  // namespace glintwave
