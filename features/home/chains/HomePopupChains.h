#pragma once
// The two priority chains of the home screen: the arrival chain opens at most one popup when the
// player lands on home, and the closed-popup chain runs whenever a popup closes while home is
// shown, so pending items (deep-link actions, in-app messages, what's new, rewards, the social
// login prompt) surface one at a time.

#include "features/home/chains/HomeChainNeighbours.h"

#include <array>
#include <cstdint>

namespace pitlune {

// The cards screen's onboarding flow the legendary-driver unlock opens it with (the cards
// screen's flows: none 0, what's new 1, legendary-driver unlock 2).
inline constexpr int32_t k_onboardingFlowLDUnlock = 2;

class HomePopupChains {
public:
    static constexpr double k_ldUnlockDelaySeconds = 3.0;
    static constexpr const char* k_offerSource = "Home:Popup";
    // These popups open their own follow-ups when closed.
    static constexpr std::array<PopupNames, 4> k_popupsThatCanOpenOtherPopupsOnClose = {
        PopupNames::SeasonScoreNadiraPopup, PopupNames::SeasonScoreCCTableNadiraPopup,
        PopupNames::SeasonScoreCrateNadiraPopup, PopupNames::SeasonChangeWhatsNewPopup};

    explicit HomePopupChains(HomeChainNeighbours& neighbours) : m_n(neighbours) {}

    // The program's launch: true at start, the next arrival is the first since launch. The debug
    // local-save restart sets it again; a restart of the game (Game.Restart) does not.
    static inline bool HasJustLaunchedApp = true;
    static inline bool m_didSeeFacebookLoginThisSession = false;
    // A launch of the program begins: its first arrival home runs the launch-only popups. The home
    // module calls it as the program composes its features, so a second run of the program in one
    // process (the program's tests) starts as the first did.
    static void ProgramLaunched() {
        HasJustLaunchedApp = true;
        m_didSeeFacebookLoginThisSession = false;
    }

    void OpenRelevantPopups();
    void OnClosePopupChecks(PopupNames closedPopup);

    bool TryShowNextInAppMessage(PopupNames closed);
    bool ShouldTriggerWhatsNewPopup(PopupNames closed);
    bool ShouldShowLDUnlockFlow(PopupNames closed);
    bool CanTriggerClubUnlockAnimation(PopupNames closed);
    bool TryTriggerDeepLinkAction();
    bool CheckRaceWeekendRewards();
    bool CheckSprintRaceRewards();
    bool CheckMaxAssetTradeIntro();
    bool ShouldShowFacebookLoginPopup();
    bool TryOpenSprintRaceEnrolmentPopup(bool withModel);
    void StartSprintRaceRewardPopup(bool withModel);

    int64_t RacesCompleted() const { return m_racesCompleted; }

private:
    static bool ChainsItself(PopupNames closed);
    // Steps 5.1 to 5.5; true when one opened a popup.
    bool LaunchOnlyPopups(bool offersAllowed);
    bool SeasonNews();
    void AnswerRacesOrIdle();
    void OpenNewSpecialOffer(const std::string& id, bool compensation);

    HomeChainNeighbours& m_n;
    int64_t m_racesCompleted = 0;
};

}  // namespace pitlune
