// Campaign image bytes: any body decodes within the limits or fails, never a crash, and a
// decoded image holds exactly its pixels.

#include "platform/data/marketing/CampaignImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::marketing;
    const CampaignImageLimits limits{1u << 16, 256 * 256};
    auto image = DecodeCampaignImage(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    if (!image) return 0;
    if (uint64_t(image->width) * image->height > limits.maxPixels) std::abort();
    if (image->rgba.size() != size_t(image->width) * image->height * 4) std::abort();
    return 0;
}
