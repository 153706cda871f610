// The consent-restriction service's reply and the stored copy of it: any text either reads as a
// record (which survives a write and a read back unchanged) or fails with nlohmann's exception.
#include "platform/social/consent/RegionRestrictions.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    try {
        const pitlune::CMPRestrictionsDTO dto = pitlune::CMPRestrictionsDTO::FromJson(json);
        const pitlune::CMPRestrictionsModel model = pitlune::CMPRestrictionsModel::FromDTO(dto);
        const pitlune::CMPRestrictionsDTO again = pitlune::CMPRestrictionsDTO::FromJson(nlohmann::json::parse(dto.ToJson().dump()));
        if (again.IsCMPRequired != dto.IsCMPRequired || again.IsAgeGateRequired != dto.IsAgeGateRequired ||
            again.IsInCCPARegion != dto.IsInCCPARegion || again.serverTime != dto.serverTime)
            std::abort();
        (void)model.ToDTO().ToJson().dump();
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
