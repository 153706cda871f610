// The race weekend records read back from the save: cached event records and their results,
// and the theme overrides of the remote configuration. Any bytes give a record or a
// FormatException, never a crash.

#include "base/Exceptions.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = nlohmann::ordered_json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        const auto event = pitlune::RaceWeekendData::FromJson(json, {});
        (void)event->GetState(base::DateTime(2027, 3, 1, 12, 0, 0, base::DateTimeKind::Utc));
        (void)event->ToJson();
    } catch (const base::Exception&) {
    }
    try {
        (void)pitlune::RaceWeekendResultsData::FromJson(json)->ToJson();
    } catch (const base::Exception&) {
    }
    (void)pitlune::RaceWeekendThemeOverridesData::FromJson(json);
    return 0;
}
