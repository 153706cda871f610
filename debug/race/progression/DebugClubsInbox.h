#pragma once
// "Clubs Inbox": syncs the inbox, puts a fake message into the inbox's parsing path as if the
// server had sent it, sends a real club message and changes the cool-down between messages.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/clubs/game/QZClubModel.h"
#include "wire/clubs/ClubInboxRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugClubsInboxServices {
    std::function<void()> syncInbox;                    // the inbox manager's SyncInbox
    std::function<std::shared_ptr<QZClubModel>()> club; // the player's club; none outside one
    std::function<bool()> canSendMessages;              // the player's role has SendMessages
    std::function<base::Guid()> playerId;               // Save.GetQuarnIdGuid
    std::function<base::DateTime()> serverTime;         // Game.ServerTime
    // ClubInboxEventCode.UnParsedMessagesUpdated (0): the path synced server messages take.
    std::function<void(std::vector<std::shared_ptr<QZ::Clubs::QZClubInboxMessage>>)> routeUnparsedMessages;
    std::function<void(const std::string& title, const std::string& text)> sendMessage;  // NetworkSendMessage
    std::function<void(double hours)> setMessageCooldownHours;  // QZClubsInboxManager.MessageCooldownTimeHours
};

class DebugClubsInbox : public DebugSectionBehaviour {
public:
    DebugClubsInbox(DebugGui& gui, DebugClubsInboxServices services);

    std::shared_ptr<QZ::Clubs::QZClubInboxMessage> MakeFakeInboxMessage(const QZClubModel& club) const;
    std::string m_messageText, m_cooldownHours;

protected:
    void draw() override;

private:
    DebugClubsInboxServices m_services;
};

}  // namespace pitlune
