#pragma once
// The race screen's feature-race widgets: the challenges panel and the mini ranking. They show
// only in a feature race; the screen's race type sets them up (the panel with the challenges
// still open, the player's loadout and the single-driver flag; the ranking with the race),
// challenge progress reaches the panel while a feature race runs, and a driver switch refocuses
// the panel (feature races) and the ranking. The widgets themselves belong to the feature races'
// room above this one and are reached through the hooks (empty: no such widget).

#include "foundation/RouterSubscription.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QZSimulation {
class ClientRace;
}

namespace pitlune {

class FeatureRaceScreenPanels {
public:
    struct Services {
        // `Game.Race` (null between races).
        std::function<QZSimulation::ClientRace*()> race;
        // The challenges panel: present (empty: none), shown or hidden, set up with the open
        // challenges for the race (single-driver flag), refocused, and given a progress update
        // (the router's FeatureRacesChallengesUpdate payload, as routed).
        std::function<bool()> hasChallengesPanel;
        std::function<void(bool shown)> showChallengesPanel;
        std::function<void(bool isSingleDriverRace)> initChallengesPanel;
        std::function<void(int32_t driverIndex)> updateFocusedDriver;
        std::function<void(const EventParameter& update)> updateChallengeProgress;
        // The mini ranking: shown or hidden, set up with the race, following the selected car.
        std::function<void(bool shown)> showMiniRanking;
        std::function<void()> initMiniRanking;
        std::function<void()> updateMiniRankingCar;
        // The race scene's selected car's driver index.
        std::function<int32_t()> selectedDriver;
    };
    explicit FeatureRaceScreenPanels(Services services) : m_services(std::move(services)) {}

    // The race screen's coming in: the driver switches are heard on the race's router from now on.
    void TransitionIn();
    // The screen's race type: a feature race shows both widgets and sets them up, and hears its
    // challenges' progress; a regular race hides both.
    void SetRaceType(RaceType type);
    // The screen leaves: every subscription ends.
    void TransitionOut();
    void OnRouterEvent(EventValue event, const EventParameter& payload);

    bool ChallengesPanelShown() const { return m_challengesPanelShown; }
    bool MiniRankingShown() const { return m_miniRankingShown; }

private:
    QZSimulation::ClientRace* Race() const { return m_services.race ? m_services.race() : nullptr; }
    Services m_services;
    bool m_challengesPanelShown = false;
    bool m_miniRankingShown = false;
    RouterSubscription m_switchDriver;
    RouterSubscription m_challengesUpdate;
};

}  // namespace pitlune
