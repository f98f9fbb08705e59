#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace glintwave {

// The outcome of one component: no outcome yet, removed, skipped, or failed for a reason. A
// failure's reason is a kind, which the command line's codes and exit status read, and the words
// that go with it (a path, the failing command's line); the sentence that the rows and the command
// line show is made from both at the end. It lives in memory only; two values are equal when they
// are the same case and, for two failures, the same reason with the same words.
class ItemStatus {
 public:
  enum class Kind { pending, removed, skipped, error };

  // Why a component failed.
  enum class Reason {
    // The removal of a user-level entry failed; the words are the file manager's sentence.
    removalFailed,
    // A user-level component is still there after its removal.
    notFullyRemoved,
    // A system component is still there after a batch that ended with success.
    filesLeft,
    // Neither root nor the user could look whether the component is still there.
    notChecked,
    // Nothing was removed: a folder on the way (the words) could be changed by other users.
    changeablePlace,
    // Nothing was removed: a place on the way (the words) could not be examined.
    uncheckablePlace,
    // Nothing was removed: another file system is mounted at or below a component (the words).
    mountInside,
    // The system-wide batch never ran: the user dismissed the authorisation prompt, ...
    authorisationCancelled,
    // ... the authorisation was refused, ...
    authorisationFailed,
    // ... no authentication agent could ask, ...
    noAgent,
    // ... there is no polkit authority, ...
    noAuthority,
    // ... no prompt can run inside a sandbox or container, ...
    noPromptInSandbox,
    // ... pkexec is not installed, ...
    pkexecMissing,
    // ... or the helper refused the script.
    scriptRefused,
    // pkexec failed in a way of its own, perhaps after the batch began; the words are its line.
    couldNotAsk,
    // The batch failed; the words are the first line of the failing command's own.
    scriptFailed,
    // The batch failed without a word; the words are its exit status or error number.
    scriptFailedSilently,
  };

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
// not change between versions or languages.
std::string_view reasonCode(ItemStatus::Reason reason);

}  // namespace glintwave
