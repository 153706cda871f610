/*
 * Runs the leaderboard screen frame by frame and starts the prize claim without a tap. Update
 * reads the services into the View and, when prizes are ready, hands over to ClaimReward, whose
 * callback closes the popup and picks the next step.
 */
#include "features/season/ui/LeaderboardScreenDriver.h"

namespace pitlune {

void LeaderboardScreenDriver::Update() {
    // An open popup skips the whole frame, so a pending snap index is kept until the popup is
    // gone.
    if (m_s.anyPopupOpen && m_s.anyPopupOpen()) return;
    if (m_leagueSnapIndex >= 0) {
        if (m_s.snapLeagueList) m_s.snapLeagueList(m_leagueSnapIndex);
        m_leagueSnapIndex = -1;
    }
    if (m_s.updateLeagueStatusAndRegistration) m_s.updateLeagueStatusAndRegistration();
    // Without a cooldown service the refresh button stays usable.
    m_view.refreshInteractable = !m_s.leagueLeaderboardCooldown || m_s.leagueLeaderboardCooldown() <= 0.0f;
    m_view.spinner = m_s.shouldShowLoadingSpinner && m_s.shouldShowLoadingSpinner(m_tab) && !m_divisionPanel;
    const auto prize = m_s.prizeState ? m_s.prizeState() : WeeklyLeaguePrizeState::NoPrize;
    m_view.prizeAwardingNotice = prize != WeeklyLeaguePrizeState::NoPrize;
    if (prize == WeeklyLeaguePrizeState::PrizesReadyToClaim) ClaimReward();
}

void LeaderboardScreenDriver::ClaimReward() {
    // One claim at a time: the loading popup covers the screen meanwhile, and the manager marks
    // its request in flight.
    if (m_claiming || (m_s.requestInFlight && m_s.requestInFlight())) return;
    if (!m_s.unclaimedPrizes || m_s.unclaimedPrizes() <= 0 || !m_s.claimFirstLeaguePrize) return;
    // Set before the call, so that a callback run at once still ends with the flag cleared, and
    // later frames cannot start a second claim.
    m_claiming = true;
    if (m_s.loadingPopup) m_s.loadingPopup(true);
    m_s.claimFirstLeaguePrize([this](bool success) {
        m_claiming = false;
        if (m_s.loadingPopup) m_s.loadingPopup(false);
        if (success) {
            if (m_s.goToLeagueEnded) m_s.goToLeagueEnded();
        } else if (m_s.requestLeagueLeaderboard) {
            m_s.requestLeagueLeaderboard();
        }
    });
}

}  // namespace pitlune
