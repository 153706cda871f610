#pragma once
// The first screen after the boot: pending results and rewards come before the home screen,
// in a fixed order (season results, race-weekend results, weekly-league prize, free spin,
// club-tournament results). Runs once per boot, from the finish-boot step (at once, or after
// the personalised-ads consent dialog was answered).

#include "base/DateTime.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <memory>
#include <optional>

namespace pitlune {

class IClubTournamentManager;
class IDeepLinkProcessor;
class IFeatureFlagsManager;
class IFTUEManager;
class ILeaderboardManager;
class IRaceWeekendManager;
class ISpinnerState;
class ISprintRacesManager;
struct ClubTournamentPrizeInfo;

// The season results screen, opened by the boot (not by the settings' replay button).
class SeasonRefreshCompleteScreenData : public QuarnScreenData {
public:
    bool m_openedFromSettingsReplay = false;
};

enum class ClubTournamentLeaderboardType : int32_t { Clubs = 0, Members = 1, Global = 2 };

class ClubTournamentResultsScreenData : public QuarnScreenData {
public:
    std::shared_ptr<const ClubTournamentPrizeInfo> m_prizeInfo;
    ClubTournamentLeaderboardType m_leaderboardType = ClubTournamentLeaderboardType::Clubs;
    std::function<void()> m_onClose;
};

// What the decision reads; each manager may be absent (a feature not in this build).
struct FirstScreenServices {
    IFTUEManager* ftue = nullptr;
    std::function<bool()> hasCachedSeasonRewards;  // the save's CachedSeasonRewards
    IRaceWeekendManager* raceWeekends = nullptr;
    ILeaderboardManager* leaderboards = nullptr;
    IFeatureFlagsManager* flags = nullptr;
    ISpinnerState* spinner = nullptr;
    std::function<base::DateTime()> serverTime;
    IDeepLinkProcessor* deepLinks = nullptr;
    IClubTournamentManager* tournaments = nullptr;
    ISprintRacesManager* sprint = nullptr;
    // The screen manager: the current screen's name (none without one) and the UI routes.
    std::function<std::optional<ScreenNames>()> currentScreen;
    std::function<void()> closeAllPopups;
    std::function<void(ScreenNames, std::shared_ptr<QuarnScreenData>)> goToScreen;
    std::function<void(PopupNames)> openPopup;
    std::function<void(PopupNames)> closePopup;

    // The live game's managers and the screen manager's routes.
    static FirstScreenServices FromGame();
};

// Opens at most one screen (or leaves the screen to the first-run flow).
void ShowNextBootFlowScreen(const FirstScreenServices& services);

}  // namespace pitlune
