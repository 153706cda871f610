/*
 * Builds a profile from a reply's JSON text in one pass. Scalar members are read from the nested
 * "user" object, and the two crate arrays from the top-level "crates" list. Both go through
 * ResponseHelper, which falls back to defaults and reports failed conversions to the same log.
 * Text that holds no JSON object therefore still yields a profile, while two crates claiming one
 * slot abort the parse with an exception.
 */
#include "backend/sync/QZUserAppProfileJson.h"

#include "backend/sync/ResponseHelper.h"
#include "base/Exceptions.h"
#include "foundation/logging/QZLogUtil.h"

#include <string>

namespace pitlune {

namespace {
constexpr std::string_view kQZUserAppProfileJsonSection = "QZUserAppProfile";
}

QZUserAppProfile QZUserAppProfileJson::Parse(std::string_view json, const ErrorLog& log) {
    const ErrorLog report = log ? log : ErrorLog([](std::string_view message) { QZLogUtil::LogError(kQZUserAppProfileJsonSection, message); });
    const QZClient::ResponseHelper root(json, report);
    const QZClient::ResponseHelper user = root.GetResponseHelper("user");

    QZUserAppProfile profile;
    profile.quarnId = user.GetString("quarnId", "");
    profile.socialName = user.GetString("socialName", "");
    profile.softCurrency = user.GetLong("softCurrency", 0);
    profile.hardCurrency = user.GetLong("hardCurrency", 0);
    profile.bestEverFlags = user.GetInt("bestEverFlags", 0);
    profile.seriesFlags = user.GetList<int32_t>("seriesFlags");
    profile.racePoints = user.GetInt("racePoints", 0);
    profile.skillPoints = user.GetInt("skillPoints", 0);

    // Sized up front and written by slot index, not appended, so a list with only slot 2 leaves
    // entries 0, 1 and 3 as empty strings.
    std::vector<base::WireText> crateIds(k_numCrateSlots, std::string());
    std::vector<base::WireText> recordIds(k_numCrateSlots, std::string());
    std::vector<bool> taken(k_numCrateSlots, false);
    const auto& data = root.Data();
    if (data && data->contains("crates") && (*data)["crates"].is_array()) {
        for (const auto& crate : (*data)["crates"]) {
            if (!crate.is_object()) continue;
            const QZClient::ResponseHelper entry(QZClient::ResponseHelper::Dictionary(crate), report);
            // A crate with no usable "slotIndex" counts as slot 0, so it collides with a real
            // crate there.
            const int32_t slot = entry.GetInt("slotIndex", 0);
            if (slot < 0 || slot >= k_numCrateSlots) {
                // The profile has four slots; a crate outside them has nowhere to go.
                report("Crate slot " + std::to_string(slot) + " is outside the profile's slots; the crate is skipped");
                continue;
            }
            const auto index = static_cast<std::size_t>(slot);
            // Occupancy has its own flags because a crate without ids leaves empty strings, which
            // look the same as a free slot.
            if (taken[index]) {
                const std::string message = "Multiple crates in slot " + std::to_string(slot);
                report(message);
                throw base::InvalidOperationException(message);
            }
            taken[index] = true;
            crateIds[index] = entry.GetString("crateId", "");
            recordIds[index] = entry.GetString("id", "");
            ++profile.crateCount;
        }
    }
    profile.crateIDs = std::move(crateIds);
    profile.crateRecordIDs = std::move(recordIds);
    return profile;
}

}  // namespace pitlune
