#include "items/catalog.h"

namespace glintwave {

namespace {

// Whether a component that is present starts ticked.
enum class StartTicked { whenFound, never };

// A component in a system-wide folder: its detail is its one path.
RemovalItem::Definition systemComponent(std::string name, std::string title, std::string path,
                                        std::vector<std::string> pruneParents = {}) {
  return {.name = std::move(name),
          .title = std::move(title),
          .detail = path,
          .paths = {std::move(path)},
          .pruneParents = std::move(pruneParents),
          .requiresAdmin = true,
          .defaultSelected = true};
}

// An absolute path other than the root itself. Anything else, joined with a component's suffix,
// would name a place at the root of the file system instead of one inside the user's folder.
bool isHomeFolder(const std::string& home) {
  return home.starts_with('/') && home.find_first_not_of('/') != std::string::npos;
}

// A component in the user's home folder: plain concatenation, no expansion or normalisation.
// Without a home folder the component has no paths at all, so it is never probed, never found
// and never removed.
RemovalItem::Definition userComponent(const std::string& home, std::string name, std::string title,
                                      const std::string& suffix,
                                      const std::vector<std::string>& pruneSuffixes,
                                      StartTicked startTicked) {
  std::vector<std::string> paths;
  std::vector<std::string> pruneParents;
  if (isHomeFolder(home)) {
    paths.push_back(home + suffix);
    for (const auto& pruneSuffix : pruneSuffixes)
      pruneParents.push_back(home + pruneSuffix);
  }
  return {.name = std::move(name),
          .title = std::move(title),
          .detail = "~" + suffix,
          .paths = std::move(paths),
          .pruneParents = std::move(pruneParents),
          .requiresAdmin = false,
          .defaultSelected = startTicked == StartTicked::whenFound};
}

}  // namespace

// The maker's folder has two spellings: bracketed for presets, plain for the settings.
std::vector<RemovalItem::Definition> homeComponentDefinitions(const std::string& home) {
  return {
      userComponent(home, "settings", "Settings & license",
                    "/Library/Application Support/Korvane Ulmstead/Glintwave",
                    {"/Library/Application Support/Korvane Ulmstead"}, StartTicked::whenFound),
      userComponent(home, "user-presets", "User presets",
                    "/Documents/[Korvane] Ulmstead/Presets/Glintwave",
                    {"/Documents/[Korvane] Ulmstead/Presets", "/Documents/[Korvane] Ulmstead"},
                    StartTicked::never),
      userComponent(home, "au-presets", "Audio Unit presets",
                    "/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave",
                    {"/Library/Audio/Presets/[Korvane] Ulmstead"}, StartTicked::never),
  };
}

std::vector<RemovalItem::Definition> systemComponentDefinitions() {
  return {
      systemComponent("vst3", "VST3 plug-in", "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3"),
      systemComponent("au", "Audio Unit (AU)",
                      "/Library/Audio/Plug-Ins/Components/Glintwave.component"),
      systemComponent("aax", "AAX plug-in",
                      "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin"),
      systemComponent("factory-presets", "Factory presets",
                      "/Library/Application Support/[Korvane] Ulmstead/Glintwave",
                      {"/Library/Application Support/[Korvane] Ulmstead"}),
  };
}

std::vector<std::shared_ptr<RemovalItem>> buildItems(
    std::vector<RemovalItem::Definition> definitions, const FileManager& files) {
  std::vector<std::shared_ptr<RemovalItem>> items;
  for (auto& definition : definitions)
    items.push_back(std::make_shared<RemovalItem>(std::move(definition), files));
  return items;
}

std::vector<std::shared_ptr<RemovalItem>> buildCatalog(const std::string& home,
                                                       const FileManager& files) {
  auto items = buildItems(systemComponentDefinitions(), files);
  for (auto& item : buildItems(homeComponentDefinitions(home), files))
    items.push_back(std::move(item));
  return items;
}

std::vector<std::string> componentNames() {
  std::vector<std::string> names;
  // The names do not depend on the home folder; the user's components are defined without one.
  for (const auto& definitions : {systemComponentDefinitions(), homeComponentDefinitions({})}) {
    for (const auto& definition : definitions)
      names.push_back(definition.name);
  }
  return names;
}

}  // namespace glintwave
