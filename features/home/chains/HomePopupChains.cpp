/*
 * Decides what the home screen shows next: a popup, a screen change, a deep link or an unlock
 * flow. `OpenRelevantPopups` walks the long list of candidates for an arrival, and
 * `OnClosePopupChecks` walks a shorter one after a popup closes. Both go by priority, and a check
 * that returns true has usually started something itself, so the order of the lines is the
 * priority. Session memory sits in this object's fields, while marks that must outlast the session
 * go to the save through `m_n`.
 */
#include "features/home/chains/HomePopupChains.h"

#include <algorithm>

namespace pitlune {

bool HomePopupChains::ChainsItself(PopupNames closed) {
    const auto& list = k_popupsThatCanOpenOtherPopupsOnClose;
    return std::find(list.begin(), list.end(), closed) != list.end();
}

// The first-run flow and waiting season rewards use up the launch flag, so the launch-only popups
// are not made up for on a later arrival. An open popup or a cached deep link returns with the
// flag untouched.
void HomePopupChains::OpenRelevantPopups() {
    if (m_n.IsFtueRunning() || m_n.HasCachedSeasonRewards()) {
        HasJustLaunchedApp = false;
        return;
    }
    if (m_n.IsAnyPopupOpen()) return;
    // A cached deep-link action wins and leaves the launch-only popups for the next arrival.
    if (m_n.HasCachedDeepLinkAction()) {
        m_n.InvokeCachedDeepLinkAction();
        return;
    }
    const std::optional<bool> easyRacesFinished = m_n.ActivateEasyRacesAndReadFinished();
    // Without an easy-races manager the optional is empty and counts as unfinished, so offers then
    // depend on the easy races being inactive.
    const bool offersAllowed = easyRacesFinished.value_or(false) || !m_n.AreEasyRacesActive();

    if (HasJustLaunchedApp) {
        // Cleared before the call, so the launch-only checks run once whether or not they open
        // anything.
        HasJustLaunchedApp = false;
        if (LaunchOnlyPopups(offersAllowed)) return;
    }
    if (TryShowNextInAppMessage(PopupNames::None)) return;
    if (ShouldTriggerWhatsNewPopup(PopupNames::None)) return;
    if (ShouldShowLDUnlockFlow(PopupNames::None)) return;
    if (m_n.SprintRacesHavePendingRewards()) {
        StartSprintRaceRewardPopup(m_n.HasSprintRaceEventModel());
        return;
    }
    if (m_n.CanTakePartInSprintRaces() && TryOpenSprintRaceEnrolmentPopup(m_n.HasSprintRaceEventModel())) return;
    m_n.ShowExhibitionWelcomePopup();

    const std::string newest = m_n.NewestOfferId();
    if (m_n.HasUnseenDriverUnlockOffer()) {
        auto ids = m_n.NewDriverUnlockOfferIds();
        if (offersAllowed && !ids.empty()) {
            m_n.OpenPopup(PopupNames::HomeScreenOffersPopup,
                          HomeScreenOffersData{std::move(ids), false, HomeScreenOffersType::DriverUnlock});
        }
        // An unseen driver unlock offer ends the chain even when no popup opened, so neither the
        // newest offer nor the race answers follow.
        return;
    }
    if (newest.empty()) return AnswerRacesOrIdle();
    OpenNewSpecialOffer(newest, false);
}

// Returns true once a popup was opened, which ends the caller's chain. Of several compensation
// offers, the first in the list is opened.
bool HomePopupChains::LaunchOnlyPopups(bool offersAllowed) {
    if (SeasonNews()) return true;
    if (offersAllowed) {
        const auto compensations = m_n.PlayerCompensationOfferIds();
        if (!compensations.empty()) {
            OpenNewSpecialOffer(compensations.front(), true);
            return true;
        }
    }
    m_n.CheckExpiredOffers();
    if (offersAllowed && m_n.AnyNormalOffer() && m_n.Save().m_offerPopupHiddenUntil < m_n.UtcNow()) {
        m_n.OpenPopup(PopupNames::HomeScreenOffersPopup,
                      HomeScreenOffersData{m_n.StoreOfferIds(), true, HomeScreenOffersType::DailyDeals});
        return true;
    }
    return false;
}

// Saved years keep each popup to one showing per season year. In the score hub stage with year
// 2025 and both marks at 0, the first call opens the arrival popup, the second the announcement,
// and a third returns false. A year of 0 matches a new save's marks, so nothing opens.
bool HomePopupChains::SeasonNews() {
    const int32_t year = m_n.HighestAnnouncedSeasonYear();
    HomeChainSave& save = m_n.Save();
    const SeasonStage stage = m_n.CurrentSeasonStage();
    if (stage == SeasonStage::ScoreHubOpen) {
        if (save.m_seasonScoreArrivedShown != year) {
            save.m_seasonScoreArrivedShown = year;
            save.m_seasonChangeReminderDate = m_n.ServerTime().Date().AddDays(7);
            m_n.SaveNow();
            m_n.OpenPopup(PopupNames::SeasonScoreArrivedPopup, true);
            return true;
        }
        if (save.m_seasonScoreAnnouncementShown != year) {
            save.m_seasonScoreAnnouncementShown = year;
            m_n.SaveNow();
            m_n.OpenPopup(PopupNames::SeasonScoreAnnouncementPopup,
                          SeasonScoreAnnouncementData{SeasonScoreAnnouncementState::ShowJoinTheDiscussionButton});
            return true;
        }
    } else if (stage == SeasonStage::NextSeasonAnnounced && save.m_seasonScoreAnnouncementShown != year) {
        // This mark is shared with the score hub stage: an announcement already shown there for
        // the same year is not repeated here.
        save.m_seasonScoreAnnouncementShown = year;
        m_n.SaveNow();
        const auto state = m_n.ChampionshipPoints() > 0 ? SeasonScoreAnnouncementState::ShowCCStoreButton
                                                        : SeasonScoreAnnouncementState::ShowJoinTheDiscussionButton;
        m_n.OpenPopup(PopupNames::SeasonScoreAnnouncementPopup, SeasonScoreAnnouncementData{state});
        return true;
    }
    return false;
}

// Tells a return from a race from an idle visit by comparing counts. With 2 stored and 3 started
// today, 3 is stored and the race answers run; the next visit still reads 3 and takes the idle
// branch. Several races between two visits get one answer.
void HomePopupChains::AnswerRacesOrIdle() {
    const int64_t racesToday = m_n.RacesStartedToday();
    if (m_racesCompleted >= racesToday) {
        if (CanTriggerClubUnlockAnimation(PopupNames::None)) return m_n.RouteTriggerClubsUnlockAnimation();
        if (m_n.AppRatingShouldShowPopup()) return m_n.AppRatingTryToShowRatePopup();
        if (m_n.PowerUpsShouldShowExpiredPopup()) return m_n.PowerUpsShowExpiredPopup();
        CheckMaxAssetTradeIntro();
        return;
    }
    m_racesCompleted = racesToday;
    if (ShouldShowFacebookLoginPopup()) {
        m_didSeeFacebookLoginThisSession = true;
        m_n.OpenPopup(PopupNames::SocialLoginPopup, SocialLoginPopupData{});
        return;
    }
    if (m_n.AppRatingShouldShowPopup()) return m_n.AppRatingTryToShowRatePopup();
    if (!m_n.Save().m_optInPopupSeen && m_n.AnalyticsSessionCount() >= 2) {
        m_n.OpenPopup(PopupNames::OptInPopup, {});
        m_n.SaveNow();
        return;
    }
    if (m_n.LastRace() == LastRaceResult::RivalWon && m_n.HasBoostAdsRemaining()) {
        return m_n.OpenPopup(PopupNames::W2EBoostPopup, {});
    }
    if (m_n.PowerUpsShouldShowExpiredPopup()) m_n.PowerUpsShowExpiredPopup();
}

void HomePopupChains::OpenNewSpecialOffer(const std::string& id, bool compensation) {
    m_n.OpenPopup(PopupNames::NewSpecialOfferPopup, NewSpecialOfferData{id, compensation, k_offerSource});
}

// For popups that chain themselves the first four checks decline, but the later ones still run.
// Closing the loading popup stops before the deep link, reward and trade checks.
void HomePopupChains::OnClosePopupChecks(PopupNames closed) {
    if (TryShowNextInAppMessage(closed)) return;
    if (ShouldTriggerWhatsNewPopup(closed)) return;
    if (ShouldShowLDUnlockFlow(closed)) return;
    if (CanTriggerClubUnlockAnimation(closed)) return m_n.RouteTriggerClubsUnlockAnimation();
    if (closed == PopupNames::LoadingPopup) return;
    if (TryTriggerDeepLinkAction()) return;
    if (CheckRaceWeekendRewards()) return;
    if (CheckSprintRaceRewards()) return;
    CheckMaxAssetTradeIntro();
}

bool HomePopupChains::TryShowNextInAppMessage(PopupNames closed) {
    // The list is tested first because the call behind it may already show a message.
    return !ChainsItself(closed) && m_n.TryShowNextInAppMessage();
}

// Despite its name this shows the popup; the dynamic one is tried when the plain one reports
// false.
bool HomePopupChains::ShouldTriggerWhatsNewPopup(PopupNames closed) {
    if (ChainsItself(closed)) return false;
    return m_n.TryShowWhatsNewPopup() || m_n.TryShowDynamicWhatsNewPopup();
}

bool HomePopupChains::ShouldShowLDUnlockFlow(PopupNames closed) {
    if (ChainsItself(closed)) return false;
    if (!m_n.LegendaryDriversExistForCurrentSeason() || !m_n.ReadyToShowLDUnlockFlow() ||
        m_n.IsWhatsNewFlowInProgress()) {
        return false;
    }
    m_n.ShowLDUnlockBlocker();
    // The delayed action captures the neighbours and not this object, so they must outlive it. The
    // flow is marked as seen inside that action, so a cancelled one leaves it unseen.
    HomeChainNeighbours& n = m_n;
    m_n.RunAfter(k_ldUnlockDelaySeconds, [&n] {
        n.HideLDUnlockBlocker();
        n.GoToScreen(ScreenNames::CardsScreen, k_onboardingFlowLDUnlock);
        n.SetLDUnlockFlowAsSeen();
    });
    return true;
}

// A pure check, unlike its siblings: the callers route the animation themselves.
bool HomePopupChains::CanTriggerClubUnlockAnimation(PopupNames closed) {
    if (ChainsItself(closed)) return false;
    return m_n.ClubsEnabled() && m_n.HasReachedClubsLeagueRequirement() && !m_n.IsAnyPopupOpen() &&
           !m_n.Save().m_hasOpenedClubsFirstTime && !m_n.IsUserInClub();
}

bool HomePopupChains::TryTriggerDeepLinkAction() {
    // The first-run test is repeated here because `OnClosePopupChecks` has no such guard of its
    // own.
    if (m_n.IsFtueRunning() || m_n.IsAnyPopupOpen() || !m_n.HasCachedDeepLinkAction()) return false;
    m_n.InvokeCachedDeepLinkAction();
    return true;
}

bool HomePopupChains::CheckRaceWeekendRewards() {
    if (m_n.IsAnyPopupOpen() || !m_n.RaceWeekendHasResultsToShow()) return false;
    m_n.DoRaceWeekendFlow();
    return true;
}

bool HomePopupChains::CheckSprintRaceRewards() {
    if (m_n.IsAnyPopupOpen() || !m_n.SprintRacesHavePendingRewards()) return false;
    StartSprintRaceRewardPopup(m_n.HasSprintRaceEventModel());
    return true;
}

bool HomePopupChains::CheckMaxAssetTradeIntro() {
    HomeChainSave& save = m_n.Save();
    // A trade time equal to the server time passes; a later one still blocks the intro.
    if (m_n.IsFtueRunning() || m_n.IsAnyPopupOpen() || m_n.NextAssetsTradeTimestamp() > m_n.ServerTime() ||
        save.m_hasShownMaxAssetTradeIntro || !m_n.HasMaxedCardToTrade()) {
        return false;
    }
    save.m_hasShownMaxAssetTradeIntro = true;
    m_n.SaveNow();
    m_n.OpenPopup(PopupNames::TradingIntroductionPopup, {});
    return true;
}

bool HomePopupChains::ShouldShowFacebookLoginPopup() {
    // Passes at session counts divisible by ten: 20 does, 21 does not, and 0 does too.
    return !m_didSeeFacebookLoginThisSession && !m_n.IsAssociatedWithSocialNetwork() &&
           !m_n.IsSocialLoginRewardClaimed() && m_n.AnalyticsSessionCount() % 10 == 0;
}

bool HomePopupChains::TryOpenSprintRaceEnrolmentPopup(bool withModel) {
    if (m_n.Save().m_hasSeenSprintRacesAutoIntroPopup || m_n.IsAnyPopupOpen()) return false;
    m_n.OpenPopup(PopupNames::WeeklyRacesEnrollPopup, withModel);
    return true;
}

// With an event model the rewards are reached through the event screen, otherwise through the
// popup; the payload is built just for the branch taken.
void HomePopupChains::StartSprintRaceRewardPopup(bool withModel) {
    if (withModel) return m_n.GoToScreen(ScreenNames::WeeklyRacesScreen, m_n.SprintEventScreenPayload());
    m_n.OpenPopup(PopupNames::WeeklyRacesRewardPopup, m_n.SprintRewardsPopupPayload());
}

}  // namespace pitlune
