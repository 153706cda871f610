#pragma once
// "CGS": the grand slam's dates, state, the player's qualification and whether results are set;
// preparing the cards its requirements ask for (through the card debug extensions) and moving
// the player into the last league division. The state, qualification and results buttons only
// show; they change nothing.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/collection/cards/Card.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugChampionsGrandSlamServices {
    ChampionsGrandSlamManager* manager = nullptr;  // Game.ChampionsGrandSlamManager
    std::function<int32_t()> userSeason;
    // The card manager's definitions and the player's record levels (0: not owned).
    std::function<std::vector<std::shared_ptr<Card>>(Card::Type)> cards;
    std::function<int32_t(const std::string& guid)> recordLevel;
    // Owned cards of the season: Legendary drivers at their top level, and cards of a type and
    // rarity at the level or above.
    std::function<int32_t()> maxLevelLegendaryDriversThisSeason;
    std::function<int32_t(Card::Type, Rarity, int32_t level)> cardsWithPropertiesThisSeason;
    // CardManagerDebugExtensions.DebugMaxUpgradeCardsAsync; its outcome is not followed.
    std::function<void(const std::vector<std::string>& guids, const std::map<std::string, int32_t>& highestLevels)>
        maxUpgradeCards;
    std::function<int32_t()> numberOfDivisions;     // LeaderboardManager.NumberOfDivisions
    std::function<int32_t()> currentDivision;       // LeaderboardManager.CurrentDivision
    std::function<void(int32_t delta)> changeCurrentLeague;  // BackendAPI.Debug_ChangeCurrentLeague
    std::function<void(const std::string&)> logWarning;
};

class DebugChampionsGrandSlam : public DebugSectionBehaviour {
public:
    DebugChampionsGrandSlam(DebugGui& gui, DebugChampionsGrandSlamServices services);

    void MaxUpgrade5LegendaryDrivers();
    void MaxUpgrade7EpicDrivers();
    void MaxUpgrade7EpicComponents();
    void SetLegendaryDivision();

protected:
    void draw() override;

private:
    // The highest level of each card of the season, by GUID.
    std::map<std::string, int32_t> HighestLevelLookup(const std::vector<std::shared_ptr<Card>>& cards) const;
    void Prepare(Card::Type type, int32_t needed, const std::function<bool(const Card&, int32_t, int32_t)>& suits,
                 const char* warning);

    DebugChampionsGrandSlamServices m_services;
    const std::vector<std::string> m_qualificationButtonText{"NotSet", "NotQualified", "Qualified"};
};

}  // namespace pitlune
