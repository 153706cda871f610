// The "SeenCampaigns" file: any text reads as records or as none, and what is read writes
// back to text that reads as the same records.

#include "platform/data/marketing/SeenCampaigns.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::marketing;
    auto records = ReadSeenCampaigns(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!records) return 0;
    for (const auto& r : *records)
        if (r.id.empty()) std::abort();
    if (ReadSeenCampaigns(WriteSeenCampaigns(*records)) != records) std::abort();
    return 0;
}
