/*
 * Refreshes the state behind the Drivers tab in two passes over the stats. The first sets the card
 * views and collects each card's buffed stats, from which the best value of each column is found;
 * the second writes the rows from the loadout stats and highlights values equal to that best.
 * Caps, bests and rows all go through InRowOrder, so one index means the same stat in each of
 * them. A card view or row without data keeps its earlier content.
 */
#include "race/ui/DebriefDriversPanel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace pitlune {

namespace {
DebriefCardOwner OwnerOf(int32_t slot) { return slot < 2 ? DebriefCardOwner::Player : DebriefCardOwner::Rival; }
}  // namespace

DebriefDriversPanel::DebriefDriversPanel(DebriefDriversPanelServices services)
    : m_services(std::move(services)),
      m_random(m_services.random01),
      m_cards{DebriefCard(m_services.card, OwnerOf(0)), DebriefCard(m_services.card, OwnerOf(1)),
              DebriefCard(m_services.card, OwnerOf(2)), DebriefCard(m_services.card, OwnerOf(3))} {}

std::array<int32_t, DebriefDriversPanel::k_stats> DebriefDriversPanel::InRowOrder(const DriverStats& stats) {
    return {stats.Overtaking, stats.Blocking, stats.Qualifying, stats.RaceStart, stats.TyreUse};
}

void DebriefDriversPanel::Refresh(const std::optional<DebriefScreenPayload>& payload) {
    const bool sample = payload && payload->UseRandomData;
    const bool wasGpRace = payload && payload->WasGpRace();
    // An unknown level goes to Clear, which keeps it apart from a known level of 0, such as the
    // one sample data gives.
    const auto score = [](UITeamScoreWidget& widget, const std::optional<int64_t>& level) {
        if (level) widget.Refresh(*level);
        else widget.Clear();
    };
    const auto level = [&](bool rival) -> std::optional<int64_t> {
        if (sample) return 0;
        return m_services.powerLevel ? m_services.powerLevel(rival) : std::nullopt;
    };
    score(m_playerTeamScore, level(false));
    score(m_rivalTeamScore, level(true));

    // The drivers with their buffed card stats: the race's, or four of the season's drawn at
    // random (fewer when the season has fewer).
    std::array<std::optional<DriverStats>, k_drivers> cardStats{};
    if (sample) {
        std::vector<DebriefDriverCard> drivers = m_services.uniqueDrivers ? m_services.uniqueDrivers() : std::vector<DebriefDriverCard>{};
        m_random.Shuffle(drivers);
        // With only three drivers, slot 3 keeps its card view and its card stats stay empty, so it
        // takes no part in the column bests.
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(k_drivers) && slot < drivers.size(); ++slot) {
            m_cards[slot].SetDriver(drivers[slot].card);
            cardStats[slot] = drivers[slot].buffed;
        }
    } else {
        for (int32_t slot = 0; slot < k_drivers; ++slot) {
            const auto card = m_services.driverCard ? m_services.driverCard(slot) : std::nullopt;
            if (card) m_cards[static_cast<std::size_t>(slot)].SetDriver(*card);
            // The stats are read even when the slot has no card, and an empty result counts
            // towards no column.
            cardStats[static_cast<std::size_t>(slot)] = m_services.cardBuffedStats ? m_services.cardBuffedStats(slot) : std::nullopt;
        }
    }

    // Each column's best: the highest buffed card stat of the four drivers, within its cap.
    const std::array<int32_t, k_stats> caps =
        InRowOrder(m_services.caps ? m_services.caps() : DriverStats(std::numeric_limits<int32_t>::max()));
    // A column stays empty until some card supplies a value, so missing stats are not mistaken for
    // a best of 0.
    std::array<std::optional<int32_t>, k_stats> best{};
    for (const auto& buffed : cardStats) {
        if (!buffed) continue;
        const auto values = InRowOrder(*buffed);
        for (int32_t i = 0; i < k_stats; ++i) {
            const auto index = static_cast<std::size_t>(i);
            // The lowest int32_t stands in for an empty best, so the first value replaces it even
            // if it is 0 or negative.
            best[index] = std::max(best[index].value_or(std::numeric_limits<int32_t>::min()), values[index]);
        }
    }
    for (int32_t i = 0; i < k_stats; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Capping the maximum matches the capping of the row values: with a cap of 50, cards at 60
        // and 55 give a best of 50, and rows with those stats both show 50 highlighted.
        if (best[index]) best[index] = std::min(*best[index], caps[index]);
    }

    // The rows: each side's loadout stats of its two drivers, capped; a label is highlighted when
    // its value is the column's best (loadout stats that differ from the cards' match none).
    const std::array<std::optional<CarStats>, 2> sides = {
        DebriefLoadoutStats(m_services.loadoutStats, m_services.challengeStats, false, wasGpRace),
        DebriefLoadoutStats(m_services.loadoutStats, m_services.challengeStats, true, wasGpRace)};
    for (int32_t slot = 0; slot < k_drivers; ++slot) {
        const auto& stats = sides[slot >= 2 ? 1 : 0];
        // The row is left whole, so its earlier highlights stay too, even if the column bests have
        // changed.
        if (!stats) continue;
        // Even slots are a side's first driver and odd slots its second: slot 3 is the rival's
        // m_driver2.
        const auto values = InRowOrder(slot % 2 == 0 ? stats->m_driver1 : stats->m_driver2);
        StatRow& row = m_rows[static_cast<std::size_t>(slot)];
        for (int32_t i = 0; i < k_stats; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const int32_t value = std::min(values[index], caps[index]);
            // The test is equality, so a loadout value above the best is not highlighted either;
            // with an empty best no label in the column is.
            row[index] = {std::to_string(value), best[index] && value == *best[index]};
        }
    }

    if (m_services.palette) {
        m_playerStripe = m_services.palette->TeamColor(Team::Player);
        m_rivalStripe = m_services.palette->TeamColor(Team::Rival);
    }
}

}  // namespace pitlune
