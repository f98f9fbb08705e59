#pragma once

// The application layer (app/): the program's entry, its composition root (this Machine) and the
// window's shell. It builds the services of the window and of the command line (cli/); it may
// include every other layer, and no other layer includes it.

#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/dpkg_package_database.h"
#include "platform/linux/environment_home_folder.h"
#include "platform/linux/forked_account_process.h"
#include "platform/linux/gio_trash.h"
#include "platform/linux/nss_account_database.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"
#include "platform/linux/posix_standard_streams.h"
#include "platform/linux/proc_own_executable.h"
#include "platform/linux/shell_script_bridge.h"
#include "platform/linux/spawned_account_process.h"
#include "platform/linux/systemd_journal.h"

namespace glintwave {

// The real services of the machine the program runs on: the program's one composition root. The
// entry builds one Machine and passes its services down to the model and the window; nothing else
// builds a real service. It also reads the user's home folder, once.
class Machine {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The user's home folder, read from the system on first use and kept for the process; empty
  // when the system names none, so that the components in the home folder are never looked for.
  const std::string& home();

  PosixProcessLauncher processes;
  ProcOwnExecutable ownExecutable;
  EnvironmentHomeFolder homeFolder;
  PosixFileManager files;
  ShellScriptBridge bridge{processes, ownExecutable};
  GioTrash trash;
  DpkgPackageDatabase packages{processes};
  // The accounts, and the file manager that walks the ways to their homes: both read the mount
  // table once for the run, however many homes there are.
  MountSnapshot mounts;
  NssAccountDatabase accounts{"/etc/login.defs", mounts};
  PosixFileManager accountWays{mounts};
  SystemdJournal journal;
  PosixStandardStreams streams;
  Invocation invocation = invocationOfThisProcess();

 private:
  std::once_flag homeOnce_;
  std::string home_;
};

// What runs the removals as other accounts: for each account a child that has become it and does
// the window's own user-level removal of the home components with the machine's real file
// manager; the runner installed beside the program, or a fork of the program without one.
std::unique_ptr<AccountProcess> startAccountProcesses();

// Whether this process runs with root rights: it can act as other accounts, and needs no
// administrator's authorisation for the system-wide components.
bool runsAsRoot();

}  // namespace glintwave
