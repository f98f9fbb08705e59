#include "support/install.h"

#include "items/catalog.h"
#include "platform/linux/posix_file_manager.h"
#include "support/files.h"

namespace glintwave::testing {

void installRows(const std::string& home, const std::set<int>& rows) {
  const auto items = buildCatalog(home, PosixFileManager());
  for (const int row : rows) {
    const std::string& path = items.at(static_cast<std::size_t>(row))->paths().front();
    writeFile(path + "/Contents/Info.plist", "<plist/>");
    writeFile(path + "/Contents/Resources/data.bin", std::string(1024, '\x7f'));
    writeFile(path + "/.DS_Store", "finder");
  }
}

}  // namespace glintwave::testing
