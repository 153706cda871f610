#pragma once
// The debrief's Drivers tab (`DebriefDriversPanel`): the race's four drivers (the player's two,
// then the rival's two) as card views, each side's power level, and a row of five stats per
// driver (overtaking, blocking, qualifying, race start, tyre use), capped, with the column's best
// value highlighted. The cards and loadouts belong to rooms above this one: the composition reads
// them through the hooks. What the tab shows is kept as state for the captures and the tests.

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

// A driver card with its buffed stats (the sample data's drivers).
struct DebriefDriverCard {
    DebriefCardFacts card;
    DriverStats buffed;
};

struct DebriefDriversPanelServices {
    DebriefCardServices card;
    // The driver card of a slot (0, 1: the player's drivers 1 and 2; 2, 3: the rival's), with its
    // buffed stats; none: no driver in that slot (its card view and row stay as they were).
    std::function<std::optional<DebriefCardFacts>(int32_t slot)> driverCard;
    std::function<std::optional<DriverStats>(int32_t slot)> cardBuffedStats;
    // A side's loadout stats, as the card collection reads them (none: the side has no loadout),
    // and the player's loadout challenge's buffed stats of that side's loadout after a race
    // weekend's race (none: no challenge, or it does not accept the loadout).
    DebriefSideStats loadoutStats;
    DebriefSideStats challengeStats;
    // Sample data: the unique drivers of the session's season, four of which are drawn, and the
    // draws in [0, 1) (empty: a generator seeded from the system).
    std::function<std::vector<DebriefDriverCard>()> uniqueDrivers;
    std::function<float()> random01;
    // The caps of the five stats (the game rules' maxed values for a driver card; empty: none).
    std::function<DriverStats()> caps;
    // A side's unbuffed power level (none: unknown).
    std::function<std::optional<int64_t>(bool rival)> powerLevel;
    // The stripes' team colours (none: white).
    const Palette* palette = nullptr;
};

class DebriefDriversPanel {
public:
    static constexpr int32_t k_drivers = 4;
    static constexpr int32_t k_stats = 5;
    using StatLabel = DebriefStatLabel;
    using StatRow = std::array<StatLabel, k_stats>;

    explicit DebriefDriversPanel(DebriefDriversPanelServices services);

    // Called each time the tab is chosen, with the debrief's payload (none: as for a race that is
    // not a race weekend's). With sample data asked for, the team scores show 0 and the drivers
    // are four of the season's unique drivers, shuffled.
    void Refresh(const std::optional<DebriefScreenPayload>& payload);

    const DebriefCard& Card(int32_t slot) const { return m_cards[static_cast<std::size_t>(slot)]; }
    DebriefCard& Card(int32_t slot) { return m_cards[static_cast<std::size_t>(slot)]; }
    const StatRow& Row(int32_t slot) const { return m_rows[static_cast<std::size_t>(slot)]; }
    const UITeamScoreWidget& PlayerTeamScore() const { return m_playerTeamScore; }
    const UITeamScoreWidget& RivalTeamScore() const { return m_rivalTeamScore; }
    kiln::Color PlayerStripe() const { return m_playerStripe; }
    kiln::Color RivalStripe() const { return m_rivalStripe; }

    // A driver's stats in the row's order: overtaking, blocking, qualifying, race start, tyre use.
    static std::array<int32_t, k_stats> InRowOrder(const DriverStats& stats);

private:
    DebriefDriversPanelServices m_services;
    DebriefRandom m_random;
    std::array<DebriefCard, k_drivers> m_cards;
    std::array<StatRow, k_drivers> m_rows{};
    UITeamScoreWidget m_playerTeamScore;
    UITeamScoreWidget m_rivalTeamScore;
    kiln::Color m_playerStripe{1.0f, 1.0f, 1.0f, 1.0f};
    kiln::Color m_rivalStripe{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace pitlune
