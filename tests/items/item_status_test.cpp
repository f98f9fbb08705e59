/*
 * Pins down how a status compares and how it reads. Equality looks at the case, the kind of reason
 * and its words, while the message is a sentence made from the kind and the words. Two statuses
 * can therefore show the same sentence and still differ, which lets callers decide on the kind and
 * leave the text to the user.
 */
#include "items/item_status.h"

#include <gtest/gtest.h>

namespace glintwave {
namespace {

using enum FailureReason;

// `name` appears only in a failure's output; `equal` is the answer expected in both directions.
struct EqualityCase {
  const char* name;
  ItemStatus left;
  ItemStatus right;
  bool equal;
};

TEST(ItemStatusTest, EqualityComparesCaseReasonAndWords) {
  // The pairs with an empty error guard against comparing messages alone: removed() has an empty
  // message too, yet it is not a failure. In the same way, a plain error with the words
  // "Authorization cancelled" must differ from the kind that produces that very sentence.
  const EqualityCase cases[] = {
      {"pending equals pending", ItemStatus::pending(), ItemStatus::pending(), true},
      {"removed differs from skipped", ItemStatus::removed(), ItemStatus::skipped(), false},
      {"same messages", ItemStatus::error("Disk full"), ItemStatus::error("Disk full"), true},
      {"different messages", ItemStatus::error("Disk full"), ItemStatus::error("disk full"), false},
      {"empty error vs pending", ItemStatus::error(""), ItemStatus::pending(), false},
      {"empty error vs removed", ItemStatus::error(""), ItemStatus::removed(), false},
      {"empty error vs empty error", ItemStatus::error(""), ItemStatus::error(""), true},
      // A reason is its kind: the same sentence from another kind is another reason.
      {"a sentence is not the kind it reads like", ItemStatus::error("Authorization cancelled"),
       ItemStatus::error(authorisationCancelled), false},
      {"same kind, different words", ItemStatus::error(scriptFailed, "rm: a"),
       ItemStatus::error(scriptFailed, "rm: b"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    // Swapping the sides shows that the comparison does not depend on which status comes first.
    EXPECT_EQ(c.right == c.left, c.equal) << c.name << " (reversed)";
  }
}

// The sentences the rows and the command line show, made from each reason and its words.
TEST(ItemStatusTest, EachReasonReadsAsTheRowsSayIt) {
  struct Case {
    ItemStatus status;
    std::string message;
  };
  // The second argument plays a different part for each kind. For a place it is the folder put
  // between curly quotes, and without one the sentence falls back to "A folder on the way". For
  // couldNotAsk it is the detail in brackets, for scriptFailed it is the whole message, and for
  // scriptFailedSilently it is the code, so "137" reads "Removal failed (code 137)". An error made
  // from a string alone shows that string unchanged.
  const Case cases[] = {
      {ItemStatus::error("\u201C/home/a/x\u201D could not be removed: Permission denied."),
       "\u201C/home/a/x\u201D could not be removed: Permission denied."},
      {ItemStatus::error(notFullyRemoved), "Could not be fully removed"},
      {ItemStatus::error(filesLeft), "Some files could not be removed"},
      {ItemStatus::error(notChecked), "Could not check whether it was removed"},
      {ItemStatus::error(changeablePlace, "/Library/Audio"),
       "\u201C/Library/Audio\u201D can be changed by other users; nothing was removed"},
      {ItemStatus::error(uncheckablePlace, "/Library/Audio"),
       "\u201C/Library/Audio\u201D cannot be checked; nothing was removed"},
      {ItemStatus::error(changeablePlace),
       "A folder on the way can be changed by other users; nothing was removed"},
      {ItemStatus::error(authorisationCancelled), "Authorization cancelled"},
      {ItemStatus::error(authorisationFailed), "Authorization failed"},
      {ItemStatus::error(noAgent), "No authentication agent available"},
      {ItemStatus::error(noAuthority), "Authorization service not available"},
      {ItemStatus::error(noPromptInSandbox),
       "The administrator prompt cannot run inside this sandbox or container"},
      {ItemStatus::error(pkexecMissing), "pkexec is not installed"},
      {ItemStatus::error(scriptRefused), "Removal script refused"},
      {ItemStatus::error(couldNotAsk, "Refusing to render service to dead parents."),
       "Could not ask for administrator rights (pkexec: Refusing to render service to dead "
       "parents.)"},
      {ItemStatus::error(scriptFailed, "/bin/rm: cannot remove 'x': Read-only file system"),
       "/bin/rm: cannot remove 'x': Read-only file system"},
      {ItemStatus::error(scriptFailedSilently, "137"), "Removal failed (code 137)"},
      {ItemStatus::removed(), ""},
      {ItemStatus::skipped(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.status.message(), c.message);
}

}  // namespace
}  // namespace glintwave
