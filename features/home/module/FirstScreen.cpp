/*
 * Chooses what to open after the boot by testing the pending items one after another and stopping
 * at the first that applies. FromGame gathers the managers and screen routes into a plain struct,
 * and the decision works from that struct, passing over a step whose manager is absent. The league
 * and tournament steps are asynchronous: they start a claim and return, and the claim's callback
 * does the navigating later.
 */
#include "features/home/module/FirstScreen.h"

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/IHomeServices.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/season/ISeasonServices.h"
#include "features/store/IStoreServices.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

void GoTo(const FirstScreenServices& s, ScreenNames screen, std::shared_ptr<QuarnScreenData> data = nullptr) {
    if (s.goToScreen) s.goToScreen(screen, std::move(data));
}

// Every test has to pass. The FTUE holds the spin back except in its easy-race onboarding section.
// Having no FTUE manager does not stand in the way, but having no flags or no spinner state means
// no spin.
bool FreeSpinDue(const FirstScreenServices& s) {
    const bool ftueAllows = s.ftue == nullptr || !s.ftue->IsFTUEInProgress() || s.ftue->IsOnEasyRaceOnboardingSection();
    if (!ftueAllows || s.flags == nullptr || !s.flags->IsFeatureEnabled(FeatureFlagKey::SpinnersEnabled)) return false;
    const std::optional<ScreenNames> current = s.currentScreen ? s.currentScreen() : std::nullopt;
    if (current == ScreenNames::SpinnerScreen || s.spinner == nullptr) return false;
    const base::DateTime now = s.serverTime ? s.serverTime() : base::DateTime::UtcNow();
    // A time equal to now counts as due: with the next use at 12:00:00, the spin is offered from
    // 12:00:00 on.
    if (s.spinner->NextFreeSpinUse() > now) return false;
    return s.deepLinks == nullptr || !s.deepLinks->HasCachedAction();
}

}  // namespace

FirstScreenServices FirstScreenServices::FromGame() {
    FirstScreenServices s;
    const GameSetup& setup = Game::Setup();
    s.ftue = setup.ftue ? setup.ftue() : nullptr;
    // The save is looked up at each call, not when FromGame runs, while the manager pointers
    // around it are fixed at that moment.
    s.hasCachedSeasonRewards = [] {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (save == nullptr) return false;
        const std::string& text = save->CachedSeasonRewards.Text();
        return !save->CachedSeasonRewards.IsNull() && !text.empty();
    };
    s.raceWeekends = Game::RaceWeekendManager();
    s.leaderboards = Game::LeaderboardManager();
    s.flags = Game::FeatureFlagsManager();
    s.spinner = Game::SpinnerState();
    s.serverTime = [] { return Game::ServerTime(); };
    s.tournaments = Game::ClubTournamentManager();
    s.sprint = Game::SprintRacesManager();
    s.currentScreen = []() -> std::optional<ScreenNames> {
        QuarnScreenManager* screens = Game::ScreenManager();
        QuarnScreenBase* current = screens ? screens->CurrentScreen() : nullptr;
        if (current == nullptr) return std::nullopt;
        return current->ScreenName();
    };
    s.closeAllPopups = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    };
    s.goToScreen = [](ScreenNames screen, std::shared_ptr<QuarnScreenData> data) {
        // Without data the one-argument route is used, so the screen is not handed a null payload.
        if (data) {
            QuarnScreenManager::GoToScreen(screen, std::move(data));
        } else {
            QuarnScreenManager::GoToScreen(screen);
        }
    };
    s.openPopup = [](PopupNames popup) { QuarnScreenManager::OpenPopup(popup); };
    s.closePopup = [](PopupNames popup) { QuarnScreenManager::ClosePopup(popup); };
    return s;
}

void ShowNextBootFlowScreen(const FirstScreenServices& s) {
    const bool inPracticeRace = s.ftue != nullptr && s.ftue->IsFTUEInPracticeRace();
    QZLogUtil::Log("Game", std::string("ShowNextBootFlowScreen: FTUE.IsFTUEInPracticeRace: ") +
                               (inPracticeRace ? "True" : "False"));
    if (inPracticeRace) return;

    if (s.hasCachedSeasonRewards && s.hasCachedSeasonRewards()) {
        GoTo(s, ScreenNames::SeasonRefreshCompleteScreen, std::make_shared<SeasonRefreshCompleteScreenData>());
        return;
    }
    if (s.raceWeekends != nullptr) {
        if (auto results = s.raceWeekends->GetFirstResultsToShow()) {
            if (s.closeAllPopups) s.closeAllPopups();
            // The results are moved to the manager, which shows them itself; this branch does not
            // call GoTo.
            s.raceWeekends->ShowRaceWeekendResults(std::move(results));
            return;
        }
    }
    // Both counts must be above zero: two unclaimed rewards with no divisions pass this step by.
    if (s.leaderboards != nullptr && s.leaderboards->NumUnclaimedWeeklyLeagueRewards() > 0 &&
        s.leaderboards->NumberOfDivisions() > 0) {
        // Opened before the claim starts, so that a callback that answers at once still finds the
        // popup to close.
        if (s.openPopup) s.openPopup(PopupNames::LoadingPopup);
        // The claim may answer after the caller's struct is gone, so the callback owns a copy of
        // it. Capturing s by reference could leave it dangling.
        FirstScreenServices routes = s;
        s.leaderboards->ClaimFirstLeaguePrize([routes](bool success) {
            if (routes.closePopup) routes.closePopup(PopupNames::LoadingPopup);
            GoTo(routes, success ? ScreenNames::LeagueEndedScreen : ScreenNames::HomeScreen);
        });
        return;
    }
    if (FreeSpinDue(s)) {
        GoTo(s, ScreenNames::SpinnerScreen);
        return;
    }
    if (s.tournaments != nullptr) {
        if (auto model = s.tournaments->EventModel()) {
            const bool canParticipate = s.sprint != nullptr && s.sprint->CanParticipate();
            // New results count only for a player who can take part, while an old reward counts
            // either way. With HasResults true but canParticipate and HasOldRewardToClaim false,
            // the flow goes on to the home screen.
            if ((model->HasResults && canParticipate) || model->HasOldRewardToClaim) {
                // An old reward with no results has no entry to claim: the home screen.
                if (model->Results.empty()) {
                    QZLogUtil::LogWarning("Game", "ShowNextBootFlowScreen: club tournament has no results to claim.");
                    GoTo(s, ScreenNames::HomeScreen);
                    return;
                }
                // Copied for the same reason as in the league step; both the success and the
                // failure callback hold their own.
                FirstScreenServices routes = s;
                s.tournaments->ClaimPrizes(
                    model->Results.front(),
                    [routes](std::shared_ptr<const ClubTournamentPrizeInfo> prizes) {
                        auto data = std::make_shared<ClubTournamentResultsScreenData>();
                        data->m_prizeInfo = std::move(prizes);
                        GoTo(routes, ScreenNames::ClubTournamentResultsScreen, std::move(data));
                    },
                    [routes] { GoTo(routes, ScreenNames::HomeScreen); });
                return;
            }
        }
    }
    GoTo(s, ScreenNames::HomeScreen);
}

}  // namespace pitlune
