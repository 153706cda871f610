// The extract list is packaged data: whatever it holds, only safe relative paths are extracted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/content/StreamingAssetsExtractor.h"
#include "engine/content/ContentCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto list = pitlune::ParseExtractList(text)) {
        for (const auto& file : list->files) {
            if (!kiln::content::IsSafeRelativePath(file)) std::abort();
        }
    }
    return 0;
}
