// The file manager's removal when someone else removes the same entries at the same moment, as
// two runs of the program at once do: what the other took first is no failure of this one.

#include "platform/linux/posix_file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "support/files.h"

namespace glintwave {
namespace {

namespace fs = std::filesystem;

void fillTree(const std::string& top) {
  for (int folder = 0; folder < 40; ++folder) {
    const std::string path = top + "/Contents/" + std::to_string(folder);
    fs::create_directories(path);
    for (int file = 0; file < 50; ++file)
      testing::writeFile(path + "/" + std::to_string(file));
  }
}

TEST(PosixFileManagerTest, WhatAnotherRemoverTookFirstIsNoFailure) {
  const testing::TempDir dir;
  const std::string bundle = dir / "Glintwave.vst3";
  for (int round = 0; round < 20; ++round) {
    fillTree(bundle);
    PosixFileManager first, second;
    auto other = std::async(std::launch::async, [&] { return second.removeItem(bundle); });
    const std::optional<Failure> mine = first.removeItem(bundle);
    const std::optional<Failure> theirs = other.get();
    EXPECT_EQ(mine, std::nullopt) << "round " << round << ": " << mine->message;
    EXPECT_EQ(theirs, std::nullopt) << "round " << round << ": " << theirs->message;
    ASSERT_FALSE(fs::exists(fs::symlink_status(bundle))) << "round " << round;
  }
}

}  // namespace
}  // namespace glintwave
