/*
 * Turns chat models and facts into plain display decisions, without drawing and without reading a
 * clock or the manager. The functions keep no state: callers pass in the time, the sender facts
 * and the tab conditions. HistoryPager is the exception, since it remembers when the next request
 * may go. ChatTabController uses the tab state, the welcome line and the pager.
 */
#include "features/club_chat/chat/ChatViewRules.h"

#include "features/club_chat/chat/ClubChatNotificationMessagesHandler.h"

#include <charconv>

namespace Quarn::Clubs::Chat {

QZChatMessageViewType ChooseSubView(QZChatMessageType kind, bool isOwn) {
    using V = QZChatMessageViewType;
    switch (kind) {
        case QZChatMessageType::Text: return isOwn ? V::PlayerText : V::MemberText;
        case QZChatMessageType::Emote: return isOwn ? V::PlayerEmoji : V::MemberEmoji;
        case QZChatMessageType::Loadout: return isOwn ? V::PlayerLoadout : V::MemberLoadout;
        case QZChatMessageType::Notification_MemberJoined: return V::MemberJoined;
        case QZChatMessageType::Notification_MemberLeft:
        case QZChatMessageType::Notification_MemberKicked: return V::MemberLeft;
        case QZChatMessageType::Notification_MemberPromoted: return V::MemberPromoted;
        case QZChatMessageType::Notification_MemberDemoted: return V::MemberDemoted;
        case QZChatMessageType::Notification_PitPassActivated: return V::PitPassActivated;
        case QZChatMessageType::Unowned_Text: return V::UnownedText;
        case QZChatMessageType::Unowned_Localised_Text: return V::UnownedLocalised;
    }
    // Reached by a number cast to the enum that matches no case, since the switch has no default.
    return V::None;
}

bool HasControlMenu(QZChatMessageViewType view) {
    return view == QZChatMessageViewType::MemberText || view == QZChatMessageViewType::MemberEmoji ||
           view == QZChatMessageViewType::MemberLoadout;
}

LocalisedText PostedTime(base::DateTime messageTime, base::DateTime now) {
    // The largest unit that reaches 1 picks the key: 90 minutes is 0.0625 days and 1.5 hours, so
    // the hour and minute key is used. A negative age fails all three tests.
    const base::TimeSpan age = now - messageTime;
    if (age.TotalDays() >= 1.0) {
        return {"CLUB_CHAT_MESSAGE_DATE_D_H_M",
                {std::to_string(age.Days()), std::to_string(age.Hours()), std::to_string(age.Minutes())}};
    }
    if (age.TotalHours() >= 1.0) return {"CLUB_CHAT_MESSAGE_DATE_H_M", {std::to_string(age.Hours()), std::to_string(age.Minutes())}};
    if (age.TotalMinutes() >= 1.0) return {"CLUB_CHAT_MESSAGE_DATE_M", {std::to_string(age.Minutes())}};
    return {"CLUB_CHAT_MESSAGE_DATE_JUST_NOW", {}};
}

LocalisedText ExMemberName(const base::Guid& quarnId) {
    // The 'D' form starts with a group of eight digits, so the first five characters never include
    // a hyphen.
    return {"CLUB_CHAT_MESSAGE_EXMEMBER", {quarnId.ToString('D').substr(0, 5)}};
}

SenderHeader MakeSenderHeader(const MessageViewModel& model, const QZChatMemberModel* member, const SenderFacts& facts) {
    SenderHeader header;
    // Membership is tested before ownership, so even the player's own message takes this path when
    // no member is given. An empty admin name then marks an ex-member.
    if (member == nullptr) {
        header.colour = TextColour::White;
        if (model.AdminDisplayName.empty()) {
            header.useExMemberName = true;
        } else {
            header.name = model.AdminDisplayName + " <" + model.AdminEmail + ">";
        }
        return header;
    }
    header.showRoleTag = true;
    header.role = member->Role;
    if (model.QuarnId == facts.ownId) {
        header.name = facts.ownName;
        header.colour = facts.ownHasPremiumPitPass ? TextColour::Golden : TextColour::Black;
        header.ownPicture = true;
    } else {
        header.name = member->DisplayName.value_or("");
        // Both ids must be present and equal; two absent ids do not make a name golden.
        const bool golden = facts.currentPitPassId && member->PitPassProId && *member->PitPassProId == *facts.currentPitPassId;
        header.colour = golden ? TextColour::Golden : TextColour::White;
    }
    return header;
}

EmoteParse ParseEmote(const std::string& content) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), value);
    // The whole content must be one int32 number. "3" gives emoji 3, and "7" is a number without
    // an emoji. "3a" stops early and an overflowing number sets an error, so both count as no
    // number.
    if (content.empty() || error != std::errc() || end != content.data() + content.size()) return {};
    EmoteParse parse{true, std::nullopt};
    if (value >= 1 && value <= 5) parse.emoji = value;
    return parse;
}

ChatEntryPtr MakeWelcomeMessageModel() {
    ClubChatLogObject record;
    // The lowest possible time puts this line ahead of real messages wherever entries are ordered
    // by time.
    record.MessageTime = base::DateTime::MinValue;
    // This is a localisation key, not text; the kind set below leads ChooseSubView to the
    // UnownedLocalised view.
    record.Content = "CLUB_CHAT_FIRST_MESSAGE";
    record.ClubChatMessageType = static_cast<int32_t>(QZChatMessageType::Unowned_Localised_Text);
    record.ProfanityResult.emplace();
    record.LastReportReasons.emplace();
    record.LastReportQuarnIds.emplace();
    return std::make_shared<ChatEntryModel>(record);
}

// The order of the tests is the priority. A blocked player who has not accepted the rules gets
// Rules, and nobody gets past Maintenance while the service is down.
ChatTabState ChooseTabState(bool serviceAvailable, bool canAccessClubChat, bool rulesAccepted, bool blocked) {
    if (!serviceAvailable) return ChatTabState::Maintenance;
    if (!canAccessClubChat) return ChatTabState::AgeRestricted;
    if (!rulesAccepted) return ChatTabState::Rules;
    if (blocked) return ChatTabState::Banned;
    return ChatTabState::Open;
}

bool HistoryPager::TryRequest(base::DateTime now, bool moreHistoryAvailable) {
    // A request exactly at the stored time passes: one granted at 10 s blocks 14.9 s and allows 15
    // s. A refusal does not extend the wait, and the initial MinValue lets the first request
    // through.
    if (!moreHistoryAvailable || m_nextHistoryRequestAvailableTime > now) return false;
    m_nextHistoryRequestAvailableTime = now + base::TimeSpan::FromSeconds(kCooldownSeconds);
    return true;
}

}  // namespace Quarn::Clubs::Chat
