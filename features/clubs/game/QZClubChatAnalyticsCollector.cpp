/*
 * Chat, screen and ban events come in through the handlers, which look up the save afresh each
 * time, update its counters and pass an event to logEvent. The daily map in the save is the source
 * for the 7- and 30-day totals: OnPlatformInitialised rebuilds them from it, and
 * OnChatMessageReceived then raises map and totals together. The save, persistSave and logEvent
 * services may be empty and are checked before use, while serverTime is called unchecked and has
 * to be set.
 */
#include "features/clubs/game/QZClubChatAnalyticsCollector.h"

#include "app/game/GameEventCodes.h"
#include "base/TimeSpan.h"

#include <optional>
#include <vector>

namespace Quarn::Clubs {

using QZ::Clubs::QZChatMessageType;

// The handler captures this, so the collector has to stay at one address while it is subscribed.
QZClubChatAnalyticsCollector::QZClubChatAnalyticsCollector(QZClubChatAnalyticsServices services,
                                                           pitlune::EventRouter& router)
    : m_services(std::move(services)),
      m_platformReady(router, pitlune::EventRouter::Handler0([this] { OnPlatformInitialised(); }),
                      std::vector<pitlune::EventValue>{pitlune::BootCodes::BOOT_PlatformInitialized}) {}

// The time of day is cut off so that messages sent on one server day share one key in the map.
base::DateTime QZClubChatAnalyticsCollector::Today() const { return m_services.serverTime().Date(); }

void QZClubChatAnalyticsCollector::OnPlatformInitialised() {
    pitlune::Save* save = m_services.save ? m_services.save() : nullptr;
    if (save == nullptr) return;
    const base::DateTime today = Today();
    int32_t days7 = 0;
    int32_t days30 = 0;
    for (auto it = save->m_sentChatMessageCounts.begin(); it != save->m_sentChatMessageCounts.end();) {
        // With today at 30 June, 24 June is 6 days old and counts in both totals, 23 June is 7
        // days old and counts in the 30-day total alone, and 31 May is 30 days old and is erased.
        const base::TimeSpan age = today - it->first;  // a day in the future counts in both
        if (age < base::TimeSpan::FromDays(7)) days7 += it->second;
        if (age < base::TimeSpan::FromDays(30)) {
            days30 += it->second;
            ++it;
        } else {
            // erase returns the next entry, which is why this branch does not advance the iterator
            // itself.
            it = save->m_sentChatMessageCounts.erase(it);
        }
    }
    save->m_chattedDays7 = days7;
    save->m_chattedDays30 = days30;
    if (m_services.persistSave) m_services.persistSave();
}

void QZClubChatAnalyticsCollector::OnChatMessageReceived(const base::Guid& senderId, QZChatMessageType type) {
    pitlune::Save* save = m_services.save ? m_services.save() : nullptr;
    // A save whose id is no GUID (an old or damaged one) owns no message: nothing is counted.
    if (save == nullptr || base::Guid::TryParse(save->m_quarnId) != std::optional<base::Guid>(senderId)) return;
    // Logged before the counters rise, so counters read from the save during this call do not yet
    // include the message.
    if (m_services.logEvent) m_services.logEvent("Clubs.Chat.Message", {{"MessageType", MessageTypeName(type)}});
    // The first message of a day creates its entry at 0 and raises it to 1. Today lies inside both
    // windows, so the totals below can rise without a recount; days that age out leave them at the
    // next OnPlatformInitialised.
    ++save->m_sentChatMessageCounts[Today()];
    ++save->m_totalChatMessagesSent;
    ++save->m_chattedDays7;
    ++save->m_chattedDays30;
    if (m_services.persistSave) m_services.persistSave();
}

void QZClubChatAnalyticsCollector::OnScreenTransitionIn(bool isClubChatOverlay) {
    pitlune::Save* save = m_services.save ? m_services.save() : nullptr;
    if (!isClubChatOverlay || save == nullptr || !m_services.logEvent) return;
    m_services.logEvent("Clubs.ChatOpen", {{"TotalChatMessages", save->m_totalChatMessagesSent}});
}

void QZClubChatAnalyticsCollector::OnPlayerBanStatusChanged(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    const bool* banned = std::any_cast<bool>(&payload);
    if (banned != nullptr && *banned && m_services.logEvent) m_services.logEvent("Clubs.Chat.Banned", pitlune::Payload::object());
}

std::string QZClubChatAnalyticsCollector::MessageTypeName(QZChatMessageType type) {
    // Names are found by position, so their order has to follow the numeric values of the enum: 3
    // gives "Notification_MemberJoined", and 11, one past the end, gives "11".
    static const char* const kNames[] = {"Text",
                                         "Emote",
                                         "Loadout",
                                         "Notification_MemberJoined",
                                         "Notification_MemberLeft",
                                         "Notification_MemberKicked",
                                         "Notification_MemberPromoted",
                                         "Notification_MemberDemoted",
                                         "Notification_PitPassActivated",
                                         "Unowned_Text",
                                         "Unowned_Localised_Text"};
    const auto index = static_cast<int32_t>(type);
    if (index >= 0 && index < static_cast<int32_t>(std::size(kNames))) return kNames[index];
    return std::to_string(index);  // a kind this client does not know: its number, as sent
}

}  // namespace Quarn::Clubs
