/*
 * Turns received club division records into a table sorted by division and answers lookups on it
 * by id. The ClubDivisionData constructor settles a missing name and an out-of-range loadout
 * count, so later readers get usable values. Lookups return raw pointers owned by the table's
 * shared entries, so the entry must outlive the pointer's use.
 */
#include "features/clubs/game/ClubDivision.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

std::string ClubDivisionExtensions::LocKey(ClubDivision division) {
    if (division == ClubDivision::Top100Champions) return "CLUB_SCREEN_LEAGUE_TOP100CHAMPS";
    // The number is the enum's value, so division 3 gives "DIVISION_3_NAME"; renumbering the enum
    // would change the keys.
    return "DIVISION_" + std::to_string(static_cast<int32_t>(division)) + "_NAME";
}

std::string ClubDivisionExtensions::LocalizedName(ClubDivision division,
                                                  const std::function<std::string(std::string_view)>& localise) {
    const std::string key = LocKey(division);
    // Calling an empty std::function would throw, hence the test.
    return localise ? localise(key) : key;
}

namespace {

// The league screen shows 1 to 5 loadouts; a server value outside is clamped and logged.
int32_t ClampedLoadouts(const ClubDivisionDataDTO& record) {
    const int32_t value = record.clientLoadouts;
    if (value >= 1 && value <= 5) return value;
    QZLogUtil::LogError("Invalid clientLoadouts value: " + std::to_string(value) +
                        " in server response for club division: " + record.name.value_or(std::string()));
    // For example, 0 becomes 1 and 9 becomes 5.
    return std::clamp(value, 1, 5);
}

}  // namespace

ClubDivisionData::ClubDivisionData(const ClubDivisionDataDTO& record)
    : m_index(record.index),
      m_dataVersion(record.dataVersion),
      m_name(record.name.value_or(std::string())),
      m_exhibitionUnlockIndex(record.exhibitionUnlockIndex),
      m_tier1(record.promotionThreshold1Tier),
      m_tier2(record.promotionThreshold2Tier),
      m_tier3(record.promotionThreshold3Tier),
      m_relegation(record.demotionThreshold),
      m_clientLoadouts(ClampedLoadouts(record)),
      m_bonusCrateBucks(record.increasedBucksChancePercentage),
      m_bonusWinFlags(record.bonusWinFlags) {}

ClubDivisionTable BuildClubDivisionTable(const base::WireRecordArray<ClubDivisionDataDTO>& records) {
    ClubDivisionTable table;
    if (!records) return table;
    for (const auto& record : *records) {
        // Null records are dropped here, which lets the sort and the lookup dereference entries
        // unchecked.
        if (record) table.push_back(std::make_shared<const ClubDivisionData>(*record));
    }
    std::stable_sort(table.begin(), table.end(),
                     [](const auto& a, const auto& b) { return a->Index() < b->Index(); });
    return table;
}

const ClubDivisionData* GetClubDivisionData(const ClubDivisionTable& table, std::optional<int32_t> division) {
    if (!division) return nullptr;
    // Matches on the id, not the position, so gaps in the table do no harm; of duplicates, the
    // first received wins.
    for (const auto& entry : table) {
        if (entry->Index() == *division) return entry.get();
    }
    return nullptr;
}

int32_t LoadoutSlotsFor(const ClubDivisionData* division) { return division ? division->ClientLoadouts() : 1; }

}  // namespace pitlune
