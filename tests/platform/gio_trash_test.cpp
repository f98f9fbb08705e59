/*
 * Moves a small program file to the Trash through GioTrash and checks both outcomes on disk. After
 * a success the file is in the Trash's files folder with a matching record in info; after a
 * failure to write the record it is still in its place. The fixture works in the sandbox's home
 * folder and changes the process's working folder, which it restores afterwards. strayEntries then
 * shows whether anything landed outside the expected places.
 */
#include "platform/linux/gio_trash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/sandbox.h"

namespace glintwave {
namespace {

namespace fs = std::filesystem;
using testing::entryExists;
using testing::makeDirs;
using testing::sandboxHome;
using testing::writeFile;

// A file that is missing or cannot be opened reads as an empty string, so comparing with the
// expected content also catches its absence.
std::string readFile(const std::string& path) {
  std::ifstream stream(path);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}

// Moves to the Trash from a working folder of its own, so a move that lands relative to the
// working folder instead of in the Trash shows up there.
class TrashTest : public testing::SandboxedTest {
 protected:
  // The sandbox is set up first, and the old working folder is noted before the change so that
  // TearDown can return to it.
  void SetUp() override {
    SandboxedTest::SetUp();
    makeDirs(workingFolder);
    previousFolder = fs::current_path();
    fs::current_path(workingFolder);
    writeFile(program, "#!/bin/sh\n");
  }
  void TearDown() override {
    // The process leaves the working folder before the sandbox's own teardown, undoing SetUp in
    // reverse order.
    fs::current_path(previousFolder);
    SandboxedTest::TearDown();
  }

  // Every entry in the home folder (the working folder included) that is neither in the Trash
  // nor on the way to the program or the Trash.
  std::vector<std::string> strayEntries() const {
    // These may exist but need not: the program's path is listed, so an empty result does not tell
    // whether the program was moved. The tests check that separately.
    const std::set<std::string> expected = {sandboxHome() + "/.local",
                                            sandboxHome() + "/.local/share",
                                            trash,
                                            sandboxHome() + "/Applications",
                                            fs::path(program).parent_path(),
                                            program,
                                            workingFolder};
    std::vector<std::string> strays;
    for (const auto& entry : fs::recursive_directory_iterator(sandboxHome())) {
      const std::string path = entry.path().string();
      // The slash after the Trash's path keeps a sibling such as "Trash-1" from passing as part of
      // the Trash.
      if (!path.starts_with(trash + "/") && !expected.contains(path))
        strays.push_back(path);
    }
    return strays;
  }

  const std::string program = sandboxHome() + "/Applications/Glintwave/glintwave-uninstaller";
  const std::string trash = sandboxHome() + "/.local/share/Trash";
  const std::string workingFolder = sandboxHome() + "/work";
  fs::path previousFolder;
};

TEST_F(TrashTest, MovesTheFileIntoTheHomeTrashWithItsRecord) {
  struct Case {
    const char* name;
    void (*prepare)(const std::string& trash);
  };
  const Case cases[] = {
      {"data folder missing",
       [](const std::string&) { fs::remove_all(sandboxHome() + "/.local"); }},
      {"trash folders present",
       [](const std::string& trash) {
         makeDirs(trash + "/files");
         makeDirs(trash + "/info");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew each round, because the round before moved it away.
    writeFile(program, "#!/bin/sh\n");
    c.prepare(trash);

    EXPECT_EQ(GioTrash().moveToTrash(program), std::nullopt);

    EXPECT_FALSE(entryExists(program));
    EXPECT_EQ(readFile(trash + "/files/glintwave-uninstaller"), "#!/bin/sh\n");
    const std::string record = readFile(trash + "/info/glintwave-uninstaller.trashinfo");
    EXPECT_TRUE(record.starts_with("[Trash Info]\n")) << record;
    // Records percent-encode special characters in the path, so this plain comparison relies on a
    // program path that has none.
    EXPECT_NE(record.find("Path=" + program + "\n"), std::string::npos) << record;
    EXPECT_NE(record.find("DeletionDate="), std::string::npos) << record;
    EXPECT_EQ(strayEntries(), std::vector<std::string>{});
    // Empties the way for the next case: a file of the same name left in the Trash could make the
    // next one take another name, and the checks look for the exact name.
    fs::remove_all(trash);
  }
}

TEST_F(TrashTest, LeavesTheFileWhereItWasWhenTheRecordCannotBeWritten) {
  makeDirs(trash + "/files");
  // A read-only place even for root: the sandbox binds the system folders read-only.
  fs::create_directory_symlink("/usr/share", trash + "/info");

  const auto failure = GioTrash().moveToTrash(program);

  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->message.empty());
  EXPECT_EQ(readFile(program), "#!/bin/sh\n");
  // No copy may remain in the Trash either, or the file would be in two places after a reported
  // failure.
  EXPECT_TRUE(fs::is_empty(trash + "/files"));
  EXPECT_EQ(strayEntries(), std::vector<std::string>{});
}

TEST_F(TrashTest, ReportsAnEntryThatDoesNotExist) {
  const auto failure = GioTrash().moveToTrash(sandboxHome() + "/nowhere");
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(entryExists(trash + "/files/nowhere"));
}

}  // namespace
}  // namespace glintwave
