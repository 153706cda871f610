// The content cache's loader on any file bytes: the record is read or refused, never a
// crash; a record read, written again, reads back to the same bytes, and the cache over it
// answers whether complete content is cached.

#include "backend/persistence/ContentCache.h"
#include "backend/persistence/testing/FakeContent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

using namespace pitlune::testing::content;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<FakeSaveData> record;
    try {
        record = pitlune::ContentFileJsonSerializer::Deserialize<FakeSaveData>(bytes);
    } catch (const std::exception&) {
        return 0;
    }
    if (!record) return 0;
    const std::string written = pitlune::ContentFileJsonSerializer::Serialize(*record);
    const auto again = pitlune::ContentFileJsonSerializer::Deserialize<FakeSaveData>(written);
    if (!again || pitlune::ContentFileJsonSerializer::Serialize(*again) != written) std::abort();
    const pitlune::ContentCache<FakeTraits> cache(record);
    if (cache.IsContentCached() && (cache.GlobalHash().empty() || !cache.MissingFieldNames().empty())) std::abort();
    return 0;
}
