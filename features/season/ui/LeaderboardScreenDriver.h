#pragma once
// The leaderboard screen's frame: while no popup covers it, the pending snap of the league list,
// the league manager's status and registration update, the refresh button, spinner and
// prize-awarding notice, and the claim it makes by itself once prizes are ready (the loading
// popup, then the league ended screen, or a fresh board after a failure). The hall of fame
// popup's report gate sits here too: its first tab refresh after showing is not reported.

#include "features/season/LeagueRecords.h"

#include <functional>

namespace pitlune {

class LeaderboardScreenDriver {
public:
    // Filled from the leaderboard manager and the screen manager by the composition.
    struct Services {
        std::function<bool()> anyPopupOpen;
        std::function<void()> updateLeagueStatusAndRegistration;
        std::function<float()> leagueLeaderboardCooldown;
        std::function<bool(ELeaderboardType)> shouldShowLoadingSpinner;
        std::function<WeeklyLeaguePrizeState()> prizeState;
        std::function<bool()> requestInFlight;  // GetLeaderboardRequestState() != None
        std::function<int32_t()> unclaimedPrizes;
        std::function<void(std::function<void(bool)>)> claimFirstLeaguePrize;
        std::function<void(bool)> loadingPopup;  // open (true) or close (false)
        std::function<void()> goToLeagueEnded;
        std::function<void()> requestLeagueLeaderboard;
        std::function<void(int32_t row)> snapLeagueList;
    };
    struct View {
        bool refreshInteractable = false;
        bool spinner = false;
        bool prizeAwardingNotice = false;
    };

    explicit LeaderboardScreenDriver(Services services) : m_s(std::move(services)) {}

    void SetLeagueSnapIndex(int32_t row) { m_leagueSnapIndex = row; }
    void SetTab(ELeaderboardType tab, bool divisionPanelActive) {
        m_tab = tab;
        m_divisionPanel = divisionPanelActive;
    }
    void Update();
    const View& Current() const { return m_view; }
    bool Claiming() const { return m_claiming; }

private:
    void ClaimReward();

    Services m_s;
    View m_view;
    ELeaderboardType m_tab = ELeaderboardType::League;
    bool m_divisionPanel = false;
    int32_t m_leagueSnapIndex = -1;
    bool m_claiming = false;
};

// The hall of fame popup's tab refreshes: each is reported, except the first after showing
// (the inventory arrives afterwards and triggers the reported one).
class HallOfFameViewReport {
public:
    void OnShow() { m_isFirstRefresh = true; }
    // True when this refresh is reported.
    bool OnTabRefreshed() {
        if (m_isFirstRefresh) {
            m_isFirstRefresh = false;
            return false;
        }
        return true;
    }

private:
    bool m_isFirstRefresh = true;
};

}  // namespace pitlune
