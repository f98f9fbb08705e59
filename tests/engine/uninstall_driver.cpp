// Runs the whole removal on the machine it finds, as the window would after "Select All" and
// "Uninstall", and prints each component's outcome as "title<TAB>status<TAB>message". Like the
// program, it builds the real services once, here, and hands them to the model.
//
// It also tells the shell tests what the catalog holds, so that no script writes the components
// out again (nothing is probed or removed then):
//   uninstall_driver --catalog HOME   "name<TAB>system|user<TAB>title<TAB>path" lines, in catalog
//                                     order, for the home folder HOME: one for each path of a
//                                     component, one with no path for a component that has none
//   uninstall_driver --admin-script   the script the engine composes for every system component

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/admin_script.h"
#include "items/catalog.h"
#include "model/uninstall_model.h"
#include "platform/linux/environment_home_folder.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"
#include "platform/linux/proc_own_executable.h"
#include "platform/linux/shell_script_bridge.h"

namespace {

void printCatalog(const std::string& home) {
  for (const auto& item : glintwave::buildCatalog(home, glintwave::PosixFileManager())) {
    std::vector<std::string> paths = item->paths();
    if (paths.empty())
      paths.emplace_back();
    for (const auto& path : paths) {
      std::cout << item->name() << '\t' << (item->requiresAdmin() ? "system" : "user") << '\t'
                << item->title() << '\t' << path << '\n';
    }
  }
}

void printFullAdminScript() {
  std::vector<std::shared_ptr<glintwave::RemovalItem>> system;
  for (auto& definition : glintwave::systemComponentDefinitions()) {
    system.push_back(std::make_shared<glintwave::RemovalItem>(std::move(definition),
                                                              glintwave::PosixFileManager()));
  }
  std::cout << glintwave::adminScript(system);
}

int runRemoval() {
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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.empty())
    return runRemoval();
  if (arguments.size() == 2 && arguments[0] == "--catalog") {
    printCatalog(std::string(arguments[1]));
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--admin-script") {
    printFullAdminScript();
    return 0;
  }
  std::cerr << "usage: uninstall_driver [--catalog HOME | --admin-script]\n";
  return 2;
}
