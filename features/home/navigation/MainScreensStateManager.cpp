/*
 * Turns requests for a main screen into routed events. The GoTo methods build the destination's
 * payload and hand it to ChangeScreenTo, which looks at the current screen and picks one of three
 * routes: the customisation screen's exit, a section change inside the open store, or an ordinary
 * move. Store requests also share a cached record, which is replaced rather than edited.
 */
#include "features/home/navigation/MainScreensStateManager.h"

#include "foundation/EventRouter.h"

#include <utility>

namespace pitlune {

// Copies into a new record because the scroll mode is overridden: the data passed in may be the
// manager's cached request, and changing that would alter what the next request is compared with.
// The objectives event data is not carried over.
void RouteShowStoreSection(const UIStoreScreenData& data) {
    auto shown = std::make_shared<UIStoreScreenData>();
    shown->m_webStoreData = data.m_webStoreData;
    shown->m_section = data.m_section;
    shown->m_offerIndex = data.m_offerIndex;
    shown->m_scrollMode = StoreScrollMode::JumpToPosition;
    EventRouter::Global().RouteEvent(kShowStoreSection, ScreenPayload(shown));
}

void RouteGoToScreenEvent(EventPayloadGoToScreen payload) {
    EventRouter::Global().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(std::move(payload)));
}

// Fills in the two routing hooks, so ChangeScreenTo can call ShowOpenStore without a check. The
// other hooks may stay empty and are tested where they are used.
MainScreensStateManager::MainScreensStateManager(MainScreensServices services) : m_services(std::move(services)) {
    if (!m_services.ShowOpenStore) m_services.ShowOpenStore = RouteShowStoreSection;
    if (!m_services.RouteGoToScreen) m_services.RouteGoToScreen = RouteGoToScreenEvent;
}

void MainScreensStateManager::GoToHomeScreen() { ChangeScreenTo(ScreenNames::HomeScreen, {}); }

void MainScreensStateManager::GoToCardsScreen() {
    ChangeScreenTo(ScreenNames::CardsScreen, ScreenPayload(std::make_shared<UICardScreenData>()));
}

namespace {

// Compares field by field to decide whether the cached store record can be sent again. A field
// left out here would not lead to a new record when it alone changes, and the store would be sent
// the old value.
bool SameWebStoreData(const WebStoreData& a, const WebStoreData& b) {
    const store::FreeGiftMetadata& x = a.FreeGiftMetadata;
    const store::FreeGiftMetadata& y = b.FreeGiftMetadata;
    return a.FreeGiftPanelUIVisible == b.FreeGiftPanelUIVisible && a.FreeGiftButtonUIVisible == b.FreeGiftButtonUIVisible &&
           x.IsFreeGiftClaimed == y.IsFreeGiftClaimed && x.LastClaimedTime == y.LastClaimedTime &&
           x.TodayRefreshTime == y.TodayRefreshTime && x.NewUnlockTime == y.NewUnlockTime;
}

}  // namespace

void MainScreensStateManager::GoToStoreScreen(const WebStoreData& webStoreData, StoreSection section,
                                              int32_t offerIndex, StoreScrollMode scrollMode,
                                              std::any objectivesEventStoreData) {
    // A record is never changed once routed (the store screen keeps the one it was given), so the
    // same request as the last one (the bar's tab, every time) goes with the last record.
    const std::shared_ptr<UIStoreScreenData>& last = m_lastStoreRequest;
    // The contents of a std::any cannot be compared, so a request that carries objectives data, or
    // follows one that did, gets a new record.
    const bool same = last != nullptr && !objectivesEventStoreData.has_value() && !last->m_objectivesEventStoreData.has_value() &&
                      last->m_section == section && last->m_offerIndex == offerIndex && last->m_scrollMode == scrollMode &&
                      SameWebStoreData(last->m_webStoreData, webStoreData);
    if (!same) {
        auto data = std::make_shared<UIStoreScreenData>();
        data->m_webStoreData = webStoreData;
        data->m_section = section;
        data->m_offerIndex = offerIndex;
        data->m_scrollMode = scrollMode;
        data->m_objectivesEventStoreData = std::move(objectivesEventStoreData);
        // Points the cache at the new record; a screen that still holds the previous one keeps it
        // unchanged through its own shared pointer.
        m_lastStoreRequest = std::move(data);
    }
    ChangeScreenTo(ScreenNames::StoreScreen, ScreenPayload(m_lastStoreRequest));
}

// The points and the campaign end travel as functions, so their values are read when the functions
// are called, not fixed at the move. The view is logged after the move has been requested,
// whichever route ChangeScreenTo took.
void MainScreensStateManager::GoToObjectivesScreen(std::any campaign, std::any storeItems,
                                                   std::function<int64_t()> currentPoints,
                                                   std::function<int64_t()> campaignEnd,
                                                   const std::string& screenTrigger, int32_t section,
                                                   const std::map<std::string, std::string>& analyticsPayload) {
    auto data = std::make_shared<UIObjectivesScreenData>();
    data->m_campaign = std::move(campaign);
    data->m_storeItems = std::move(storeItems);
    data->m_currentObjectivePoints = std::move(currentPoints);
    data->m_campaignEndTicks = std::move(campaignEnd);
    data->m_section = section;
    ChangeScreenTo(ScreenNames::ObjectivesScreen, ScreenPayload(data));
    if (m_services.LogObjectivesScreenViewed) m_services.LogObjectivesScreenViewed(screenTrigger, analyticsPayload);
}

// The first matching state wins: no club, then results waiting, then activity during a running
// exhibition, and otherwise the club's own screen. Results therefore come before any activity
// update.
void MainScreensStateManager::GoToClubsScreen() {
    if (!Ask(m_services.IsInClub)) return ChangeScreenTo(ScreenNames::ClubJoinCreateScreen, {});
    if (Ask(m_services.HasExhibitionResultsReady)) return ChangeScreenTo(ScreenNames::ClubsExhibitionResultsScreen, {});
    if (Ask(m_services.IsExhibitionRunning) && Ask(m_services.IsClubLeaderboardReady)) {
        std::vector<std::any> changed;
        // Changed members go along as the payload. If there are none but the leaderboard data has
        // changed, the same screen opens with an empty payload.
        if (m_services.IsAnyRepDiff && m_services.IsAnyRepDiff(changed)) {
            auto data = std::make_shared<ClubsActivityUpdateData>();
            data->m_changedMembers = std::move(changed);
            return ChangeScreenTo(ScreenNames::ClubsActivityUpdateScreen, ScreenPayload(data));
        }
        if (Ask(m_services.HasClubLeaderboardDataChanged)) {
            return ChangeScreenTo(ScreenNames::ClubsActivityUpdateScreen, {});
        }
    }
    ChangeScreenTo(ScreenNames::ClubScreen, {});
}

void MainScreensStateManager::ChangeScreenTo(ScreenNames destination, EventParameter payload) {
    const ScreenNames current = m_services.CurrentScreen ? m_services.CurrentScreen() : ScreenNames::None;
    // The car customisation screen saves and closes its own work first, then moves on.
    if (current == ScreenNames::CarCustomisationScreen) {
        if (m_services.RouteExitCarCustomisation) m_services.RouteExitCarCustomisation(destination, payload);
        return;
    }
    // The open store is told to show the section instead of being moved to again. A payload that
    // is empty or holds another record type falls through to the ordinary move.
    if (destination == ScreenNames::StoreScreen && current == ScreenNames::StoreScreen && payload.has_value()) {
        if (const auto store = PayloadRecord<UIStoreScreenData>(payload)) {
            m_services.ShowOpenStore(*store);
            return;
        }
    }
    if (m_services.RouteGoToScreen) m_services.RouteGoToScreen(EventPayloadGoToScreen(destination, std::move(payload), true));
}

}  // namespace pitlune
