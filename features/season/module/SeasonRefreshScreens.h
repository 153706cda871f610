#pragma once
// The screens a new season opens with, as the program shows them: the season results screen the
// first boot after a change-over goes to, its reward screen, and the narrator chain on the home
// screen after them (intro, what's new, the CC table, the starter crate, the crate narrator and
// the milestone crates). The chain ends by clearing the save's cached season rewards, so the
// next boot goes home.
//
//     UseSeasonRefreshScreens();   // once, before the game's scene is built

#include "engine/CameraRig.h"
#include "features/season/ui/SeasonNarratorChain.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIEnums.h"

#include <optional>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}

namespace pitlune {

class QuarnImage;
class QuarnText;
class Save;

// What the save's cached season rewards give the screens: the last season's score, whether it
// reached a milestone of the game's season score configuration (the results screen's confirm
// then shows the reward screen), the starter crate's rewards and whether milestone crates were
// received.
struct SeasonRefreshRewardsView {
    float milestonePercentage = 0.0f;
    bool milestoneReached = false;
    bool milestoneCratesReceived = false;
    std::vector<NarratorReward> starterCrate;
    // Each milestone crate received: its crate id and rewards, as the crate opening shows them.
    struct MilestoneCrate {
        std::string crateId;
        std::vector<NarratorReward> rewards;
    };
    std::vector<MilestoneCrate> milestoneCrates;
};
// None when the save holds no cached rewards (or they do not read as an object).
std::optional<SeasonRefreshRewardsView> ReadCachedSeasonRewards(const Save& save);

// The narrator chain of the moment: the step shown and the starter crate it offers.
struct SeasonNarratorState {
    SeasonNarratorChain::Step step = SeasonNarratorChain::Step::Done;
    std::optional<PopupNames> popup;  // the popup the step has open
    std::vector<NarratorReward> starterCrate;
};
// None before any chain started in this process.
std::optional<SeasonNarratorState> CurrentSeasonNarrator();

// The results screen (SeasonRefreshCompleteScreen): its title names the player's season's year,
// its camera widens the showroom's view on screens taller than 16:9, and its confirm button goes
// to the reward screen or home with the narrator chain.
class UIGameSeasonRefreshCompleteScreen : public QuarnScreenBase {
public:
    kiln::Button* m_confirmButton = nullptr;
    // Optional: the title, whose one parameter is the season's full year.
    QuarnText* m_seasonTitleLabel = nullptr;
    // The camera that frames the showroom behind the screen; its field of view is the designers'
    // value until a screen taller than 16:9 shows it.
    kiln::VirtualCamera m_virtualCamera{"SeasonRefreshCamera"};

    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    // Once shown: the player's livery material is built again for the showroom's car (the
    // change-over's refresh may have changed what the livery database holds).
    void OnHasTransitionedIn() override;
    // The phone's back confirms: the screen opens at the boot, and the screen before it is the
    // boot's own.
    void OnBackButton() override;
    void ConfirmResults();
    // Bound to the screen's animation: the showroom's season change scene on and off, and its
    // next step; each only while a showroom exists.
    void EnableSeasonRefreshShowroom();
    void DisableSeasonRefreshShowroom();
    void AdvanceSeasonRefreshAnimation();

private:
    bool m_openedFromSettingsReplay = false;
};

// The reward screen (SeasonRefreshCompleteRewardScreen): what the last season earned, from the
// save's cached season rewards (the CC points, the score and milestone reached, the crate time
// reduction, the profile frame, the first milestone crate; each row only when earned); continue
// goes home with the chain. Every reference but the continue button may be absent.
class UIGameSeasonRefreshRewardScreen : public QuarnScreenBase {
public:
    kiln::Button* m_continueButton = nullptr;
    QuarnText* m_seasonScoreText = nullptr;
    QuarnText* m_milestoneName = nullptr;
    kiln::GameObject* m_ccPointsReward = nullptr;
    QuarnText* m_ccPointsText = nullptr;
    kiln::GameObject* m_frameReward = nullptr;
    QuarnText* m_frameNameText = nullptr;
    QuarnText* m_frameDescriptionText = nullptr;
    QuarnImage* m_frameIcon = nullptr;
    kiln::GameObject* m_crateReductionReward = nullptr;
    QuarnText* m_crateTimerText = nullptr;
    QuarnText* m_crateReductionPercentSubText = nullptr;
    kiln::GameObject* m_crateReward = nullptr;
    QuarnText* m_crateNameText = nullptr;
    QuarnText* m_crateDescriptionText = nullptr;
    QuarnImage* m_crateIcon = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void Continue();
};

// Goes home and runs the narrator chain over the save's cached rewards (nothing without them).
void GoHomeWithSeasonNarrator();

// Installs the two screens' templates and the chain's popups in the program's scene.
void UseSeasonRefreshScreens();

}  // namespace pitlune
