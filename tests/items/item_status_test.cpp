#include "items/item_status.h"

#include <gtest/gtest.h>

namespace glintwave {
namespace {

struct EqualityCase {
  const char* name;
  ItemStatus left;
  ItemStatus right;
  bool equal;
};

TEST(ItemStatusTest, EqualityComparesCaseAndFailureMessage) {
  const EqualityCase cases[] = {
      {"pending equals pending", ItemStatus::pending(), ItemStatus::pending(), true},
      {"removed differs from skipped", ItemStatus::removed(), ItemStatus::skipped(), false},
      {"same messages", ItemStatus::error("Disk full"), ItemStatus::error("Disk full"), true},
      {"different messages", ItemStatus::error("Disk full"), ItemStatus::error("disk full"), false},
      {"empty error vs pending", ItemStatus::error(""), ItemStatus::pending(), false},
      {"empty error vs removed", ItemStatus::error(""), ItemStatus::removed(), false},
      {"empty error vs empty error", ItemStatus::error(""), ItemStatus::error(""), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    EXPECT_EQ(c.right == c.left, c.equal) << c.name << " (reversed)";
  }
}

}  // namespace
}  // namespace glintwave
