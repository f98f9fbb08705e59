/*
 * Holds the items and drives the removal over them, deriving its flags and totals from the items
 * at each call instead of caching them. A run goes through the engine first, then the optional
 * journal, then the didRun flag and the observers. That order matters, because the journal and the
 * totals read what the engine left in the items.
 */
#include "model/uninstall_model.h"

#include <algorithm>

#include "engine/removal_journal.h"
#include "engine/removal_run.h"
#include "items/catalog.h"

namespace glintwave {

UninstallModel::UninstallModel(const std::string& home, FileManager& files, ScriptingBridge& bridge)
    : files_(files), bridge_(bridge) {
  setDidRun(false);
  setItems(buildCatalog(home, files));
}

UninstallModel::UninstallModel(std::vector<std::shared_ptr<RemovalItem>> items, FileManager& files,
                               ScriptingBridge& bridge)
    : files_(files), bridge_(bridge) {
  setDidRun(false);
  setItems(std::move(items));
}

bool UninstallModel::anythingFound() const {
  return std::ranges::any_of(items_, [](const auto& item) { return item->found(); });
}

bool UninstallModel::anythingSelected() const {
  return std::ranges::any_of(items_, [](const auto& item) { return item->selected(); });
}

bool UninstallModel::hadFailures() const {
  return std::ranges::any_of(items_, [](const auto& item) { return item->status().isError(); });
}

// No found item gives false, not true, so an empty catalog does not count as fully ticked.
bool UninstallModel::allFoundSelected() const {
  bool anyFound = false;
  for (const auto& item : items_) {
    if (!item->found())
      continue;
    if (!item->selected())
      return false;
    anyFound = true;
  }
  return anyFound;
}

void UninstallModel::toggleSelectAll() {
  // Decided once before the loop, since ticking items changes the answer. With two of three found
  // items ticked the target is true and all three end ticked; the next call unticks them.
  const bool target = !allFoundSelected();
  for (const auto& item : items_) {
    if (item->found())
      item->setSelected(target);
  }
  changes_.announce();
}

void UninstallModel::runUninstall() {
  RemovalRun(files_, bridge_).perform(items_);
  if (journal_) {
    journal_->recordItems(items_);
    journal_->recordRun(freedBytes(), hadFailures());
  }
  setDidRun(true);
  // setDidRun announces before it stores, so this second call lets observers that read at once see
  // didRun() as true.
  changes_.announce();
}

std::optional<std::uint64_t> UninstallModel::freedBytes() const {
  std::uint64_t total = 0;
  for (const auto& item : items_) {
    // One unknown amount makes the total unknown instead of too low: 100 and 0 give 100, but 100
    // and nothing give nothing.
    if (!item->freedBytes())
      return std::nullopt;
    total += *item->freedBytes();
  }
  return total;
}

void UninstallModel::setItems(std::vector<std::shared_ptr<RemovalItem>> items) {
  changes_.announce();
  items_ = std::move(items);
}

void UninstallModel::setDidRun(bool didRun) {
  changes_.announce();
  didRun_ = didRun;
}

}  // namespace glintwave
