#pragma once
// What the player can do with each inbox message: join the inviting club (or the club that
// accepted the request), answer another player's request to join, open the sender's profile,
// or only read; and claim a clubmate's gift. One behaviour per inbox row; an action subscribes
// its success and failure events for the time of one request, and Dispose drops them. Popups
// are opened by name; the game's notices (errors, "club is full", ...) through one callback.

#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/inbox/ClubsInboxMessageKinds.h"
#include "features/home/profile/PlayerProfileRecord.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZ::Clubs {

// The status of an answer to an invitation or a join request: the club replies' own, which the
// club manager routes with its inbox events, so a behaviour reads the payload the manager sends.
using ClubInviteStatus = Quarn::Clubs::ClubInviteStatus;

// The game object's club notices (each a popup the game opens with its own texts).
enum class ClubNotice : int32_t {
    GenericRequestError,       // ShowClubGenericRequestErrorPopup
    DivisionNotMet,            // ShowClubDivisionNotMetPopup
    JoinFailClubIsFull,        // ShowClubJoinFailClubIsFullPopup
    ClubIsFullError,           // ShowClubIsFullErrorPopup
    InsufficientRights,        // ShowClubInsufficientRightsPopup
    AlreadyInAnotherClub,      // ShowYouAreAlreadyInAnotherClubPopup
    MessageNoLongerExists,     // ShowClubMessageNoLongerExistsPopup
    MessageAlreadyExists,      // ShowClubMessageAlreadyExistsPopup
    RequesterAlreadyJoinedClub,  // ShowRequesterAlreadyJoinedClubPopup
    ResponseSent,              // ShowClubResponseSentPopup
    MessageSendingInsufficientRights,  // ShowClubMessageSendingInsufficientRights (the inbox's send button)
};

// A sender's profile opens in the game's player profile popup with the popup's own record and
// payload (pitlune::PlayerProfileData in a pitlune::UIPlayerProfilePopupData), which the popup
// takes.

// The leave-club popup's data: what confirming the leave does instead of a plain leave.
class ClubLeavePopupData : public pitlune::QuarnPopupData {
public:
    std::function<void()> CustomLeaveAction;
};

// The club manager's outcome callbacks of "leave, then accept the invitation".
struct LeaveThenAcceptCallbacks {
    std::function<void()> onLeaveSuccess;
    std::function<void()> onAcceptSuccess;
    std::function<void(ClubInviteStatus)> onAcceptFailure;
    std::function<void()> onRequestFailure;
};

// What the behaviours reach of the game, the inbox and the club manager. Each may stay empty.
struct InboxBehaviourServices {
    pitlune::EventRouter* router = nullptr;  // the global router when null
    std::function<void(pitlune::PopupNames, std::shared_ptr<pitlune::QuarnPopupData>)> openPopup;
    std::function<void(pitlune::PopupNames)> closePopup;
    std::function<void(ClubNotice)> showNotice;
    // ShowClubJoinFailClubNoLongerExistsPopup, which also marks the club as recently deleted.
    std::function<void(const base::Guid& clubId)> showClubNoLongerExists;
    std::function<void(const base::Guid& messageId, const base::DateTime& expiry)> hideMessage;  // the inbox's
    std::function<std::string()> playerId;  // the saved player id text
    std::function<bool()> isUserInClub;
    std::function<base::Guid()> userClubId;
    std::function<int32_t()> highestDivision;  // SessionState.HighestDivision
    std::function<int32_t()> maxClubMemberLimit;
    std::function<bool()> unableToLeaveClub;
    std::function<void(const base::Guid& clubId)> networkSearchClubById;
    std::function<void(const base::Guid& messageId)> networkAcceptClubInvite;
    std::function<void(const base::Guid& messageId)> networkDeclineInvite;
    std::function<void(const base::Guid& messageId)> networkAcceptJoinRequest;
    std::function<void(const base::Guid& messageId)> networkDeclineJoinRequest;
    std::function<void(std::shared_ptr<QZClubModel> club, const std::string& source)> joinClubAfterAcceptingInvite;
    std::function<void(const base::Guid& messageId, std::shared_ptr<QZClubModel> club, const std::string& source,
                       LeaveThenAcceptCallbacks callbacks)>
        leaveCurrentClubThenAcceptInviteForNewClub;
    // The clubmate gift claim (QZClubManager::NetworkClaimClubmateGift) and the inbox sync.
    std::function<void(const base::Guid& giftId, const std::string& clubName)> networkClaimClubmateGift;
    std::function<void()> syncInbox;
    std::function<std::shared_ptr<pitlune::PitPassDTO>()> currentPitPass;
    // AnalyticsCollector.ClubGiftReceived: sender id, sender name, source, pit pass index, count.
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&, int32_t)>
        logClubGiftReceived;
};

// The status a failure event carries: a ClubInviteStatus, or its number.
std::optional<ClubInviteStatus> InviteStatusOf(const pitlune::EventParameter& payload);

class InboxMessageBehaviour {
public:
    InboxMessageBehaviour(const QuarnClubsInbox::ClientInboxMessage& message, InboxBehaviourServices services);
    virtual ~InboxMessageBehaviour() = default;
    InboxMessageBehaviour(const InboxMessageBehaviour&) = delete;
    InboxMessageBehaviour& operator=(const InboxMessageBehaviour&) = delete;

    virtual void AcceptMessage() = 0;
    virtual void DeclineMessage() = 0;
    virtual void OpenSenderProfile() = 0;
    virtual void Dispose() { ClearSubscriptions(); }
    // Hides the message for good: cleared in the inbox until its expiry.
    void HideMessage();
    void ClearSubscriptions();

protected:
    pitlune::EventRouter& Router() const;
    void OpenPopup(pitlune::PopupNames name, std::shared_ptr<pitlune::QuarnPopupData> data = nullptr) const;
    void ClosePopup(pitlune::PopupNames name) const;
    void Notice(ClubNotice notice) const;
    template <class F>
    static pitlune::RouterSubscription On(pitlune::EventRouter& router, pitlune::EventValue value, F handler) {
        return pitlune::RouterSubscription(router, pitlune::EventRouter::Handler2(std::move(handler)),
                                           std::vector<pitlune::EventValue>{value});
    }
    void SubscribeAction(pitlune::EventValue success, std::function<void(const pitlune::EventParameter&)> onSuccess,
                         pitlune::EventValue failure, std::function<void(const pitlune::EventParameter&)> onFailure);

    // Wraps a callback that a popup or the club manager may call after the row is gone.
    template <class F>
    auto WhileAlive(F f) {
        return [life = std::weak_ptr<int>(m_life), f = std::move(f)](auto&&... args) {
            if (!life.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    InboxBehaviourServices m_services;
    std::optional<pitlune::RouterSubscription> m_onActionSuccessSubscription;
    std::optional<pitlune::RouterSubscription> m_onActionFailureSubscription;
    base::Guid m_messageId;
    base::DateTime m_expiryDateTime;
    base::Guid m_userId;
    std::string m_userName;
    std::string m_socialID;
    std::string m_frameID;
    std::string m_region;
    std::string m_pitPassProId;
};

class MessageFromClubBehaviour : public InboxMessageBehaviour {
public:
    MessageFromClubBehaviour(const MessageFromClub& message, InboxBehaviourServices services);
    void OpenSenderProfile() override;

protected:
    base::Guid m_clubId;
    QZClubBadge m_clubBadge;
    std::string m_clubName;
    QZClubRole m_clubRole;
};

// Club-wide messages and answers that turn the player down: only read.
class ClubWideBehaviour : public MessageFromClubBehaviour {
public:
    using MessageFromClubBehaviour::MessageFromClubBehaviour;
    void AcceptMessage() override {}
    void DeclineMessage() override {}
    void Dispose() override {}
};

class DeclineJoinRequestBehaviour : public MessageFromClubBehaviour {
public:
    using MessageFromClubBehaviour::MessageFromClubBehaviour;
    void AcceptMessage() override {}
    void DeclineMessage() override {}
    void Dispose() override {}
};

// An invitation, or the club's acceptance of the player's request: join that club.
class JoinClubBehaviour : public MessageFromClubBehaviour {
public:
    JoinClubBehaviour(const MessageFromClub& message, InboxBehaviourServices services);
    ~JoinClubBehaviour() override;

    void AcceptMessage() override;
    void DeclineMessage() override;
    void Dispose() override;

    // The status table of a failed accept: the notice shown, and whether the message is hidden.
    void HandleInviteAcceptFailed(ClubInviteStatus status);

private:
    void SearchForNewClub();
    void OnNewClubReceived(const pitlune::EventParameter& payload);
    void JoinClub();
    void ShowLeaveClubPopup();

    std::shared_ptr<QZClubModel> m_club;
    std::optional<pitlune::RouterSubscription> m_userJoinedClubSubscription;
    std::optional<pitlune::RouterSubscription> m_getClubEventSubscription;
};

// Another player asks to join the player's club; the player answers for the club.
class JoinRequestMessageBehaviour : public InboxMessageBehaviour {
public:
    JoinRequestMessageBehaviour(const QuarnClubsInbox::JoinClubRequestMessage& message, InboxBehaviourServices services);

    void AcceptMessage() override;
    void DeclineMessage() override;
    void OpenSenderProfile() override;

    void OnAnswerFailed(bool accepting, const pitlune::EventParameter& payload);

private:
    void Answer(bool accepting);
};

// A clubmate's gift: the claim, then an inbox sync that brings it back claimed.
class ClubmateGiftMessageBehaviour : public InboxMessageBehaviour {
public:
    ClubmateGiftMessageBehaviour(const ClubmateGiftMessage& message, int32_t claimedGifts,
                                 InboxBehaviourServices services);

    bool HasBeenClaimed() const { return m_claimedAt.has_value(); }
    void AcceptMessage() override;
    void DeclineMessage() override {}
    void OpenSenderProfile() override {}
    // The row was disabled: a claimed gift leaves the inbox.
    void OnDisable();

private:
    void OnClaimSucceeded(const pitlune::EventParameter& payload);
    void OnFinished();

    std::string m_clubName;
    base::Guid m_giftId;
    std::optional<base::DateTime> m_claimedAt;
    int32_t m_claimedGifts = 0;
};

// The behaviour the inbox row makes for a message; none for a kind without one.
std::unique_ptr<InboxMessageBehaviour> MakeInboxMessageBehaviour(const QuarnClubsInbox::ClientInboxMessage& message,
                                                                 int32_t claimedGifts, InboxBehaviourServices services);

}  // namespace QZ::Clubs
