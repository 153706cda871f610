#pragma once
// What the home screen's popup chains ask of the rest of the game. The composition root gives
// the home screen one implementation over the managers; every member has a "nothing there"
// answer so that a feature not composed yet never opens anything.

#include "backend/rest/AccountLinker.h"
#include "backend/sync/SessionState.h"
#include "base/DateTime.h"
#include "features/season/ISeasonServices.h"
#include "ui/core/UIEnums.h"

#include <any>
#include <functional>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

// The season stage, the last race's result and the social-login popup's data are the game's own
// (the season feature, the session state, the account linker), so the composition root passes
// them through unchanged.
enum class SeasonScoreAnnouncementState : int32_t { ShowJoinTheDiscussionButton = 0, ShowCCStoreButton = 1 };
enum class HomeScreenOffersType : int32_t { DailyDeals = 0, DriverUnlock = 1 };
using SocialLoginState = SocialLoginPopupData::ELoginState;

// The save fields the chains read and write (the composition root maps them to the save).
struct HomeChainSave {
    int32_t m_seasonScoreArrivedShown = 0;
    int32_t m_seasonScoreAnnouncementShown = 0;
    base::DateTime m_seasonChangeReminderDate;
    base::DateTime m_offerPopupHiddenUntil;
    bool m_optInPopupSeen = false;
    bool m_hasShownMaxAssetTradeIntro = false;
    bool m_hasSeenSprintRacesAutoIntroPopup = false;
    bool m_hasOpenedClubsFirstTime = false;
};

// Payloads of the popups the chains open.
struct SeasonScoreAnnouncementData { SeasonScoreAnnouncementState State; };
struct NewSpecialOfferData {
    std::string OfferId;
    bool IsCompensationDeal = false;
    std::string Source;
};
struct HomeScreenOffersData {
    std::vector<std::string> OfferIds;
    bool WithGroups = false;
    HomeScreenOffersType Type = HomeScreenOffersType::DailyDeals;
};

class HomeChainNeighbours {
public:
    virtual ~HomeChainNeighbours() = default;

    // The screen manager.
    virtual bool IsAnyPopupOpen() { return false; }
    virtual void OpenPopup(PopupNames, std::any) {}
    virtual void GoToScreen(ScreenNames, std::any) {}
    virtual void RouteTriggerClubsUnlockAnimation() {}
    // A delayed action on the home screen's runner; the screen's exit cancels it.
    virtual void RunAfter(double seconds, std::function<void()> action) = 0;

    // Save and clocks.
    virtual HomeChainSave& Save() = 0;
    virtual void SaveNow() {}
    virtual base::DateTime ServerTime() = 0;
    virtual base::DateTime UtcNow() = 0;

    // First-run flow and easy races.
    virtual bool IsFtueRunning() { return false; }
    virtual bool HasCachedSeasonRewards() { return false; }
    // Activates the stored easy-race configuration (or the default) and tells whether they are
    // finished; empty when there is no easy-races manager.
    virtual std::optional<bool> ActivateEasyRacesAndReadFinished() { return std::nullopt; }
    virtual bool AreEasyRacesActive() { return false; }
    virtual bool IsSocialLoginRewardClaimed() { return false; }

    // Deep links.
    virtual bool HasCachedDeepLinkAction() { return false; }
    virtual void InvokeCachedDeepLinkAction() {}

    // Seasons.
    virtual SeasonStage CurrentSeasonStage() { return SeasonStage::InProgress; }
    virtual int32_t HighestAnnouncedSeasonYear() { return 0; }
    virtual int64_t ChampionshipPoints() { return 0; }

    // Offers.
    virtual std::vector<std::string> PlayerCompensationOfferIds() { return {}; }
    virtual void CheckExpiredOffers() {}
    virtual bool AnyNormalOffer() { return false; }
    virtual std::vector<std::string> StoreOfferIds() { return {}; }
    virtual std::string NewestOfferId() { return {}; }
    virtual bool HasUnseenDriverUnlockOffer() { return false; }
    virtual std::vector<std::string> NewDriverUnlockOfferIds() { return {}; }

    // In-app messages and what's new.
    virtual bool TryShowNextInAppMessage() { return false; }
    virtual bool TryShowWhatsNewPopup() { return false; }
    virtual bool TryShowDynamicWhatsNewPopup() { return false; }
    virtual bool IsWhatsNewFlowInProgress() { return false; }

    // Legendary drivers.
    virtual bool LegendaryDriversExistForCurrentSeason() { return false; }
    virtual bool ReadyToShowLDUnlockFlow() { return false; }
    virtual void ShowLDUnlockBlocker() {}
    virtual void HideLDUnlockBlocker() {}
    virtual void SetLDUnlockFlowAsSeen() {}

    // Sprint races and race weekends.
    virtual bool SprintRacesHavePendingRewards() { return false; }
    virtual bool HasSprintRaceEventModel() { return false; }
    // The payloads of the sprint race screens the chain opens, built by the game from its sprint
    // races manager: the event screen's data for the manager's event, and the rewards popup's
    // data holding a new empty event and the manager's first pending prize.
    virtual std::any SprintEventScreenPayload() { return {}; }
    virtual std::any SprintRewardsPopupPayload() { return {}; }
    virtual bool CanTakePartInSprintRaces() { return false; }
    virtual bool RaceWeekendHasResultsToShow() { return false; }
    virtual void DoRaceWeekendFlow() {}
    virtual void ShowExhibitionWelcomePopup() {}

    // Clubs, rating, power-ups, ads, trading.
    virtual bool ClubsEnabled() { return false; }
    virtual bool HasReachedClubsLeagueRequirement() { return false; }
    virtual bool IsUserInClub() { return false; }
    virtual bool AppRatingShouldShowPopup() { return false; }
    virtual void AppRatingTryToShowRatePopup() {}
    virtual bool PowerUpsShouldShowExpiredPopup() { return false; }
    virtual void PowerUpsShowExpiredPopup() {}
    virtual bool HasBoostAdsRemaining() { return false; }
    virtual LastRaceResult LastRace() { return LastRaceResult::NotRaced; }
    virtual bool HasMaxedCardToTrade() { return false; }
    virtual base::DateTime NextAssetsTradeTimestamp() { return base::DateTime(); }

    // Social network and analytics.
    virtual bool IsAssociatedWithSocialNetwork() { return false; }
    virtual int64_t AnalyticsSessionCount() { return 0; }
    virtual int64_t RacesStartedToday() { return 0; }
};

}  // namespace pitlune
