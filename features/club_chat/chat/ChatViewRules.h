#pragma once
// What the chat's views and its tab decide, apart from drawing: the sub-view a message kind
// uses, the posted-time text, the sender's header (name, colour, role tag) with the ex-member
// name for senders no longer in the club, the emote of a message, the welcome line, the state
// of the chat tab and the 5 s spacing of history page requests. Texts are localisation keys
// with their arguments; the views localise them.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/TimeSpan.h"
#include "features/club_chat/chat/ChatEntryModel.h"
#include "features/club_chat/chat/ClubChatListModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {

enum class QZChatMessageViewType : int32_t {
    None = -1,
    PlayerText,
    MemberText,
    PlayerEmoji,
    MemberEmoji,
    PlayerLoadout,
    MemberLoadout,
    MemberJoined,
    MemberLeft,
    MemberPromoted,
    MemberDemoted,
    PitPassActivated,
    UnownedText,
    UnownedLocalised,
};

// None (logged by the ensemble as "Unsupported message type {0}") for a kind outside the table.
QZChatMessageViewType ChooseSubView(QZChatMessageType kind, bool isOwn);
// Only clubmates' text, emote and loadout messages open the control menu on a long press.
bool HasControlMenu(QZChatMessageViewType view);

struct LocalisedText {
    std::string key;
    std::vector<std::string> args;
    friend bool operator==(const LocalisedText&, const LocalisedText&) = default;
};

// Days, hours and minutes from the message time to now; a message from the future is "just now".
LocalisedText PostedTime(base::DateTime messageTime, base::DateTime now);
// The first five hexadecimal digits of the id, lower case.
LocalisedText ExMemberName(const base::Guid& quarnId);

enum class TextColour : int32_t { Black = 0, White = 1, Golden = 2 };

struct SenderHeader {
    bool useExMemberName = false;  // the name is ExMemberName of the sender
    std::string name;
    TextColour colour = TextColour::White;
    bool showRoleTag = false;
    int32_t role = 0;
    bool ownPicture = false;
};

struct SenderFacts {
    base::Guid ownId;
    std::string ownName;
    bool ownHasPremiumPitPass = false;
    std::optional<std::string> currentPitPassId;  // none when no pass is current
};

class QZChatMemberModel;
SenderHeader MakeSenderHeader(const MessageViewModel& model, const QZChatMemberModel* member, const SenderFacts& facts);

// 1 to 5 for the five emoji, none for another number; no value and an error for a content
// that is not a number.
struct EmoteParse {
    bool isNumber = false;
    std::optional<int32_t> emoji;
};
EmoteParse ParseEmote(const std::string& content);

// The unowned line at the top of a history loaded to its start: "CLUB_CHAT_FIRST_MESSAGE".
ChatEntryPtr MakeWelcomeMessageModel();

enum class ChatTabState : int32_t { Maintenance, AgeRestricted, Rules, Banned, Open };
ChatTabState ChooseTabState(bool serviceAvailable, bool canAccessClubChat, bool rulesAccepted, bool blocked);

// The tab's history page requests: one at most every 5 s, only while more history exists.
class HistoryPager {
public:
    static constexpr double kCooldownSeconds = 5.0;
    // True when a request may go now; it then starts the cooldown.
    bool TryRequest(base::DateTime now, bool moreHistoryAvailable);
    base::DateTime NextRequestAvailableTime() const { return m_nextHistoryRequestAvailableTime; }

private:
    base::DateTime m_nextHistoryRequestAvailableTime = base::DateTime::MinValue;
};

}  // namespace Quarn::Clubs::Chat
