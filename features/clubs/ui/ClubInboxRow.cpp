/*
 * Binds one inbox row to a message and runs its buttons through the behaviour made for that
 * message. SetIndex replaces the old behaviour, picks the animator trigger by the message's kind
 * and listens for the hub's closing. An inactive row keeps its trigger until OnEnable plays it.
 * The static methods map a message to its trigger and its texts without touching the row.
 */
#include "features/clubs/ui/ClubInboxRow.h"

#include "ui/core/UIEnums.h"

namespace pitlune::clubs_ui {

using namespace QZ::Clubs;

ClubInboxRow::ClubInboxRow(Inbox inbox, InboxBehaviourServices services)
    : m_inbox(std::move(inbox)), m_services(std::move(services)) {}

ClubInboxRow::~ClubInboxRow() {
    // The subscription's handler captures this row, so it ends before the rest is torn down.
    m_onPopupClosed.Dispose();
    DropBehaviour();
}

std::optional<std::string> ClubInboxRow::TriggerFor(const QuarnClubsInbox::ClientInboxMessage& message) {
    // The kind is found by casts tried in turn, and the first match wins. ContentFor tests the
    // same six kinds, so a new kind needs a branch in both.
    if (dynamic_cast<const ClubWideMessage*>(&message)) return "FromPlayer";
    if (dynamic_cast<const DeclineJoinRequestMessage*>(&message)) return "DeclinedJoinRequest";
    if (dynamic_cast<const JoinInviteMessage*>(&message)) return "ClubInvite";
    if (dynamic_cast<const AcceptedJoinRequestMessage*>(&message)) return "AcceptedJoinRequest";
    if (dynamic_cast<const QuarnClubsInbox::JoinClubRequestMessage*>(&message)) return "JoinRequest";
    if (const auto* gift = dynamic_cast<const ClubmateGiftMessage*>(&message)) {
        // The claim time picks between the two gift animations, just as it decides in ContentFor
        // whether a claim button is offered.
        return gift->ClaimedAt ? "PitPassGiftClaimed" : "PitPassGiftClaim";
    }
    // This empty result is what makes SetIndex refuse the message.
    return std::nullopt;
}

std::optional<ClubInboxRow::Content> ClubInboxRow::ContentFor(const QuarnClubsInbox::ClientInboxMessage& message) {
    Content c;
    if (const auto* wide = dynamic_cast<const ClubWideMessage*>(&message)) {
        c.title = wide->Title;
        c.body = wide->Body;
        // These are the player's own words, so they are marked as literal and not as localisation
        // keys.
        c.literalTitle = c.literalBody = true;
        c.sender = true;
        return c;
    }
    if (const auto* declined = dynamic_cast<const DeclineJoinRequestMessage*>(&message)) {
        // A kick arrives as the same message type as a declined request, and the flag alone tells
        // them apart.
        c.title = declined->IsKickMessage ? "CLUB_INBOX_KICKED_TITLE" : "CLUB_INBOX_JOIN_REQUEST_DECLINED_TITLE";
        c.body = declined->IsKickMessage ? "CLUB_INBOX_KICKED_BODY" : "CLUB_INBOX_JOIN_REQUEST_DECLINED_BODY";
        c.bodyArgs = {declined->ClubName};
        return c;
    }
    if (const auto* invite = dynamic_cast<const JoinInviteMessage*>(&message)) {
        c.title = "CLUB_MESSAGE_INVITE_TITLE";
        c.body = "CLUB_MESSAGE_INVITE_BODY";
        c.bodyArgs = {invite->ClubName};
        c.accept = c.decline = true;
        return c;
    }
    if (const auto* accepted = dynamic_cast<const AcceptedJoinRequestMessage*>(&message)) {
        c.title = "CLUB_MESSAGE_JOIN_REQUEST_ACCEPTED_TITLE";
        c.body = "CLUB_MESSAGE_JOIN_REQUEST_ACCEPTED_BODY";
        c.bodyArgs = {accepted->ClubName};
        c.accept = c.decline = true;
        return c;
    }
    if (dynamic_cast<const QuarnClubsInbox::JoinClubRequestMessage*>(&message)) {
        c.title = "CLUB_MESSAGE_JOIN_REQUEST_TITLE";
        c.body = "CLUB_MESSAGE_JOIN_REQUEST_BODY";
        // A missing sender name becomes an empty argument, so the text still gets the one it
        // expects.
        c.bodyArgs = {message.SenderName.value_or("")};
        c.accept = c.decline = c.sender = true;
        return c;
    }
    if (const auto* gift = dynamic_cast<const ClubmateGiftMessage*>(&message)) {
        c.title = gift->ClubName;
        c.literalTitle = true;
        c.body = "CLUBMATE_GIFT_INBOX_MESSAGE";
        c.bodyArgs = {message.SenderName.value_or("")};
        c.accept = !gift->ClaimedAt.has_value();
        return c;
    }
    return std::nullopt;
}

bool ClubInboxRow::SetIndex(int32_t index, bool rowActive) {
    // The old behaviour goes before any early return, so a row that finds no message has none left
    // and its buttons do nothing.
    DropBehaviour();
    const Message message = m_inbox.messageAt ? m_inbox.messageAt(index) : nullptr;
    if (!message) return false;
    const std::optional<std::string> trigger = TriggerFor(*message);
    if (!trigger) return false;
    m_behaviour = MakeInboxMessageBehaviour(*message, m_inbox.claimedGifts ? m_inbox.claimedGifts() : 0, m_services);
    if (rowActive) {
        // An older kept trigger is dropped here, or the next OnEnable would play it over the one
        // just set.
        m_keptTrigger.reset();
        m_triggersSet.push_back(*trigger);
    } else {
        m_keptTrigger = trigger;
    }
    // Without a router of its own the row listens on the global one.
    EventRouter& router = m_services.router ? *m_services.router : EventRouter::Global();
    m_onPopupClosed.Dispose();
    m_onPopupClosed = RouterSubscription(
        router,
        EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
            const auto* closed = std::any_cast<PopupNames>(&payload);
            // Other popups closing, or a payload of another type, leave the row alone.
            if (closed && *closed == PopupNames::InboxHub) OnDisable();
        }),
        std::vector<EventValue>{QuarnUIEventCode::OnPopupClosed});
    return true;
}

void ClubInboxRow::OnEnable() {
    // A kept trigger plays once; enabling again without a new SetIndex adds nothing.
    if (!m_keptTrigger) return;
    m_triggersSet.push_back(*m_keptTrigger);
    m_keptTrigger.reset();
}

void ClubInboxRow::OnDisable() {
    // Only a gift's behaviour has a disable step. The cast gives null for the other kinds and for
    // an empty row. The behaviour itself stays, so the buttons still reach it afterwards.
    if (auto* gift = dynamic_cast<ClubmateGiftMessageBehaviour*>(m_behaviour.get())) gift->OnDisable();
    m_onPopupClosed.Dispose();
}

void ClubInboxRow::OnClickAccept() {
    if (m_behaviour) m_behaviour->AcceptMessage();
}
void ClubInboxRow::OnClickDecline() {
    if (m_behaviour) m_behaviour->DeclineMessage();
}
void ClubInboxRow::OnClickHide() {
    if (m_behaviour) m_behaviour->HideMessage();
}
void ClubInboxRow::OnClickProfile() {
    if (m_behaviour) m_behaviour->OpenSenderProfile();
}

void ClubInboxRow::DropBehaviour() {
    // Dispose runs while the behaviour still exists, then the row lets go of it; an empty row
    // passes through unchanged.
    if (m_behaviour) m_behaviour->Dispose();
    m_behaviour.reset();
}

}  // namespace pitlune::clubs_ui
