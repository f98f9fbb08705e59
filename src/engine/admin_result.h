#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/scripting_bridge.h"

namespace glintwave {

// The outcome of the privileged batch, by kind: it ran to its end (or no script could be made,
// so the disk decides), or it failed with a FailureReason and the words that go with it (the
// script's error output, pkexec's line, the place the root side refused). It also keeps what the
// script wrote to its error output when it ended with success, and root's view of what the batch
// left when the privileged side reported one.
class [[nodiscard]] AdminResult {
 public:
  static AdminResult success(std::string errorOutput = {}, std::optional<RootView> rootView = {}) {
    return AdminResult(std::nullopt, std::move(errorOutput), std::nullopt, std::move(rootView));
  }
  static AdminResult failed(FailureReason failure, std::string words = {},
                            std::optional<long long> number = std::nullopt,
                            std::optional<RootView> rootView = {}) {
    return AdminResult(failure, std::move(words), number, std::move(rootView));
  }

  bool succeeded() const { return !failure_; }
  // The failure's kind; only when the batch did not succeed.
  FailureReason failure() const { return *failure_; }
  // The words that go with the failure, or a successful script's error output; may be empty.
  const std::string& words() const { return words_; }
  // The failed script's exit status or error number, where known.
  std::optional<long long> number() const { return number_; }
  // What root saw of each path after the batch; nothing when no one with root rights reported.
  const std::optional<RootView>& rootView() const { return rootView_; }

  bool operator==(const AdminResult&) const = default;

 private:
  AdminResult(std::optional<FailureReason> failure, std::string words,
              std::optional<long long> number, std::optional<RootView> rootView)
      : failure_(failure),
        words_(std::move(words)),
        number_(number),
        rootView_(std::move(rootView)) {}

  std::optional<FailureReason> failure_;
  std::string words_;
  std::optional<long long> number_;
  std::optional<RootView> rootView_;
};

}  // namespace glintwave
