#pragma once
// Packs an asset folder into content: each folder directly under it becomes one zip bundle
// ("<folder>.bundle") whose assets are addressed "<folder>/<path inside>" and labelled with the
// folder's name; beside the bundles go the catalogue ("catalog_<name>.json"), its hash file
// ("catalog_<name>.hash") and "CachedAssetBundleData.json", which lists the bundles that ship
// inside the app. The same folder gives the same bytes.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentCatalogue.h"

namespace kiln::content {

struct BuildOptions {
    std::string catalogueName = "Pitlune";
    // Prepended to every bundle's load path.
    std::string remoteLoadPath = "{ContentRoot}/{Environment}/{AppVersion}";
    // The folder of the shipped bundles as a load path, and which bundles ship.
    std::string localLoadPath = "{StreamingAssets}/bundles";
    std::vector<std::string> shippedBundles;
};

struct BuildResult {
    Catalogue catalogue;
    std::vector<std::filesystem::path> written;
};

// Fails with std::runtime_error when the asset folder cannot be read or the output written.
BuildResult BuildContent(const std::filesystem::path& assetFolder, const std::filesystem::path& outputFolder,
                         const BuildOptions& options);

}  // namespace kiln::content
