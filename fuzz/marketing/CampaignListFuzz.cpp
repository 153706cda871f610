// The campaigns service's reply: any body reads as a list or as a failure, never a crash, and
// every read campaign answers its kinds, texts and targets.

#include "platform/data/marketing/Campaign.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::marketing;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto list = ReadCampaignList(text);
    if (!list) return 0;
    for (auto& record : *list) {
        if (!record) continue;
        Campaign c(*record);
        c.UpdateLocales("HU");
        (void)c.Intent();
        (void)c.GetButtonText();
        (void)c.GetCtaTarget(DevicePlatform::Android);
        std::string url = c.Details().externalUrl.value_or("");
        if (IsQuarnIdInjectionRequiredForUrl(url, {"survey.example"})) (void)ReplaceQuarnIdPlaceholder(url, "id");
    }
    return 0;
}
