/*
 * Puts components on disk for tests to find and remove, and looks them up by name. The paths come
 * from a catalog built for the given home, so the tests repeat none of them.
 */
#include "support/install.h"

#include <algorithm>
#include <stdexcept>

#include "platform/linux/posix_file_manager.h"
#include "support/files.h"

namespace glintwave::testing {

std::vector<std::string> namesOf(const std::vector<RemovalItem::Definition>& definitions) {
  std::vector<std::string> names;
  for (const auto& definition : definitions)
    names.push_back(definition.name);
  return names;
}

std::vector<std::string> componentsBut(const std::vector<std::string>& names) {
  std::vector<std::string> rest;
  for (auto& name : componentNames()) {
    // A name the catalog lacks changes nothing here, whereas item() throws for it.
    if (std::find(names.begin(), names.end(), name) == names.end())
      rest.push_back(std::move(name));
  }
  return rest;
}

void installComponents(const std::string& home, const std::vector<std::string>& names) {
  const auto items = buildCatalog(home, PosixFileManager());
  for (const auto& name : names) {
    // Only the component's first path is filled. An unknown name throws here, after the names
    // before it were installed.
    const std::string& path = item(items, name).paths().front();
    writeFile(path + "/Contents/Info.plist", "<plist/>");
    writeFile(path + "/Contents/Resources/data.bin", std::string(1024, '\x7f'));
    writeFile(path + "/.DS_Store", "finder");
  }
}

// The object belongs to the shared pointers in `items`, so the reference must not outlive them.
RemovalItem& item(const std::vector<std::shared_ptr<RemovalItem>>& items, std::string_view name) {
  for (const auto& candidate : items) {
    if (candidate->name() == name)
      return *candidate;
  }
  throw std::invalid_argument("no component named " + std::string(name));
}

RemovalItem& item(const UninstallModel& model, std::string_view name) {
  return item(model.items(), name);
}

}  // namespace glintwave::testing
