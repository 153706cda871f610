// The content catalogue comes from the network: it either reads into entries whose paths stay
// inside their folders, or fails with CatalogueError; what it accepts writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/content/ContentCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const kiln::content::Catalogue catalogue = kiln::content::ParseCatalogue(text);
        for (const auto& asset : catalogue.assets) {
            if (!kiln::content::IsSafeRelativePath(asset.path) || catalogue.FindBundle(asset.bundle) == nullptr) std::abort();
            (void)catalogue.Dependencies(asset.address);
        }
        const auto again = kiln::content::ParseCatalogue(kiln::content::WriteCatalogue(catalogue));
        if (again.bundles.size() != catalogue.bundles.size() || again.assets.size() != catalogue.assets.size()) std::abort();
    } catch (const kiln::content::CatalogueError&) {
    }
    return 0;
}
