// Downloaded bundles are read before their CRC is known good only in the cache's own checks;
// the reader still must fail cleanly on any bytes and never hand out an unsafe entry path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/content/BundleArchive.h"
#include "engine/content/ContentCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& [path, entry] : kiln::content::ReadBundleEntries(bytes)) {
            if (!kiln::content::IsSafeRelativePath(path) || entry.size() > kiln::content::kMaxBundleEntryBytes) std::abort();
        }
    } catch (const kiln::content::BundleError&) {
    }
    return 0;
}
