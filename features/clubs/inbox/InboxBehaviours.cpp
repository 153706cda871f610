#include "features/clubs/inbox/InboxBehaviours.h"

#include "features/clubs/IClubServices.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "foundation/logging/QZLogUtil.h"

namespace QZ::Clubs {

using pitlune::ClubEventCode;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::PopupNames;
using pitlune::QZClubEventCode;

std::optional<ClubInviteStatus> InviteStatusOf(const EventParameter& payload) {
    if (const auto* status = std::any_cast<ClubInviteStatus>(&payload)) return *status;
    if (const auto* number = std::any_cast<int32_t>(&payload)) return static_cast<ClubInviteStatus>(*number);
    return std::nullopt;
}

// The result the club manager routes with Club_UserClubJoined (a ClubJoinResult), or its number.
std::optional<Quarn::Clubs::ClubJoinResult> JoinResultOf(const EventParameter& payload) {
    if (const auto* result = std::any_cast<Quarn::Clubs::ClubJoinResult>(&payload)) return *result;
    if (const auto* number = std::any_cast<int32_t>(&payload)) return static_cast<Quarn::Clubs::ClubJoinResult>(*number);
    return std::nullopt;
}

// ---------------------------------------------------------------- base

InboxMessageBehaviour::InboxMessageBehaviour(const QuarnClubsInbox::ClientInboxMessage& message,
                                             InboxBehaviourServices services)
    : m_services(std::move(services)),
      m_messageId(message.MessageId),
      m_expiryDateTime(message.ExpiryDateTime),
      m_userName(message.SenderName.value_or(std::string())),
      m_region(message.Region.value_or(std::string())) {}

EventRouter& InboxMessageBehaviour::Router() const {
    return m_services.router != nullptr ? *m_services.router : EventRouter::Global();
}

void InboxMessageBehaviour::OpenPopup(PopupNames name, std::shared_ptr<pitlune::QuarnPopupData> data) const {
    if (m_services.openPopup) m_services.openPopup(name, std::move(data));
}

void InboxMessageBehaviour::ClosePopup(PopupNames name) const {
    if (m_services.closePopup) m_services.closePopup(name);
}

void InboxMessageBehaviour::Notice(ClubNotice notice) const {
    if (m_services.showNotice) m_services.showNotice(notice);
}

void InboxMessageBehaviour::HideMessage() {
    if (m_services.hideMessage) m_services.hideMessage(m_messageId, m_expiryDateTime);
}

void InboxMessageBehaviour::ClearSubscriptions() {
    m_onActionSuccessSubscription.reset();
    m_onActionFailureSubscription.reset();
}

void InboxMessageBehaviour::SubscribeAction(pitlune::EventValue success,
                                            std::function<void(const EventParameter&)> onSuccess,
                                            pitlune::EventValue failure,
                                            std::function<void(const EventParameter&)> onFailure) {
    ClearSubscriptions();
    m_onActionSuccessSubscription.emplace(
        On(Router(), success, [onSuccess](pitlune::EventValue, const EventParameter& p) { onSuccess(p); }));
    m_onActionFailureSubscription.emplace(
        On(Router(), failure, [onFailure](pitlune::EventValue, const EventParameter& p) { onFailure(p); }));
}

// ---------------------------------------------------------------- messages from a club

MessageFromClubBehaviour::MessageFromClubBehaviour(const MessageFromClub& message, InboxBehaviourServices services)
    : InboxMessageBehaviour(message, std::move(services)),
      m_clubId(message.ClubId),
      m_clubBadge(message.ClubBadge),
      m_clubName(message.ClubName),
      m_clubRole(message.SenderRole) {
    m_userId = message.SenderId;
    m_socialID = message.SocialId;
    m_frameID = message.FrameId;
    m_pitPassProId = message.PitPassProId;
}

void MessageFromClubBehaviour::OpenSenderProfile() {
    if (m_services.playerId && m_services.playerId() == m_userId.ToString()) return;  // the player's own message
    const bool ownClub = m_services.isUserInClub && m_services.isUserInClub() && m_services.userClubId &&
                         m_services.userClubId() == m_clubId;
    OpenPopup(PopupNames::PlayerProfilePopup,
              std::make_shared<pitlune::UIPlayerProfilePopupData>(
                  0,
                  std::vector<pitlune::PlayerProfileData>{pitlune::PlayerProfileData(m_userId, m_userName, m_socialID, m_frameID, m_region,
                                                                   m_clubBadge, m_clubName, m_clubRole, m_pitPassProId)},
                  ownClub ? pitlune::PlayerProfilePopupState::PlayersClubMembers : pitlune::PlayerProfilePopupState::OtherClubMembers));
}

// ---------------------------------------------------------------- joining a club

JoinClubBehaviour::JoinClubBehaviour(const MessageFromClub& message, InboxBehaviourServices services)
    : MessageFromClubBehaviour(message, std::move(services)) {
    // Once the player joins any club, the invitations shown stop offering a join.
    m_userJoinedClubSubscription.emplace(
        On(Router(), ClubEventCode::Club_UserClubJoined, [this](pitlune::EventValue, const EventParameter& payload) {
            if (JoinResultOf(payload) == Quarn::Clubs::ClubJoinResult::Success) HideMessage();
        }));
}

JoinClubBehaviour::~JoinClubBehaviour() { Dispose(); }

void JoinClubBehaviour::AcceptMessage() {
    OpenPopup(PopupNames::LoadingPopup);
    SearchForNewClub();
}

void JoinClubBehaviour::SearchForNewClub() {
    if (!m_getClubEventSubscription) {
        m_getClubEventSubscription.emplace(On(Router(), ClubEventCode::Club_SearchReceived,
                                              [this](pitlune::EventValue, const EventParameter& payload) {
                                                  OnNewClubReceived(payload);
                                              }));
    }
    if (m_services.networkSearchClubById) m_services.networkSearchClubById(m_clubId);
}

void JoinClubBehaviour::OnNewClubReceived(const EventParameter& payload) {
    m_getClubEventSubscription.reset();
    const auto* clubs = std::any_cast<std::vector<std::shared_ptr<QZClubModel>>>(&payload);
    if (clubs == nullptr || clubs->empty() || !clubs->front()) {
        ClosePopup(PopupNames::LoadingPopup);
        if (m_services.showClubNoLongerExists) m_services.showClubNoLongerExists(m_clubId);
        return;
    }
    m_club = clubs->front();
    const int32_t highest = m_services.highestDivision ? m_services.highestDivision() : 0;
    if (highest < m_club->MinWeeklyLeagueDivision) {
        ClosePopup(PopupNames::LoadingPopup);
        Notice(ClubNotice::DivisionNotMet);
        return;
    }
    const int32_t limit = m_services.maxClubMemberLimit ? m_services.maxClubMemberLimit() : 0;
    if (m_club->NumMembers < limit) {
        if (!(m_services.isUserInClub && m_services.isUserInClub())) {
            JoinClub();
            return;
        }
        ClosePopup(PopupNames::LoadingPopup);
        ShowLeaveClubPopup();
        return;
    }
    ClosePopup(PopupNames::LoadingPopup);
    Notice(ClubNotice::JoinFailClubIsFull);
}

void JoinClubBehaviour::JoinClub() {
    SubscribeAction(
        ClubEventCode::Network_InviteAcceptSuccess,
        [this](const EventParameter&) {
            ClosePopup(PopupNames::LoadingPopup);
            HideMessage();
            if (m_services.joinClubAfterAcceptingInvite) m_services.joinClubAfterAcceptingInvite(m_club, "Inbox");
            Dispose();
        },
        ClubEventCode::Network_InviteAcceptFailed,
        [this](const EventParameter& payload) {
            ClosePopup(PopupNames::LoadingPopup);
            if (const auto status = InviteStatusOf(payload)) HandleInviteAcceptFailed(*status);
            Dispose();
        });
    if (m_services.networkAcceptClubInvite) m_services.networkAcceptClubInvite(m_messageId);
}

void JoinClubBehaviour::ShowLeaveClubPopup() {
    if (m_services.unableToLeaveClub && m_services.unableToLeaveClub()) {
        OpenPopup(PopupNames::ClubPopup_TransferofPower);
        return;
    }
    auto data = std::make_shared<ClubLeavePopupData>();
    data->CustomLeaveAction = WhileAlive([this] {
        if (!m_services.leaveCurrentClubThenAcceptInviteForNewClub) return;
        LeaveThenAcceptCallbacks callbacks;
        callbacks.onLeaveSuccess = WhileAlive([this] { OpenPopup(PopupNames::LoadingPopup); });
        callbacks.onAcceptSuccess = WhileAlive([this] {
            ClosePopup(PopupNames::LoadingPopup);
            HideMessage();
            Dispose();
        });
        callbacks.onAcceptFailure = WhileAlive([this](ClubInviteStatus status) {
            ClosePopup(PopupNames::LoadingPopup);
            HandleInviteAcceptFailed(status);
        });
        callbacks.onRequestFailure = WhileAlive([this] { ClosePopup(PopupNames::LoadingPopup); });
        m_services.leaveCurrentClubThenAcceptInviteForNewClub(m_messageId, m_club, "Inbox", std::move(callbacks));
    });
    OpenPopup(PopupNames::ClubPopup_LeaveClub, data);
}

void JoinClubBehaviour::HandleInviteAcceptFailed(ClubInviteStatus status) {
    switch (status) {
        case ClubInviteStatus::Fail: Notice(ClubNotice::GenericRequestError); break;
        case ClubInviteStatus::Full: Notice(ClubNotice::JoinFailClubIsFull); break;
        case ClubInviteStatus::InsufficientRights: Notice(ClubNotice::InsufficientRights); break;
        case ClubInviteStatus::CandidateIsAlreadyInDifferentClub: Notice(ClubNotice::AlreadyInAnotherClub); break;
        case ClubInviteStatus::MessageNoLongerExists:
            Notice(ClubNotice::MessageNoLongerExists);
            HideMessage();
            break;
        case ClubInviteStatus::MessageAlreadyExists:
            Notice(ClubNotice::MessageAlreadyExists);
            HideMessage();
            break;
        default: break;
    }
}

void JoinClubBehaviour::DeclineMessage() {
    SubscribeAction(
        ClubEventCode::Network_InviteDeclineSuccess,
        [this](const EventParameter&) {
            ClosePopup(PopupNames::LoadingPopup);
            HideMessage();
            Dispose();
        },
        ClubEventCode::Network_InviteDeclineFailed,
        [this](const EventParameter&) {
            ClosePopup(PopupNames::LoadingPopup);
            Notice(ClubNotice::GenericRequestError);
            HideMessage();
            Dispose();
        });
    OpenPopup(PopupNames::LoadingPopup);
    if (m_services.networkDeclineInvite) m_services.networkDeclineInvite(m_messageId);
}

void JoinClubBehaviour::Dispose() {
    ClearSubscriptions();
    m_getClubEventSubscription.reset();
    m_userJoinedClubSubscription.reset();
}

// ---------------------------------------------------------------- answering a join request

JoinRequestMessageBehaviour::JoinRequestMessageBehaviour(const QuarnClubsInbox::JoinClubRequestMessage& message,
                                                         InboxBehaviourServices services)
    : InboxMessageBehaviour(message, std::move(services)) {
    m_userId = message.SenderId;
    m_socialID = message.SocialId;
    m_frameID = message.FrameId;
    m_pitPassProId = message.PitPassProId;
}

void JoinRequestMessageBehaviour::AcceptMessage() { Answer(true); }
void JoinRequestMessageBehaviour::DeclineMessage() { Answer(false); }

void JoinRequestMessageBehaviour::Answer(bool accepting) {
    SubscribeAction(
        accepting ? ClubEventCode::Network_JoinRequestAcceptSuccess : ClubEventCode::Network_JoinRequestDeclineSuccess,
        [this](const EventParameter&) {
            ClosePopup(PopupNames::LoadingPopup);
            Notice(ClubNotice::ResponseSent);
            HideMessage();
            Dispose();
        },
        accepting ? ClubEventCode::Network_JoinRequestAcceptFailed : ClubEventCode::Network_JoinRequestDeclineFailed,
        [this, accepting](const EventParameter& payload) { OnAnswerFailed(accepting, payload); });
    OpenPopup(PopupNames::LoadingPopup);
    const auto& send = accepting ? m_services.networkAcceptJoinRequest : m_services.networkDeclineJoinRequest;
    if (send) send(m_messageId);
}

void JoinRequestMessageBehaviour::OnAnswerFailed(bool accepting, const EventParameter& payload) {
    ClosePopup(PopupNames::LoadingPopup);
    const auto status = InviteStatusOf(payload);
    if (!status) {
        Dispose();
        return;
    }
    auto unsupported = [&] {
        pitlune::QZLogUtil::LogWarning("Unsupported ClubInviteStatus value " + std::to_string(static_cast<int32_t>(*status)));
        Notice(ClubNotice::GenericRequestError);
        HideMessage();
    };
    switch (*status) {
        case ClubInviteStatus::Fail: Notice(ClubNotice::GenericRequestError); break;
        case ClubInviteStatus::Full:
            if (accepting) {
                Notice(ClubNotice::ClubIsFullError);
            } else {
                unsupported();
            }
            break;
        case ClubInviteStatus::InsufficientRights: Notice(ClubNotice::InsufficientRights); break;
        case ClubInviteStatus::CandidateIsAlreadyInDifferentClub:
            Notice(ClubNotice::RequesterAlreadyJoinedClub);
            HideMessage();
            break;
        case ClubInviteStatus::MessageNoLongerExists:
            Notice(ClubNotice::MessageNoLongerExists);
            HideMessage();
            break;
        case ClubInviteStatus::MessageAlreadyExists:
            Notice(ClubNotice::MessageAlreadyExists);
            HideMessage();
            break;
        default: unsupported(); break;
    }
    Dispose();
}

void JoinRequestMessageBehaviour::OpenSenderProfile() {
    OpenPopup(PopupNames::PlayerProfilePopup,
              std::make_shared<pitlune::UIPlayerProfilePopupData>(
                  0, std::vector<pitlune::PlayerProfileData>{pitlune::PlayerProfileData(m_userId, m_userName, m_socialID, m_frameID, m_region, m_pitPassProId)},
                  pitlune::PlayerProfilePopupState::OtherProfile));
}

// ---------------------------------------------------------------- clubmate gifts

ClubmateGiftMessageBehaviour::ClubmateGiftMessageBehaviour(const ClubmateGiftMessage& message, int32_t claimedGifts,
                                                           InboxBehaviourServices services)
    : InboxMessageBehaviour(message, std::move(services)),
      m_clubName(message.ClubName),
      m_giftId(message.GiftId),
      m_claimedAt(message.ClaimedAt),
      m_claimedGifts(claimedGifts) {
    m_userId = message.SenderId;
}

void ClubmateGiftMessageBehaviour::AcceptMessage() {
    SubscribeAction(
        QZClubEventCode::NetworkClaimClubmateGiftSuccess,
        [this](const EventParameter& payload) { OnClaimSucceeded(payload); },
        QZClubEventCode::NetworkClaimClubmateGiftFailed, [this](const EventParameter&) { OnFinished(); });
    OpenPopup(PopupNames::LoadingPopup);
    if (m_services.networkClaimClubmateGift) m_services.networkClaimClubmateGift(m_giftId, m_clubName);
}

void ClubmateGiftMessageBehaviour::OnClaimSucceeded(const EventParameter& payload) {
    if (std::any_cast<std::shared_ptr<QZClaimClubmateGiftResponse>>(&payload) == nullptr) return;
    // The inbox sync brings the gift back with its claimed time and the new claimed count;
    // its end, or its failure, closes the loading popup.
    SubscribeAction(
        QuarnClubsInbox::ClubInboxEventCode::UnParsedMessagesUpdated, [this](const EventParameter&) { OnFinished(); },
        QuarnClubsInbox::ClubInboxEventCode::SyncFailed, [this](const EventParameter&) { OnFinished(); });
    if (m_services.syncInbox) m_services.syncInbox();
    if (m_services.logClubGiftReceived) {
        const auto pitPass = m_services.currentPitPass ? m_services.currentPitPass() : nullptr;
        const std::string index =
            pitPass && pitPass->pitPassEvent ? std::to_string(pitPass->pitPassEvent->index) : std::string();
        m_services.logClubGiftReceived(m_userId.ToString(), m_userName, "Inbox", index, m_claimedGifts + 1);
    }
}

void ClubmateGiftMessageBehaviour::OnFinished() {
    ClosePopup(PopupNames::LoadingPopup);
    ClearSubscriptions();
}

void ClubmateGiftMessageBehaviour::OnDisable() {
    if (HasBeenClaimed()) HideMessage();
}

// ---------------------------------------------------------------- the row's choice

std::unique_ptr<InboxMessageBehaviour> MakeInboxMessageBehaviour(const QuarnClubsInbox::ClientInboxMessage& message,
                                                                 int32_t claimedGifts, InboxBehaviourServices services) {
    if (const auto* gift = dynamic_cast<const ClubmateGiftMessage*>(&message)) {
        return std::make_unique<ClubmateGiftMessageBehaviour>(*gift, claimedGifts, std::move(services));
    }
    if (const auto* request = dynamic_cast<const QuarnClubsInbox::JoinClubRequestMessage*>(&message)) {
        return std::make_unique<JoinRequestMessageBehaviour>(*request, std::move(services));
    }
    if (const auto* decline = dynamic_cast<const DeclineJoinRequestMessage*>(&message)) {
        return std::make_unique<DeclineJoinRequestBehaviour>(*decline, std::move(services));
    }
    if (const auto* wide = dynamic_cast<const ClubWideMessage*>(&message)) {
        return std::make_unique<ClubWideBehaviour>(*wide, std::move(services));
    }
    if (const auto* club = dynamic_cast<const MessageFromClub*>(&message)) {
        return std::make_unique<JoinClubBehaviour>(*club, std::move(services));  // invitation or acceptance
    }
    return nullptr;
}

}  // namespace QZ::Clubs
