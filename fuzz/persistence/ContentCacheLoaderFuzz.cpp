// The content cache's loader on any file bytes, over the game's content records: the record
// is read or refused, never a crash; a record read, written again, reads back to the same
// bytes, and the cache over it answers whether complete content is cached.

#include "backend/persistence/GameContent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<pitlune::ContentCacheSaveData> record;
    try {
        record = pitlune::ContentFileJsonSerializer::Deserialize<pitlune::ContentCacheSaveData>(bytes);
    } catch (const std::exception&) {
        return 0;
    }
    if (!record) return 0;
    const std::string written = pitlune::ContentFileJsonSerializer::Serialize(*record);
    const auto again = pitlune::ContentFileJsonSerializer::Deserialize<pitlune::ContentCacheSaveData>(written);
    if (!again || pitlune::ContentFileJsonSerializer::Serialize(*again) != written) std::abort();
    const pitlune::ContentCache<pitlune::GameContentTraits> cache(record);
    if (cache.IsContentCached() && (cache.GlobalHash().empty() || !cache.MissingFieldNames().empty())) std::abort();
    return 0;
}
