#pragma once
// "Sponsor Tasks": the loadout challenge of the round the player is in (name, description,
// theme, flags, the required cards with the player's progress on each, bonus and rewards), and
// an upgrade of a required card to its required level through the card debug extensions.
// "GP Events", "GP Events Theme" and "Sponsor Task Themes" register and draw nothing.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/collection/cards/Card.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugLoadoutChallengeServices {
    std::function<std::shared_ptr<RaceWeekendData>()> currentRaceWeekend;
    std::function<std::shared_ptr<RaceWeekendPlayerData>()> currentPlayerData;
    std::function<bool()> isRaceWeekendActive;
    std::function<std::shared_ptr<Card>(const std::string& guid, int32_t level)> getCard;  // CardManager.GetCard
    std::function<int32_t(const std::string& guid)> cardLevel;  // CardManager.GetCardRecordLevel; 0: not owned
    // CardManagerDebugExtensions.DebugUpgradeCardAsync: reports success once the server answered.
    std::function<void(std::shared_ptr<Card> card, int32_t ownedLevel, int32_t desiredLevel, std::function<void(bool)> done)>
        debugUpgradeCard;
    std::function<void(std::shared_ptr<Card> upgraded)> upgradeDriverInLoadouts;
    std::function<void(std::shared_ptr<Card> before, std::shared_ptr<Card> upgraded)> upgradeComponentInLoadouts;
    std::function<void(const std::string& message)> logError;
};

class DebugLoadoutChallenge : public DebugSectionBehaviour {
public:
    static constexpr const char* k_noTask = "<b>No active Sponsor Task</b>";

    DebugLoadoutChallenge(DebugGui& gui, DebugLoadoutChallengeServices services);

    // The running challenge, or none (no event, inactive, not registered, no round, no challenge).
    std::shared_ptr<RaceWeekendLoadoutChallenge> ActiveChallenge() const;
    static void UpgradeCard(const DebugLoadoutChallengeServices& services, std::shared_ptr<Card> card, int32_t ownedLevel,
                            int32_t desiredLevel);
    static void UpdateLoadoutAfterCardUpgrade(const DebugLoadoutChallengeServices& services, bool upgradeSuccessful,
                                              const std::shared_ptr<Card>& card);

protected:
    void draw() override;

private:
    void DrawRequirements(const std::vector<LoadoutChallengeRequirement>& requirements);
    void DrawRewards(const std::vector<std::shared_ptr<RewardData>>& rewards);
    std::string RarityStyle(Rarity rarity, const std::string& text) const;

    DebugLoadoutChallengeServices m_services;
};

// The three sections that only hold a place in the panel's list.
class DebugEmptySection : public DebugSectionBehaviour {
public:
    DebugEmptySection(DebugGui& gui, std::string title);
};

inline std::unique_ptr<DebugEmptySection> MakeDebugGPEvents(DebugGui& gui) {
    return std::make_unique<DebugEmptySection>(gui, "GP Events");
}
inline std::unique_ptr<DebugEmptySection> MakeDebugGPEventsTheme(DebugGui& gui) {
    return std::make_unique<DebugEmptySection>(gui, "GP Events Theme");
}
inline std::unique_ptr<DebugEmptySection> MakeDebugLoadoutChallengeThemes(DebugGui& gui) {
    return std::make_unique<DebugEmptySection>(gui, "Sponsor Task Themes");
}

}  // namespace pitlune
