#pragma once

#include <set>
#include <string>

namespace glintwave::testing {

// Catalog rows, counted from 0 in catalog order.
inline const std::set<int> kAllRows = {0, 1, 2, 3, 4, 5, 6};
inline const std::set<int> kUserRows = {4, 5, 6};
inline const std::set<int> kSystemRows = {0, 1, 2, 3};

// Installs the components of the given rows for `home` as real folders holding a few files,
// a nested folder and a ".DS_Store", the way the product's installer leaves them.
void installRows(const std::string& home, const std::set<int>& rows);

}  // namespace glintwave::testing
