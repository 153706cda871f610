#pragma once
// Server races and race templates assembled from the design data, for the balancing tools and
// the test environment: duels on a series' track with the series' bot loadout for the player
// and the rival, templates over any rules, loadouts and AI field, and the plain default
// initialisation object of the design data folder.

#include "base/Determinism.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/IMatchDataProvider.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/ServerTrackData.h"
#include "race/factory/RaceTemplate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

class RaceFactory {
public:
    // The provider must outlive the factory and every template it builds.
    explicit RaceFactory(const pitlune::IMatchDataProvider& dataProvider) : m_dataProvider(dataProvider) {}

    // A two-player duel on the first track of the first series, switched to the mode.
    TemplateRace CreateRace(pitlune::RaceMode mode) const;

    // The rules of the series' track.
    RaceTemplate CreateDuelsTemplate(int32_t numPlayers, int32_t series = 0, int32_t track = 0) const;
    // Player and rival drive the series' bot loadout; the AI field is the track's duel field.
    RaceTemplate CreateDuelsTemplate(std::shared_ptr<pitlune::GameRules> rules, int32_t numPlayers,
                                     int32_t series = 0, int32_t track = 0) const;
    // Without rules, the track's own rules table. The rules object's two countdowns are set to
    // 0, on the object given. A track data record whose id is no GUID is copied with the layout
    // GUID as its id: the race tells the phones its track by a GUID.
    RaceTemplate CreateTemplate(std::shared_ptr<pitlune::GameRules> rules, int32_t numPlayers, bool hasRival,
                                const pitlune::CarStats& playerStats, const pitlune::CarStats& rivalStats,
                                const std::vector<pitlune::CarStats>& aiTeamsStats,
                                const std::shared_ptr<pitlune::ServerTrackData>& trackData,
                                const std::shared_ptr<TrackLayout>& trackLayout) const;

    // The design data service's default rules, the first series' first track and ten AI teams,
    // all on the season's best cards. It carries no boosts, so a race built from it alone
    // fails its set-up check.
    static QZServerRaceInitializationObject CreateDefaultInit();

private:
    const pitlune::IMatchDataProvider& m_dataProvider;
};

}  // namespace QZSimulation
