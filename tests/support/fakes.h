#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/journal.h"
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
    return recordedRemoval(path, [&] { return real_.removeItem(path); });
  }
  std::optional<Failure> removeItemMeasuring(const std::string& path,
                                             std::uint64_t& freedBytes) override {
    return recordedRemoval(path, [&] { return real_.removeItemMeasuring(path, freedBytes); });
  }
  Result<std::uint64_t> diskUsage(const std::vector<std::string>& paths) const override {
    for (const auto& path : paths) {
      if (unexaminable.contains(path))
        return Failure{"“" + path + "” cannot be measured: injected.",
                       std::make_error_code(std::errc::permission_denied)};
    }
    return real_.diskUsage(paths);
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
  template <typename Removal>
  std::optional<Failure> recordedRemoval(const std::string& path, Removal removal) {
    removals.push_back(path);
    if (beforeRemoval)
      beforeRemoval(path);
    if (failingRemovals.contains(path)) {
      return Failure{"injected failure for " + path,
                     std::make_error_code(std::errc::permission_denied)};
    }
    auto result = removal();
    // Another process recreating the entry right after it was removed.
    if (resurrectedRemovals.contains(path))
      std::fclose(std::fopen(path.c_str(), "w"));
    return result;
  }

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

// A journal that keeps every entry it is sent, or, with `running` false, takes none, as when no
// journal runs.
class RecordingJournal final : public Journal {
 public:
  using Entry = std::vector<JournalField>;

  bool send(const Entry& fields) override {
    if (running)
      entries.push_back(fields);
    return running;
  }

  // Every value of the field `name` in `entry`, in order.
  static std::vector<std::string> values(const Entry& entry, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& field : entry) {
      if (field.name == name)
        found.push_back(field.value);
    }
    return found;
  }

  // The one value of the field `name` in `entry`; empty when it has none.
  static std::string value(const Entry& entry, const std::string& name) {
    const auto found = values(entry, name);
    return found.empty() ? std::string() : found.front();
  }

  // The entries whose MESSAGE_ID is `id`.
  std::vector<Entry> withMessageId(std::string_view id) const {
    std::vector<Entry> found;
    for (const auto& entry : entries) {
      if (value(entry, "MESSAGE_ID") == id)
        found.push_back(entry);
    }
    return found;
  }

  bool running = true;
  std::vector<Entry> entries;
};

}  // namespace glintwave::testing
