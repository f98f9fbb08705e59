/*
 * Holds the file manager's disk sizes against those of du, for trees built to make the two differ
 * if files were counted naively. Each tree is built in a fresh temporary folder and measured first
 * by du, then by diskUsage; its removal must then report the same number of bytes. The order
 * matters, since du has nothing to count once the tree is gone. A separate test covers a single
 * file and paths that do not exist.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/linux/posix_file_manager.h"
#include "support/files.h"

namespace glintwave {
namespace {

namespace fs = std::filesystem;
using testing::makeDirs;
using testing::TempDir;
using testing::writeFile;

// What `du -s -B1` says of the path: the reference the program's sizes are held against.
std::uint64_t duBytes(const std::string& path) {
  // du reports allocated blocks, not file lengths, and -B1 gives them in bytes. The path stands in
  // single quotes, so it must not contain one itself.
  const std::string command = "du -s -B1 -- '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  unsigned long long bytes = 0;
  const bool read = pipe && std::fscanf(pipe, "%llu", &bytes) == 1;
  const int status = pipe ? ::pclose(pipe) : -1;
  // EXPECT is used because ASSERT cannot appear in a function that returns a value. On a failure
  // the test is marked failed and the caller still gets a number, 0 if none was read.
  EXPECT_TRUE(read && status == 0) << command;
  return bytes;
}

// The size must be at least 3, because the write starts at size - 3. For 64 << 20 that is offset
// 67108861, so the three bytes end exactly at the length set by ftruncate.
void writeSparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  // One block of data at the end; the rest is a hole.
  ASSERT_EQ(::pwrite(fd, "end", 3, size - 3), 3);
  ::close(fd);
}

// Each tree is built in `root/tree` (with room beside it in `root`); its size as measured and as
// freed by its removal must be what du counts.
struct Tree {
  const char* name;
  // Called when `root/tree` already exists and is empty, so a builder adds entries only.
  std::function<void(const std::string& root)> build;
};

class DiskUsageTest : public ::testing::TestWithParam<Tree> {};

TEST_P(DiskUsageTest, MeasuresAndFreesWhatDuCounts) {
  const TempDir folder;
  const std::string tree = folder / "tree";
  makeDirs(tree);
  GetParam().build(folder.path());
  const std::uint64_t expected = duBytes(tree);

  PosixFileManager files;
  const auto measured = files.diskUsage({tree});
  ASSERT_TRUE(measured) << measured.failure().message;
  EXPECT_EQ(*measured, expected);

  std::uint64_t freed = 0;
  const auto failure = files.removeItemMeasuring(tree, freed);
  ASSERT_FALSE(failure) << failure->message;
  EXPECT_EQ(freed, expected);
  // symlink_status does not follow links, so even a dangling link left at the path would count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, DiskUsageTest,
    ::testing::Values(Tree{"FilesInFolders",
                           [](const std::string& root) {
                             // Lengths that fill no whole number of blocks: with blocks of 4096
                             // bytes, 10000 bytes take three, or 12288 bytes, so a sum of lengths
                             // would not match du.
                             writeFile(root + "/tree/a", std::string(10000, 'a'));
                             writeFile(root + "/tree/sub/b", std::string(100000, 'b'));
                             writeFile(root + "/tree/sub/deeper/c");
                             makeDirs(root + "/tree/empty");
                           }},
                      Tree{"SparseFile",
                           [](const std::string& root) {
                             writeSparse(root + "/tree/sparse", 64 << 20);
                           }},
                      Tree{"HardLinksInsideCountOnce",
                           [](const std::string& root) {
                             // Three names for one file of 50000 bytes. Adding up each name would
                             // give about three times what du counts.
                             writeFile(root + "/tree/one", std::string(50000, 'x'));
                             makeDirs(root + "/tree/other");
                             fs::create_hard_link(root + "/tree/one", root + "/tree/other/two");
                             fs::create_hard_link(root + "/tree/one", root + "/tree/three");
                           }},
                      Tree{"HardLinkFromOutside",
                           [](const std::string& root) {
                             writeFile(root + "/tree/inside", std::string(30000, 'x'));
                             // The outside name keeps the data alive after the tree is removed,
                             // yet the freed size is still expected to equal du's figure for the
                             // tree.
                             fs::create_hard_link(root + "/tree/inside", root + "/outside");
                           }},
                      Tree{"LinksAreNotFollowed",
                           [](const std::string& root) {
                             writeFile(root + "/big", std::string(1 << 20, 'x'));
                             makeDirs(root + "/elsewhere");
                             writeFile(root + "/elsewhere/file", std::string(1 << 20, 'y'));
                             // Following either link would add about 1 MiB to the size, far more
                             // than the links themselves take.
                             fs::create_symlink(root + "/big", root + "/tree/to-file");
                             fs::create_symlink(root + "/elsewhere", root + "/tree/to-folder");
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiskUsage, AFileAloneAndAMissingPath) {
  const TempDir folder;
  writeFile(folder / "file", std::string(20000, 'x'));
  PosixFileManager files;
  // Paths that do not exist add nothing and cause no failure, whether only the last part is
  // missing or, as with "a/b", its parent too.
  const auto measured = files.diskUsage({folder / "file", folder / "missing", folder / "a/b"});
  ASSERT_TRUE(measured);
  EXPECT_EQ(*measured, duBytes(folder / "file"));
  EXPECT_EQ(*files.diskUsage({folder / "missing"}), 0u);
}

}  // namespace
}  // namespace glintwave
