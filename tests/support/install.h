#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "items/catalog.h"
#include "items/removal_item.h"
#include "model/uninstall_model.h"

namespace glintwave::testing {

// The catalog's component names, in catalog order: all of them, the system-wide ones and the
// user's own. Tests name components with these and never count rows.
// The names of `definitions`, and the catalog's names but `names`, each in catalog order.
std::vector<std::string> namesOf(const std::vector<RemovalItem::Definition>& definitions);
std::vector<std::string> componentsBut(const std::vector<std::string>& names);
inline const std::vector<std::string> kAllComponents = componentNames();
inline const std::vector<std::string> kSystemComponents = namesOf(systemComponentDefinitions());
inline const std::vector<std::string> kUserComponents = componentsBut(kSystemComponents);

// Installs the named components for `home` as real folders holding a few files, a nested folder
// and a ".DS_Store", the way the product's installer leaves them.
void installComponents(const std::string& home, const std::vector<std::string>& names);

// The component of that name among `items` or the model's; a name that is not there throws, so a
// misspelt name fails the test instead of passing as a missing component.
RemovalItem& item(const std::vector<std::shared_ptr<RemovalItem>>& items, std::string_view name);
RemovalItem& item(const UninstallModel& model, std::string_view name);

// One value per component, in catalog order: the value `values` holds for its name, `otherwise`
// for a component it does not name. The expected side of a comparison with a whole column of the
// model or the window.
template <typename T>
std::vector<T> perComponent(const std::map<std::string, T>& values, const T& otherwise) {
  std::vector<T> column;
  for (const auto& component : kAllComponents) {
    const auto value = values.find(component);
    column.push_back(value == values.end() ? otherwise : value->second);
  }
  return column;
}

// The same with `named` for each of `names`.
template <typename T>
std::vector<T> perComponent(const std::vector<std::string>& names, const T& named,
                            const T& otherwise) {
  std::map<std::string, T> values;
  for (const auto& name : names)
    values.emplace(name, named);
  return perComponent(values, otherwise);
}

}  // namespace glintwave::testing
