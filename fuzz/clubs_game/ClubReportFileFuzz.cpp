// Reads arbitrary bytes as the club reporting save file and as the report reply. A file that
// loads must write back to text that loads to the same reports; nothing may crash or leak.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/clubs/game/ClubManagerReporting.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace Quarn::Clubs::Reporting;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto loaded = ClubReportingSaveData::FromJson(bytes)) {
        const auto again = ClubReportingSaveData::FromJson(loaded->ToJson());
        if (!again || again->ClubsReported.size() != loaded->ClubsReported.size() ||
            again->PlayersReported.size() != loaded->PlayersReported.size()) {
            std::abort();
        }
        for (const auto& [id, save] : loaded->ClubsReported) {
            const auto it = again->ClubsReported.find(id);
            if (it == again->ClubsReported.end() || !(it->second.ReportDate == save.ReportDate)) std::abort();
        }
    }
    try {
        (void)base::ReadWire<ServerResponses::ClubReportResponse>(bytes, "fuzz");
    } catch (const base::Exception&) {
    }
    return 0;
}
