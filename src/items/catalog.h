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

// The definitions of the three components in the home folder `home`, in catalog order. Their
// paths are `home` followed by a fixed suffix; without an absolute `home` other than "/" they have
// none.
std::vector<RemovalItem::Definition> homeComponentDefinitions(const std::string& home);

// The items of `definitions`, in their order, each probed with `files`.
std::vector<std::shared_ptr<RemovalItem>> buildItems(
    std::vector<RemovalItem::Definition> definitions, const FileManager& files);

// The seven components' names, in catalog order, with nothing probed.
std::vector<std::string> componentNames();

// Builds the seven known components of the product in their fixed order, each probed with
// `files`. Paths in the user's folder are `home` followed by a fixed suffix; their details show
// "~" in its place. Without an absolute `home` other than "/" those components have no paths, so
// they are built as not found.
std::vector<std::shared_ptr<RemovalItem>> buildCatalog(const std::string& home,
                                                       const FileManager& files);

}  // namespace glintwave
