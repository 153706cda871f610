#pragma once
// The debrief's Cars tab (`DebriefCarsPanel`): each side's six components as card views (brakes,
// gearbox, rear wing, front wing, suspension, engine), its power level, and the car's six stats
// (speed, cornering, power unit, qualifying, pit-stop time, DRS) capped, each label highlighted
// where its side is at least as good as the other (the lower pit-stop time is the better; equal
// values highlight both). The cards and loadouts belong to rooms above this one: the composition
// reads them through the hooks. What the tab shows is kept as state for the captures and the tests.

#include "race/ui/DebriefCard.h"
#include "race/ui/DebriefRows.h"
#include "race/ui/RaceFlowScreens.h"
#include "sim/race/CarStats.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The component caps of the capped stats (the game rules' maxed values for a component card).
struct DebriefComponentCaps {
    int32_t speed = 0;
    int32_t cornering = 0;
    int32_t powerUnit = 0;
    int32_t qualifying = 0;
    int32_t drs = 0;
};

struct DebriefCarsPanelServices {
    DebriefCardServices card;
    // A side's component card at an index of the panel's order (none: that view stays as it was).
    std::function<std::optional<DebriefCardFacts>(bool rival, int32_t index)> componentCard;
    // A side's loadout stats, as the card collection reads them (none: the side's labels stay as
    // they were), and the player's loadout challenge's buffed stats of that side's loadout after a
    // race weekend's race (none: no challenge, or it does not accept the loadout).
    DebriefSideStats loadoutStats;
    DebriefSideStats challengeStats;
    // Sample data: all the component cards of the part type at an index of the panel's order, one
    // of which is drawn for each side, and the draws in [0, 1) (empty: a generator seeded from the
    // system).
    std::function<std::vector<DebriefCardFacts>(int32_t index)> allComponents;
    std::function<float()> random01;
    // Empty: no caps.
    std::function<DebriefComponentCaps()> caps;
    const Palette* palette = nullptr;
};

class DebriefCarsPanel {
public:
    static constexpr int32_t k_components = 6;
    static constexpr int32_t k_stats = 6;
    using StatLabel = DebriefStatLabel;
    using StatColumn = std::array<StatLabel, k_stats>;

    explicit DebriefCarsPanel(DebriefCarsPanelServices services);

    // Called each time the tab is chosen; the power levels come from the winnings payload the
    // debrief was opened with (0 and 0 without one). With sample data asked for, each side shows
    // a random component of each part type and both power levels are 0.
    void Refresh(const std::optional<DebriefScreenPayload>& payload);

    const DebriefCard& Card(bool rival, int32_t index) const { return Cards(rival)[static_cast<std::size_t>(index)]; }
    DebriefCard& Card(bool rival, int32_t index) { return (rival ? m_rivalCards : m_playerCards)[static_cast<std::size_t>(index)]; }
    const StatColumn& Stats(bool rival) const { return rival ? m_rivalStats : m_playerStats; }
    const UITeamScoreWidget& PlayerTeamScore() const { return m_playerTeamScore; }
    const UITeamScoreWidget& RivalTeamScore() const { return m_rivalTeamScore; }
    kiln::Color PlayerStripe() const { return m_playerStripe; }
    kiln::Color RivalStripe() const { return m_rivalStripe; }

private:
    const std::array<DebriefCard, k_components>& Cards(bool rival) const { return rival ? m_rivalCards : m_playerCards; }
    DebriefCarsPanelServices m_services;
    DebriefRandom m_random;
    std::array<DebriefCard, k_components> m_playerCards;
    std::array<DebriefCard, k_components> m_rivalCards;
    StatColumn m_playerStats{};
    StatColumn m_rivalStats{};
    UITeamScoreWidget m_playerTeamScore;
    UITeamScoreWidget m_rivalTeamScore;
    kiln::Color m_playerStripe{1.0f, 1.0f, 1.0f, 1.0f};
    kiln::Color m_rivalStripe{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace pitlune
