/*
 * Turns the grand slam's state and its results flag into one View, and steps two timed tasks that
 * keep it current. Refresh rebuilds the View and arms the tasks; Update then checks the state once
 * a second while it is coming soon, and requests remote configuration while results are awaited.
 * Fetched data comes back through OnRemoteConfigFetched, which refreshes again.
 */
#include "features/season/ui/GrandSlamPanel.h"

namespace pitlune {

void GrandSlamPanel::Refresh() {
    // A missing state service counts as coming soon, and a missing results service as results not
    // set.
    const auto state = m_services.state ? m_services.state() : ChampionsGrandSlamState::ComingSoon;
    const bool results = m_services.haveResultsBeenSet && m_services.haveResultsBeenSet();
    View v;
    v.state = state;
    v.statesContainer = state != ChampionsGrandSlamState::ComingSoon;
    v.leaderboard = state == ChampionsGrandSlamState::Completed && results;
    v.waitingForResults = state == ChampionsGrandSlamState::Completed && !results;
    v.qualificationStatus = state == ChampionsGrandSlamState::QualifyingComplete || state == ChampionsGrandSlamState::Active;
    v.requirements = state == ChampionsGrandSlamState::Qualifying;
    switch (state) {
        case ChampionsGrandSlamState::Qualifying: v.countdown = Countdown::QualifyingEnds; break;
        case ChampionsGrandSlamState::QualifyingComplete: v.countdown = Countdown::EventBegins; break;
        case ChampionsGrandSlamState::Active: v.countdown = Countdown::EventEnds; break;
        default: break;
    }
    m_view = v;
    m_checkingComingSoon = state == ChampionsGrandSlamState::ComingSoon;
    if (m_checkingComingSoon) m_checkClock = 0.0f;
    // The !m_polling test protects a wait already running: a second Refresh during the poll would
    // otherwise zero it and fetch early.
    if (state == ChampionsGrandSlamState::Completed && !results && !m_polling) {
        m_polling = true;
        m_pollWait = 0.0f;  // the first fetch goes out on the next frame
    }
    if (results) m_polling = false;
}

void GrandSlamPanel::OnRemoteConfigFetched(bool valid, bool resultsSet) {
    if (valid && resultsSet) Refresh();
}

void GrandSlamPanel::Update(float realDeltaTime) {
    if (m_checkingComingSoon) {
        m_checkClock += realDeltaTime;
        if (m_checkClock >= 1.0f) {
            m_checkClock = 0.0f;
            // Refresh runs only once the state has moved on, and it clears the checking flag
            // itself.
            if (m_services.state && m_services.state() != ChampionsGrandSlamState::ComingSoon) Refresh();
        }
    }
    if (!m_polling) return;
    // Results that are already set end the poll before another fetch is counted or sent.
    if (m_services.haveResultsBeenSet && m_services.haveResultsBeenSet()) {
        m_polling = false;
        return;
    }
    m_pollWait -= realDeltaTime;
    if (m_pollWait > 0.0f) return;
    ++m_fetches;
    if (m_services.refreshRemoteConfig) m_services.refreshRemoteConfig();
    const float interval = m_services.pollingInterval ? m_services.pollingInterval() : 0.0f;
    // A missing or zero interval must not fetch every frame: at least one second apart.
    m_pollWait = interval > 1.0f ? interval : 1.0f;
}

void GrandSlamPanel::Stop() {
    m_checkingComingSoon = false;
    m_polling = false;
}

}  // namespace pitlune
