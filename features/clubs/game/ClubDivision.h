#pragma once
// The thirteen club divisions of the club league, one division's definition as the content
// download and an exhibition's prize definitions send it, and the table of them ordered by
// division (the league's zone and reachability rules read it by position).

#include "wire/core/messages/ContentMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// ClubDivision (Rookie 0 to Top100Champions 12) comes with the content records.

struct ClubDivisionExtensions {
    // Screens offer Top100Champions only when this is on; nothing in the client sets it.
    static inline bool IsTop100ClubsSwitchedOn = false;
    // "CLUB_SCREEN_LEAGUE_TOP100CHAMPS" for Top100Champions, else "DIVISION_{n}_NAME".
    static std::string LocKey(ClubDivision division);
    // The key's text through the game's localise operation (the key itself without one).
    static std::string LocalizedName(ClubDivision division,
                                     const std::function<std::string(std::string_view)>& localise);
};

// One division of the league; immutable after construction.
class ClubDivisionData {
public:
    explicit ClubDivisionData(const ClubDivisionDataDTO& record);

    int32_t Index() const { return m_index; }
    ClubDivision DivisionID() const { return static_cast<ClubDivision>(m_index); }
    int32_t DataVersion() const { return m_dataVersion; }
    const std::string& Name() const { return m_name; }
    int32_t ExhibitionUnlockIndex() const { return m_exhibitionUnlockIndex; }
    int32_t PromotionSlotsTier1() const { return m_tier1; }
    int32_t PromotionSlotsTier2() const { return m_tier2; }
    int32_t PromotionSlotsTier3() const { return m_tier3; }
    int32_t RelegationSlots() const { return m_relegation; }
    int32_t ClientLoadouts() const { return m_clientLoadouts; }
    int32_t BonusCrateBucksMultiplier() const { return m_bonusCrateBucks; }
    int32_t BonusWinFlags() const { return m_bonusWinFlags; }
    int32_t PromotionSlotsTiers2And3() const { return m_tier2 + m_tier3; }
    int32_t TotalPromotionSlots() const { return m_tier1 + m_tier2 + m_tier3; }

private:
    int32_t m_index;
    int32_t m_dataVersion;
    std::string m_name;
    int32_t m_exhibitionUnlockIndex;
    int32_t m_tier1;
    int32_t m_tier2;
    int32_t m_tier3;
    int32_t m_relegation;
    int32_t m_clientLoadouts;
    int32_t m_bonusCrateBucks;
    int32_t m_bonusWinFlags;
};

using ClubDivisionTable = std::vector<std::shared_ptr<const ClubDivisionData>>;

// One entry per record in received order, then sorted by division, lowest first (stable, so
// two records of one division keep their order). A missing array gives an empty table.
ClubDivisionTable BuildClubDivisionTable(const base::WireRecordArray<ClubDivisionDataDTO>& records);

// The entry of a division id; none without an id (the player is in no club, so there is no
// user club to read) or when the table lacks that division.
const ClubDivisionData* GetClubDivisionData(const ClubDivisionTable& table, std::optional<int32_t> division);
// The loadout slots a club division grants: its clientLoadouts; 1 without a division.
int32_t LoadoutSlotsFor(const ClubDivisionData* division);

}  // namespace pitlune
