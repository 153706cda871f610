// A campaign's custom data: any text gives tags or none, and every tag read is a member.

#include "platform/data/marketing/CampaignTags.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::marketing;
    auto extra = ReadCampaignExtraData(std::string(reinterpret_cast<const char*>(data), size), {});
    if (!extra) return 0;
    for (auto tag : extra->Tags)
        if (static_cast<int>(tag) < 0 || static_cast<int>(tag) > 7) std::abort();
    return 0;
}
