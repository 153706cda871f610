/*
 * Runs one club invitation at a time, from the request to the outcome popup. InviteMember raises
 * the in-flight flag, subscribes to the answers, opens the loading popup, arms the time limit and
 * sends the request. An answer, the time limit and a closing profile popup all go through End, and
 * the first to arrive clears the flag, so later ones find nothing to finish.
 */
#include "features/home/profile/ClubInviteFlow.h"

namespace pitlune {

ClubInviteOutcomePopup ClubInviteFlow::OutcomeOf(ClubInviteStatus status) {
    switch (status) {
        case ClubInviteStatus::Full: return ClubInviteOutcomePopup::ClubFull;
        case ClubInviteStatus::InsufficientRights: return ClubInviteOutcomePopup::InsufficientRights;
        case ClubInviteStatus::MessageAlreadyExists: return ClubInviteOutcomePopup::MessageAlreadyExists;
        case ClubInviteStatus::IneligibleToJoin: return ClubInviteOutcomePopup::CandidateNotEligible;
        // The time limit reports Fail, which has no case of its own and so ends here.
        default: return ClubInviteOutcomePopup::GenericFailure;
    }
}

void ClubInviteFlow::InviteMember(const std::string& playerId, int64_t flags) {
    if (m_inFlight || !(m_services.ClubsEnabled && m_services.ClubsEnabled())) return;
    m_inFlight = true;
    m_playerId = playerId;
    m_flags = flags;
    // Listening starts before the request goes out, so an answer delivered during the send call
    // still finds its handler.
    if (m_services.SubscribeInviteResults) {
        m_unsubscribe = m_services.SubscribeInviteResults([this] { OnSuccess(); },
                                                          [this](ClubInviteStatus s) { OnFailed(s); });
    }
    if (m_services.OpenLoadingPopup) m_services.OpenLoadingPopup();
    if (m_services.RunAfter) m_cancelLimit = m_services.RunAfter(m_limitSeconds, [this] { OnFailed(ClubInviteStatus::Fail); });
    if (m_services.NetworkInvitePlayerToClub) m_services.NetworkInvitePlayerToClub(playerId);
}

bool ClubInviteFlow::End() {
    if (!m_inFlight) return false;
    // The flag drops before the callbacks run, so a nested End from one of them returns false at
    // once.
    m_inFlight = false;
    if (auto unsubscribe = std::move(m_unsubscribe)) unsubscribe();
    if (auto cancel = std::move(m_cancelLimit)) cancel();
    m_unsubscribe = nullptr;
    m_cancelLimit = nullptr;
    return true;
}

void ClubInviteFlow::OnSuccess() {
    if (!End()) return;
    if (m_services.CloseLoadingPopup) m_services.CloseLoadingPopup();
    if (m_services.LogSentClubInvite) m_services.LogSentClubInvite(m_playerId, m_flags);
    if (m_services.ShowOutcome) m_services.ShowOutcome(ClubInviteOutcomePopup::InviteSent, ClubInviteStatus::Success);
}

void ClubInviteFlow::OnFailed(ClubInviteStatus status) {
    if (!End()) return;
    if (m_services.CloseLoadingPopup) m_services.CloseLoadingPopup();
    if (m_services.ShowOutcome) m_services.ShowOutcome(OutcomeOf(status), status);
}

void ClubInviteFlow::OnPopupClosed() {
    if (End() && m_services.CloseLoadingPopup) m_services.CloseLoadingPopup();
}

}  // namespace pitlune
