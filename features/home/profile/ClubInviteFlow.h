#pragma once
// The profile popup's invitation to the player's club: the two answer subscriptions, the loading
// popup and the popup chosen by the answer's status.
//
// The subscriptions end with the answer or with the profile popup, whichever comes first, and the
// wait for an answer has a limit (a setting): a lost answer ends in the generic invite-failure
// popup instead of leaving the loading popup up.

#include "features/clubs/core/ClubReplies.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

// The club manager's invite statuses, as its invite events carry them.
using ClubInviteStatus = Quarn::Clubs::ClubInviteStatus;

enum class ClubInviteOutcomePopup : int32_t {
    InviteSent, ClubFull, InsufficientRights, MessageAlreadyExists, CandidateNotEligible, GenericFailure
};

class ClubInviteFlow {
public:
    using Cancel = std::function<void()>;
    struct Services {
        std::function<bool()> ClubsEnabled;
        // Subscribes to the invite's success and failure events; the result unsubscribes both.
        std::function<Cancel(std::function<void()> onSuccess, std::function<void(ClubInviteStatus)> onFailed)> SubscribeInviteResults;
        std::function<void(const std::string& playerId)> NetworkInvitePlayerToClub;
        std::function<void()> OpenLoadingPopup;
        std::function<void()> CloseLoadingPopup;
        // A one-shot timer on the frame clock; the result cancels it.
        std::function<Cancel(double seconds, std::function<void()>)> RunAfter;
        std::function<void(const std::string& playerId, int64_t flags)> LogSentClubInvite;
        std::function<void(ClubInviteOutcomePopup, ClubInviteStatus)> ShowOutcome;
    };

    ClubInviteFlow(Services services, double answerLimitSeconds)
        : m_services(std::move(services)), m_limitSeconds(answerLimitSeconds) {}
    ~ClubInviteFlow() { End(); }
    ClubInviteFlow(const ClubInviteFlow&) = delete;
    ClubInviteFlow& operator=(const ClubInviteFlow&) = delete;

    // flags: the current flags of the statistics on show (0 when none are loaded).
    void InviteMember(const std::string& playerId, int64_t flags);
    // The profile popup closes: an invitation in flight stops listening and its loading popup goes.
    void OnPopupClosed();
    bool InFlight() const { return m_inFlight; }

    static ClubInviteOutcomePopup OutcomeOf(ClubInviteStatus status);

private:
    void OnSuccess();
    void OnFailed(ClubInviteStatus status);
    // Unsubscribes and cancels the limit; true when an invitation was in flight.
    bool End();

    Services m_services;
    double m_limitSeconds;
    bool m_inFlight = false;
    std::string m_playerId;
    int64_t m_flags = 0;
    Cancel m_unsubscribe;
    Cancel m_cancelLimit;
};

}  // namespace pitlune
