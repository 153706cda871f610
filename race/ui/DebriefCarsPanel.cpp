/*
 * Refreshes the state behind the Cars tab: both power levels, the two sides' component cards, the
 * stat labels and the side stripes. Refresh pulls its data through the hooks in m_services, caps
 * the whole-number stats through ValuesOf, then compares the two sides to set the highlights.
 * Cards, labels and stripes whose source is absent keep what the previous refresh left, while the
 * power levels fall back to 0.
 */
#include "race/ui/DebriefCarsPanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace pitlune {

namespace {

// The list has to grow with k_components: an element left out would be initialized from empty
// braces instead of the services and owner.
std::array<DebriefCard, DebriefCarsPanel::k_components> CardsOf(const DebriefCardServices& services, DebriefCardOwner owner) {
    return {DebriefCard(services, owner), DebriefCard(services, owner), DebriefCard(services, owner),
            DebriefCard(services, owner), DebriefCard(services, owner), DebriefCard(services, owner)};
}

// A side's values in the labels' order; the pit-stop time (index 4) is the only one not capped.
struct CarValues {
    std::array<int32_t, 6> whole{};  // speed, cornering, power unit, qualifying, (unused), DRS
    float pitStopTime = 0.0f;
};

CarValues ValuesOf(const CarStats& stats, const DebriefComponentCaps& caps) {
    CarValues values;
    values.whole = {std::min(stats.GetCarSpeedLevel(), caps.speed), std::min(stats.GetCarCorneringLevel(), caps.cornering),
                    std::min(stats.GetCarPowerUnitLevel(), caps.powerUnit), std::min(stats.GetCarQualifyingLevel(), caps.qualifying),
                    0, std::min(stats.GetCarDrsLevel(), caps.drs)};
    values.pitStopTime = stats.PitStopTime();
    return values;
}

// "#0.00s".
std::string PitStopText(float seconds) {
    char text[32];
    // Rounding affects the text only: Refresh compares the raw floats, so 2.301 and 2.304 both
    // read 2.30s while only the first is highlighted.
    std::snprintf(text, sizeof text, "%.2fs", static_cast<double>(seconds));
    return text;
}

}  // namespace

// m_services is declared first and so initialized first; the other members must read it rather
// than the parameter, which has been moved from.
DebriefCarsPanel::DebriefCarsPanel(DebriefCarsPanelServices services)
    : m_services(std::move(services)),
      m_random(m_services.random01),
      m_playerCards(CardsOf(m_services.card, DebriefCardOwner::Player)),
      m_rivalCards(CardsOf(m_services.card, DebriefCardOwner::Rival)) {}

void DebriefCarsPanel::Refresh(const std::optional<DebriefScreenPayload>& payload) {
    const bool sample = payload && payload->UseRandomData;
    const bool wasGpRace = payload && payload->WasGpRace();
    const int64_t playerLevel = payload && !sample ? payload->PreviousScreenPayload.LocalPlayerData.PowerLevel : 0;
    const int64_t rivalLevel = payload && !sample ? payload->PreviousScreenPayload.RivalPlayerData.PowerLevel : 0;
    m_playerTeamScore.Refresh(playerLevel);
    m_rivalTeamScore.Refresh(rivalLevel);

    // The player's cards come before the rival's, which fixes the order in which sample data uses
    // up random draws.
    for (const bool rival : {false, true}) {
        for (int32_t index = 0; index < k_components; ++index) {
            std::optional<DebriefCardFacts> card;
            if (sample) {
                // A random loadout: the first of the part type's cards after a shuffle.
                std::vector<DebriefCardFacts> all = m_services.allComponents ? m_services.allComponents(index) : std::vector<DebriefCardFacts>{};
                // The list is fetched and shuffled anew for each side, so both can draw the same
                // card. An empty list leaves the view unchanged.
                m_random.Shuffle(all);
                if (!all.empty()) card = std::move(all.front());
            } else if (m_services.componentCard) {
                card = m_services.componentCard(rival, index);
            }
            if (card) Card(rival, index).SetComponent(*card);
        }
    }

    // With the largest int32_t as its cap, std::min returns the stat itself.
    constexpr int32_t none = std::numeric_limits<int32_t>::max();
    const DebriefComponentCaps caps = m_services.caps ? m_services.caps() : DebriefComponentCaps{none, none, none, none, none};
    const auto playerStats = DebriefLoadoutStats(m_services.loadoutStats, m_services.challengeStats, false, wasGpRace);
    const auto rivalStats = DebriefLoadoutStats(m_services.loadoutStats, m_services.challengeStats, true, wasGpRace);
    // A highlight needs both sides, so if either side's stats are absent, all labels keep their
    // earlier text and highlight.
    if (playerStats && rivalStats) {
        const CarValues player = ValuesOf(*playerStats, caps);
        const CarValues rival = ValuesOf(*rivalStats, caps);
        for (std::size_t i = 0; i < k_stats; ++i) {
            if (i == 4) {
                // The lower pit-stop time is the better.
                m_playerStats[i] = {PitStopText(player.pitStopTime), player.pitStopTime <= rival.pitStopTime};
                m_rivalStats[i] = {PitStopText(rival.pitStopTime), rival.pitStopTime <= player.pitStopTime};
                continue;
            }
            // The capped values are compared: with a cap of 100, levels 120 and 105 both read 100
            // and both are highlighted.
            m_playerStats[i] = {std::to_string(player.whole[i]), player.whole[i] >= rival.whole[i]};
            m_rivalStats[i] = {std::to_string(rival.whole[i]), rival.whole[i] >= player.whole[i]};
        }
    }

    if (m_services.palette) {
        m_playerStripe = m_services.palette->TeamColor(Team::Player);
        m_rivalStripe = m_services.palette->TeamColor(Team::Rival);
    }
}

}  // namespace pitlune
