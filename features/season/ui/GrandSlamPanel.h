#pragma once
// The series select screen's announced-series panel over the grand slam's state: which roots
// show, which countdown runs to which boundary, the 1 s state check while it is coming soon,
// and the poll of remote configuration until the results are set. Stepped by the frame on real time.

#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

class GrandSlamPanel {
public:
    struct Services {
        std::function<ChampionsGrandSlamState()> state;
        std::function<bool()> haveResultsBeenSet;
        std::function<void()> refreshRemoteConfig;   // Game.RefreshKilnRemoteConfig
        std::function<float()> pollingInterval;      // KrcPollingInterval, seconds
    };
    enum class Countdown : int32_t { None = 0, QualifyingEnds = 1, EventBegins = 2, EventEnds = 3 };
    struct View {
        ChampionsGrandSlamState state = ChampionsGrandSlamState::ComingSoon;
        bool statesContainer = false;
        bool leaderboard = false;
        bool waitingForResults = false;
        bool qualificationStatus = false;
        bool requirements = false;
        Countdown countdown = Countdown::None;
    };

    explicit GrandSlamPanel(Services services) : m_services(std::move(services)) {}

    void Refresh();
    // A countdown reached zero.
    void OnCountdownEnded() { Refresh(); }
    // The remote configuration's fetched data: "CGSHaveResultsBeenSet" true refreshes.
    void OnRemoteConfigFetched(bool valid, bool resultsSet);
    void Update(float realDeltaTime);
    // Disabled or the series screen left: every task stops.
    void Stop();

    const View& Current() const { return m_view; }
    bool Polling() const { return m_polling; }
    int32_t Fetches() const { return m_fetches; }

private:
    Services m_services;
    View m_view;
    bool m_checkingComingSoon = false;
    float m_checkClock = 0.0f;
    bool m_polling = false;
    float m_pollWait = 0.0f;
    int32_t m_fetches = 0;
};

}  // namespace pitlune
