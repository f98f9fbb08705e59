#pragma once

#include <memory>
#include <string>
#include <vector>

#include "items/removal_item.h"
#include "platform/file_manager.h"

namespace glintwave {

// The definitions of the four components in system-wide folders, in catalog order. They are
// fixed, so the privileged helper learns them without probing the disk or reading a home folder.
std::vector<RemovalItem::Definition> systemComponentDefinitions();

// The seven components' names, in catalog order, with nothing probed.
std::vector<std::string> componentNames();

// Builds the seven known components of the product in their fixed order, each probed with
// `files`. Paths in the user's folder are `home` followed by a fixed suffix; their details show
// "~" in its place. Without an absolute `home` other than "/" those components have no paths, so
// they are built as not found.
std::vector<std::shared_ptr<RemovalItem>> buildCatalog(const std::string& home,
                                                       const FileManager& files);

}  // namespace glintwave
