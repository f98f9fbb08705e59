#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glintwave {

// The short, stable names by which the command line and its reports call the seven components,
// in catalog order, tied to each component's title. They are never translated.
struct ComponentName {
  std::string_view name;
  std::string_view title;
};

std::span<const ComponentName> componentNames();

// The name of the component with `title`; nothing for a title the catalog does not have.
std::optional<std::string_view> nameForTitle(std::string_view title);

bool isComponentName(std::string_view name);

// Every name, in catalog order, separated by ", ".
std::string componentNameList();

}  // namespace glintwave
