/*
 * Ties each component title to a fixed short name in one constant table that all the functions
 * here read, so a changed row alters the lookups and the printed list together.
 */
#include "app/component_names.h"

#include <algorithm>

namespace glintwave {

namespace {

constexpr ComponentName kComponentNames[] = {
    {"vst3", "VST3 plug-in"},
    {"au", "Audio Unit (AU)"},
    {"aax", "AAX plug-in"},
    {"factory-presets", "Factory presets"},
    {"settings", "Settings & license"},
    {"user-presets", "User presets"},
    {"au-presets", "Audio Unit presets"},
};

}  // namespace

std::span<const ComponentName> componentNames() {
  return kComponentNames;
}

// Compares the whole title, case included, so the caller's wording must equal the table's exactly;
// the returned view points into static storage.
std::optional<std::string_view> nameForTitle(std::string_view title) {
  const auto* found = std::ranges::find(kComponentNames, title, &ComponentName::title);
  if (found == std::end(kComponentNames))
    return std::nullopt;
  return found->name;
}

bool isComponentName(std::string_view name) {
  return std::ranges::find(kComponentNames, name, &ComponentName::name) !=
         std::end(kComponentNames);
}

std::string componentNameList() {
  std::string list;
  for (const auto& component : kComponentNames) {
    if (!list.empty())
      list += ", ";
    list += component.name;
  }
  return list;
}

}  // namespace glintwave
