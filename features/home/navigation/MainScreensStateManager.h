#pragma once
// The one navigation entry between the main screens (home, cards, store, clubs, objectives): the
// bottom bar, the top bar's currency buttons and other features' popups move through it. It
// builds each screen's data record, picks the clubs screen from the club's state, and lets the car
// customisation screen finish its own exit before any move away from it.

#include "features/home/navigation/StoreSection.h"
#include "features/store/webstore/WebStoreModels.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class Card;
class DriverCard;
class RaceWeekendData;
class RaceWeekendDifficultyTier;
class RaceWeekendPlayerData;
enum class RaceWeekendLimitationType : int32_t;

// The web store's free-gift state the store screen shows (the web store manager's UI settings'
// two flags and its free-gift metadata at the move; all off and never claimed when empty).
struct WebStoreData {
    bool FreeGiftPanelUIVisible = false;
    bool FreeGiftButtonUIVisible = false;
    store::FreeGiftMetadata FreeGiftMetadata;
};

class UIStoreScreenData : public QuarnScreenData {
public:
    WebStoreData m_webStoreData;
    StoreSection m_section = StoreSection::None;
    int32_t m_offerIndex = -1;
    StoreScrollMode m_scrollMode = StoreScrollMode::JumpToPosition;
    std::any m_objectivesEventStoreData;
};

// The cards screen's data. Opened from the main navigation with an onboarding flow only; from
// the race weekend's entry-fee and limitations popups with the event, the player's state in it,
// the tier and its limits, and the card restriction, whose presence makes the screen restricted
// (its restriction header, no boosts tab, the forbidden cards marked); from the legendary driver
// unlock with the driver unlocked. Fields the opening does not give stay null, None or false.
class UICardScreenData : public QuarnScreenData {
public:
    using CardRestriction = std::function<RaceWeekendLimitationType(const Card&)>;
    // The onboarding flows the screen opens with (m_onboardingFlowType).
    static constexpr int32_t k_noOnboardingFlow = 0;
    static constexpr int32_t k_whatsNewFlow = 1;
    // The drivers tab's legendary section, whose unlock plays and leads to its onboarding popup.
    static constexpr int32_t k_ldUnlockFlow = 2;

    UICardScreenData() = default;
    explicit UICardScreenData(int32_t onboardingFlowType) : m_onboardingFlowType(onboardingFlowType) {}
    UICardScreenData(std::shared_ptr<const RaceWeekendData> raceWeekendData, std::shared_ptr<const RaceWeekendPlayerData> raceWeekendPlayerData,
                     ScreenNames previousScreenName, std::shared_ptr<const RaceWeekendDifficultyTier> difficultyTier,
                     RaceWeekendLimitationType raceWeekendLimitationType, CardRestriction cardRestrictionDelegate, bool hasEnteredEvent,
                     std::function<void()> onClose)
        : m_raceWeekendData(std::move(raceWeekendData)), m_raceWeekendPlayerData(std::move(raceWeekendPlayerData)),
          m_previousScreenName(previousScreenName), m_difficultyTier(std::move(difficultyTier)),
          m_raceWeekendLimitationType(raceWeekendLimitationType), m_cardRestrictionDelegate(std::move(cardRestrictionDelegate)),
          m_hasEnteredEvent(hasEnteredEvent), m_onClose(std::move(onClose)) {}
    explicit UICardScreenData(std::shared_ptr<const DriverCard> unlockedLegendaryDriver)
        : m_unlockedLegendaryDriver(std::move(unlockedLegendaryDriver)) {}

    std::shared_ptr<const RaceWeekendData> m_raceWeekendData;
    std::shared_ptr<const RaceWeekendPlayerData> m_raceWeekendPlayerData;
    // Where the screen's back goes (None: the screen's own back); the race weekend's entry-fee
    // and limitations popups name the race weekend screen, whose race button then runs again.
    ScreenNames m_previousScreenName = ScreenNames::None;
    std::shared_ptr<const RaceWeekendDifficultyTier> m_difficultyTier;
    RaceWeekendLimitationType m_raceWeekendLimitationType{};
    // The limits a card breaks (None: it may race); empty outside a race weekend with limits.
    CardRestriction m_cardRestrictionDelegate;
    std::shared_ptr<const DriverCard> m_unlockedLegendaryDriver;
    // The player is registered for the event: the tabs offer its race.
    bool m_hasEnteredEvent = false;
    // OnboardingFlowType.None: the cards screen opens without an onboarding flow.
    int32_t m_onboardingFlowType = 0;
    // Run as the screen leaves (the entry-fee popup's pre-race loadout report); may be empty.
    std::function<void()> m_onClose;
};

class UIObjectivesScreenData : public QuarnScreenData {
public:
    std::any m_campaign;
    std::any m_storeItems;
    std::function<int64_t()> m_currentObjectivePoints;
    std::function<int64_t()> m_campaignEndTicks;
    int32_t m_section = 0;
};

// What the manager needs of its neighbours; the composition root fills it. Each may stay empty:
// an empty screen getter reads as no current screen, an empty club query as "not in a club".
struct MainScreensServices {
    std::function<ScreenNames()> CurrentScreen;
    // Routes QuarnUIEventCode.GoToScreen; empty: RouteGoToScreenEvent, on the global router (a
    // move is never dropped for want of a hook). The request is handed over whole, so its payload
    // reaches the router without a copy.
    std::function<void(EventPayloadGoToScreen)> RouteGoToScreen;
    // Routes the car customisation screen's exit with [destination, payload].
    std::function<void(ScreenNames, const EventParameter&)> RouteExitCarCustomisation;
    // Tells the open store to show the data's section and offer; empty: RouteShowStoreSection.
    std::function<void(const UIStoreScreenData&)> ShowOpenStore;
    std::function<void(const std::string& trigger, const std::map<std::string, std::string>&)> LogObjectivesScreenViewed;

    // The clubs manager's state (from the clubs feature).
    std::function<bool()> IsInClub;
    std::function<bool()> HasExhibitionResultsReady;
    std::function<bool()> IsExhibitionRunning;
    std::function<bool()> IsClubLeaderboardReady;
    // Fills the members whose reputation changed; true when there is any.
    std::function<bool(std::vector<std::any>&)> IsAnyRepDiff;
    std::function<bool()> HasClubLeaderboardDataChanged;
};

// The open store screen's way to a section (UIStoreScreen.Show while it is current): routes
// kShowStoreSection on the global router with the data's web store data, section and offer index,
// jumping there (JumpToPosition) whatever scroll mode the data asked for.
void RouteShowStoreSection(const UIStoreScreenData& data);
// The move as QuarnUIEventCode.GoToScreen on the global router, its payload with it.
void RouteGoToScreenEvent(EventPayloadGoToScreen payload);

// The changed members a move to the clubs activity screen carries.
class ClubsActivityUpdateData : public QuarnScreenData {
public:
    std::vector<std::any> m_changedMembers;
};

class MainScreensStateManager {
public:
    explicit MainScreensStateManager(MainScreensServices services);

    void GoToHomeScreen();
    void GoToCardsScreen();
    void GoToStoreScreen(const WebStoreData& webStoreData, StoreSection section, int32_t offerIndex,
                         StoreScrollMode scrollMode, std::any objectivesEventStoreData = {});
    void GoToObjectivesScreen(std::any campaign, std::any storeItems, std::function<int64_t()> currentPoints,
                              std::function<int64_t()> campaignEnd, const std::string& screenTrigger,
                              int32_t section, const std::map<std::string, std::string>& analyticsPayload);
    void GoToClubsScreen();
    void ChangeScreenTo(ScreenNames destination, EventParameter payload);

private:
    static bool Ask(const std::function<bool()>& query) { return query && query(); }

    MainScreensServices m_services;
    // The store screen's last opening request (GoToStoreScreen sends it again when asked the same).
    std::shared_ptr<UIStoreScreenData> m_lastStoreRequest;
};

}  // namespace pitlune
