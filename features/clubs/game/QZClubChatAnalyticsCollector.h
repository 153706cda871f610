#pragma once
// Turns club chat events into analytics events and keeps the save's chat counters (messages
// per server day, the total, the last 7 and 30 days) that every analytics event carries.
// It hears the boot's platform-ready event itself; the chat manager and the screen layer call
// the other handlers from their own events. Main thread only.

#include "backend/persistence/Save.h"
#include "backend/request/Payload.h"
#include "base/DateTime.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "wire/clubs/ClubChatRecords.h"

#include <any>
#include <functional>
#include <string>

namespace Quarn::Clubs {

struct QZClubChatAnalyticsServices {
    std::function<base::DateTime()> serverTime;
    std::function<pitlune::Save*()> save;  // none before the save has loaded
    std::function<void()> persistSave;
    std::function<void(const std::string& name, const pitlune::Payload& parameters)> logEvent;
};

class QZClubChatAnalyticsCollector {
public:
    explicit QZClubChatAnalyticsCollector(QZClubChatAnalyticsServices services,
                                          pitlune::EventRouter& router = pitlune::EventRouter::Global());

    // Recounts the 7- and 30-day counters from the days kept and drops days 30 or more back.
    void OnPlatformInitialised();
    // Counts and logs a message only when the player wrote it.
    void OnChatMessageReceived(const base::Guid& senderId, QZ::Clubs::QZChatMessageType type);
    // Logs "Clubs.ChatOpen" when the screen coming in is the club chat overlay.
    void OnScreenTransitionIn(bool isClubChatOverlay);
    // Logs "Clubs.Chat.Banned" for a boxed true.
    void OnPlayerBanStatusChanged(const std::any& payload);

    static std::string MessageTypeName(QZ::Clubs::QZChatMessageType type);

private:
    base::DateTime Today() const;

    QZClubChatAnalyticsServices m_services;
    pitlune::RouterSubscription m_platformReady;
};

}  // namespace Quarn::Clubs
