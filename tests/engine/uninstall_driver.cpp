// Runs the whole removal on the machine it finds, as the window would after "Select All" and
// "Uninstall", and prints each component's outcome as "title<TAB>status<TAB>message".

#include <iostream>

#include "model/uninstall_model.h"

int main() {
  glintwave::UninstallModel model;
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
