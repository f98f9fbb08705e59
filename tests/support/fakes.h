#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"
#include "platform/linux/proc_own_executable.h"
#include "platform/linux/shell_script_bridge.h"
#include "platform/scripting_bridge.h"

namespace glintwave::testing {

// The real file system, with a record of every question and removal, and removals that fail on
// chosen paths (what cannot be made to fail for real when the tests run as root) or whose entry
// comes back at once, or whose entry another process changes just before the removal.
class RecordingFileManager final : public FileManager {
 public:
  bool fileExists(const std::string& path) const override {
    existenceQueries.push_back(path);
    return !unexaminable.contains(path) && real_.fileExists(path);
  }
  Result<bool> examine(const std::string& path) const override {
    existenceQueries.push_back(path);
    if (unexaminable.contains(path))
      return Failure{"“" + path + "” cannot be examined: injected.",
                     std::make_error_code(std::errc::permission_denied)};
    return real_.examine(path);
  }
  bool directoryExists(const std::string& path) const override {
    return real_.directoryExists(path);
  }
  std::optional<std::vector<std::string>> contentsOfDirectory(
      const std::string& path) const override {
    return real_.contentsOfDirectory(path);
  }
  std::optional<Failure> removeItem(const std::string& path) override {
    removals.push_back(path);
    if (beforeRemoval)
      beforeRemoval(path);
    if (failingRemovals.contains(path)) {
      return Failure{"injected failure for " + path,
                     std::make_error_code(std::errc::permission_denied)};
    }
    auto result = real_.removeItem(path);
    // Another process recreating the entry right after it was removed.
    if (resurrectedRemovals.contains(path))
      std::fclose(std::fopen(path.c_str(), "w"));
    return result;
  }
  std::optional<Failure> removeFile(const std::string& path) override {
    removals.push_back(path);
    if (beforeRemoval)
      beforeRemoval(path);
    return real_.removeFile(path);
  }
  std::optional<Failure> removeEmptyDirectory(const std::string& path) override {
    removals.push_back(path);
    if (beforeRemoval)
      beforeRemoval(path);
    return real_.removeEmptyDirectory(path);
  }
  bool removesWithRootRights() const override {
    return !trustEveryFolder && real_.removesWithRootRights();
  }
  std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(const std::string& folder) const override {
    wayChecks.push_back(folder);
    if (trustEveryFolder)
      return std::nullopt;
    return real_.untrustedPlaceOnTheWayTo(folder);
  }
  std::optional<UntrustedPlace> mountPointAtOrBelow(const std::string& path) const override {
    if (trustEveryFolder)
      return std::nullopt;
    return real_.mountPointAtOrBelow(path);
  }

  mutable std::vector<std::string> existenceQueries;
  mutable std::vector<std::string> wayChecks;
  // Every folder passes the walk, and removals count as an ordinary user's: for fixtures in
  // folders that anyone may write, where the test is about what comes after the walk.
  bool trustEveryFolder = false;
  std::vector<std::string> removals;
  std::set<std::string> failingRemovals;
  std::set<std::string> resurrectedRemovals;
  // Paths that a look cannot examine (what root cannot be kept from seeing for real): absent to
  // fileExists, a failure to examine and so unknown to presenceOf.
  std::set<std::string> unexaminable;
  // Another process changing the disk between the run's last look and a removal's system call.
  std::function<void(const std::string& path)> beforeRemoval;

 private:
  PosixFileManager real_;
};

// A scripting bridge that records every source and answers with a chosen execution report,
// optionally running the script's effect through a callback first.
class FakeBridge final : public ScriptingBridge {
 public:
  ScriptExecution execute(const std::string& source) override {
    sources.push_back(source);
    if (effect)
      effect();
    return answer;
  }

  std::vector<std::string> sources;
  ScriptExecution answer{.compiled = true, .error = std::nullopt};
  std::function<void()> effect;
};

// The real privileged shell, with the process launcher and the own-file lookup it stands on.
class RealBridge final : public ScriptingBridge {
 public:
  ScriptExecution execute(const std::string& source) override { return bridge_.execute(source); }

 private:
  PosixProcessLauncher processes_;
  ProcOwnExecutable ownExecutable_;
  ShellScriptBridge bridge_{processes_, ownExecutable_};
};

}  // namespace glintwave::testing
