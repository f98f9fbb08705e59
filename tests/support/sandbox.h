#pragma once

#include <gtest/gtest.h>

#include <string>

namespace glintwave::testing {

// True inside the throwaway root of run-sandboxed.sh, where /Library and the home folder are
// fresh folders that the tests may fill and empty at will.
bool insideSandbox();

// Removes everything inside /Library and the home folder; only ever called inside the sandbox.
void emptySandbox();

// The sandbox's home folder.
std::string sandboxHome();

// A test that touches the catalog's real locations. It refuses to run outside the sandbox, so
// the machine's own /Library and home folder are never touched.
class SandboxedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(insideSandbox()) << "run this test through run-sandboxed.sh";
  }
  // Empties the sandbox's /Library and home folder for the next test in the same process.
  void TearDown() override {
    if (insideSandbox())
      emptySandbox();
  }
};

}  // namespace glintwave::testing
