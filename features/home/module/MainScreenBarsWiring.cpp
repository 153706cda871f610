/*
 * Fills the shared hooks object of the main screen bars with small functions that answer their
 * questions about clubs, campaigns, stores, cards and the first run. The manager hooks capture
 * nothing: at each call they ask Game for the manager of the moment and cast it to its concrete
 * type, so a replaced manager is picked up without installing them again. A manager that is absent
 * or of another type gives the quiet answer, which is false, 0 or null.
 */
#include "features/home/module/MainScreenBarsWiring.h"

#include "features/home/module/HomePopups.h"

#include "app/game/Game.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/FTUEUI.h"
#include "features/home/screen/GameHomeScreen.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/progression/module/ObjectivesStoreRow.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/store/store/StoreManager.h"
#include "platform/data/DataManagers.h"
#include "platform/data/marketing/QZCampaignManager.h"
#include "ui/widgets/UINotificationManager.h"

namespace pitlune::client {

namespace {

QZ::Clubs::QZClubManager* MainScreenBarsClubs() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

// The inbox is reached through the clubs manager, so without one there is no inbox either.
QZ::Clubs::QZClubsInboxManager* MainScreenBarsClubsInbox() {
    QZ::Clubs::QZClubManager* clubs = MainScreenBarsClubs();
    return clubs != nullptr ? QZ::Clubs::InboxManager(*clubs) : nullptr;
}

UINotificationManager* MainScreenBarsMarks() {
    auto* row = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
    return row != nullptr ? &row->Get() : nullptr;
}

// Two steps can come up empty, the cast and the manager held inside the result; both count as 0
// campaigns.
int32_t MainScreenBarsUnopenedCampaigns() {
    auto* campaigns = dynamic_cast<CampaignManager*>(Game::QZCampaignManager());
    const marketing::QZCampaignManager* manager = campaigns != nullptr ? campaigns->Manager() : nullptr;
    return manager != nullptr ? manager->ViewableUnopenedCampaignCount() : 0;
}

}  // namespace

void UseMainScreenBarHooks() {
    // Must stay a reference: filling a copy would leave the shared hooks untouched.
    GameMainScreenBarHooks& hooks = GameMainScreenBarHooks::Hooks();
    // Each look at the inbox icon also lets the clubs inbox report the invitations it has not
    // reported yet (each once, by the save's seen list).
    hooks.inboxHasNews = [] {
        // The sources add up and none clears another: 0 unseen messages with 1 unopened campaign
        // still gives true.
        bool news = false;
        if (QZ::Clubs::QZClubsInboxManager* inbox = MainScreenBarsClubsInbox()) {
            // The count is read before the report goes out, and the report is sent even when the
            // count is 0.
            news = inbox->GetUnseenClubsMessages() > 0;
            inbox->SendUnseenInviteAnalytics();
        }
        if (MainScreenBarsUnopenedCampaigns() > 0) news = true;
        const IWebStoreManager* webStore = Game::WebStoreManager();
        if (webStore != nullptr && webStore->HasUnclaimedPurchases()) news = true;
        return news;
    };
    // Assigned rather than appended, so a second call still leaves one event in the list.
    hooks.inboxEvents = {EventValue(QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated)};
    hooks.objectivesBadgeCount = [] {
        UINotificationManager* marks = MainScreenBarsMarks();
        return marks != nullptr ? marks->GetBadgeCountByGroup(UINotificationGroup::OBJECTIVES) : 0;
    };
    hooks.unseenClubChatMessages = []() -> int32_t {
        const auto* chat = dynamic_cast<const Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
        return chat != nullptr ? chat->GetUnseenChatMessagesCount() : 0;
    };
    hooks.clubBadge = []() -> const QZ::Clubs::QZClubBadge* {
        const QZ::Clubs::QZClubManager* clubs = MainScreenBarsClubs();
        const auto& user = clubs != nullptr ? clubs->UserClub() : nullptr;
        // Points into the club's own data, so the caller must not free it or keep it beyond the
        // life of that club object. Null covers both no user club and a user club whose Club is
        // not set.
        return user != nullptr && user->Club != nullptr ? &user->Club->ClubBadge : nullptr;
    };
    hooks.inputBlockerOutsideFtue = [] {
        FirstRunRow* firstRun = ComposedFirstRun();
        // The flag lives on the first run's overlay; with no row or no overlay, nothing is
        // reported as blocking.
        const FTUEUI* overlay = firstRun != nullptr ? firstRun->Overlay() : nullptr;
        return overlay != nullptr && overlay->IsShowingInputBlockerOutsideFTUE;
    };
    // The store tab's new-cards notice: a store card the store screen has not shown yet.
    hooks.newCardsInStore = [] {
        const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
        return store != nullptr && store->HasNewCardsInStore();
    };
    // The objectives tab's tap hands over the store's objectives entries as the store screen
    // last fetched them.
    hooks.objectivesStoreItems = [] { return std::any(ObjectivesStore().Items()); };
    // The player bar's FAQ, opened as the settings popup's support button opens it.
    hooks.showFAQ = OpenSupportFaq;
    hooks.hasMaxedCardToTrade = [] {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        return cards != nullptr && cards->HasMaxedCardToTrade();
    };
}

}  // namespace pitlune::client
