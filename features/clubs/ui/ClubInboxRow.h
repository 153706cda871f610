#pragma once
// One row of the clubs inbox list in the inbox hub: the message at its index, the behaviour
// made for it (the row's buttons run it), the animator trigger of its kind, set at once while
// the row is shown or kept for its next enable, and, from SetIndex on, the hub's closing running
// the row's disable step, so that a claimed clubmate gift leaves the inbox once the player
// moves on. Main thread only.

#include "features/clubs/inbox/ClubsInboxMessageKinds.h"
#include "features/clubs/inbox/InboxBehaviours.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

class ClubInboxRow {
public:
    using Message = QuarnClubsInbox::ClubsInboxActiveList::Message;
    // The inbox's message at an index (none past the end) and its claimed gift count.
    struct Inbox {
        std::function<Message(int32_t index)> messageAt;
        std::function<int32_t()> claimedGifts;
    };

    ClubInboxRow(Inbox inbox, QZ::Clubs::InboxBehaviourServices services);
    ~ClubInboxRow();
    ClubInboxRow(const ClubInboxRow&) = delete;
    ClubInboxRow& operator=(const ClubInboxRow&) = delete;

    // False, showing nothing, for an index without a message or a message of no listed kind.
    bool SetIndex(int32_t index, bool rowActive);
    void OnEnable();
    // The behaviour's disable step; the hub's closing no longer reaches the row.
    void OnDisable();

    void OnClickAccept();
    void OnClickDecline();
    void OnClickHide();
    void OnClickProfile();

    // The animator triggers set, in order.
    const std::vector<std::string>& TriggersSet() const { return m_triggersSet; }
    QZ::Clubs::InboxMessageBehaviour* Behaviour() const { return m_behaviour.get(); }

    // The trigger of a message's kind; none for a kind the row does not show.
    static std::optional<std::string> TriggerFor(const QuarnClubsInbox::ClientInboxMessage& message);

    // What a row of the message's kind reads (localisation keys with their arguments, or the
    // message's own texts as keys without arguments: `literal`) and the buttons it offers: accept
    // and decline for an invitation, a club's acceptance and a request to join, claim (accept)
    // for a clubmate's gift not yet claimed, the sender's profile for a player's message.
    struct Content {
        std::string title, body;
        std::vector<std::string> titleArgs, bodyArgs;
        bool literalTitle = false, literalBody = false;
        bool accept = false, decline = false, sender = false;
    };
    static std::optional<Content> ContentFor(const QuarnClubsInbox::ClientInboxMessage& message);

private:
    void DropBehaviour();

    Inbox m_inbox;
    QZ::Clubs::InboxBehaviourServices m_services;
    std::unique_ptr<QZ::Clubs::InboxMessageBehaviour> m_behaviour;
    std::optional<std::string> m_keptTrigger;
    std::vector<std::string> m_triggersSet;
    RouterSubscription m_onPopupClosed;
};

}  // namespace pitlune::clubs_ui
