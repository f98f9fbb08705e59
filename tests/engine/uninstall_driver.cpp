// Runs the whole removal on the machine it finds, as the window would after "Select All" and
// "Uninstall", and prints each component's outcome as "title<TAB>status<TAB>message". Like the
// program, it builds the real services once, here, and hands them to the model.

#include <iostream>

#include "model/uninstall_model.h"
#include "platform/linux/environment_home_folder.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"
#include "platform/linux/proc_own_executable.h"
#include "platform/linux/shell_script_bridge.h"

int main() {
  const glintwave::PosixProcessLauncher processes;
  const glintwave::ProcOwnExecutable ownExecutable;
  glintwave::PosixFileManager files;
  glintwave::ShellScriptBridge bridge(processes, ownExecutable);
  const auto home = glintwave::EnvironmentHomeFolder().path();

  glintwave::UninstallModel model(home ? *home : std::string(), files, bridge);
  if (!model.allFoundSelected())
    model.toggleSelectAll();
  model.runUninstall();
  for (const auto& item : model.items()) {
    static constexpr const char* kNames[] = {"pending", "removed", "skipped", "error"};
    std::cout << item->title() << '\t' << kNames[static_cast<int>(item->status().kind())] << '\t'
              << item->status().message() << '\n';
  }
  return model.hadFailures() ? 1 : 0;
}
