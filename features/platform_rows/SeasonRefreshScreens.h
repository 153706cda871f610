#pragma once
// The screens a new season opens with, as the program shows them: the season results screen the
// first boot after a change-over goes to, its reward screen, and the narrator chain on the home
// screen after them (intro, what's new, the CC table, the starter crate, the crate narrator and
// the milestone crates). The chain ends by clearing the save's cached season rewards, so the
// next boot goes home.
//
//     UseSeasonRefreshScreens();   // once, before the game's scene is built

#include "features/season/ui/SeasonNarratorChain.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIEnums.h"

#include <optional>
#include <vector>

namespace kiln {
class Button;
}

namespace pitlune {

class Save;

// What the save's cached season rewards give the screens: whether a milestone was reached (the
// results screen's confirm then shows the reward screen), the starter crate's rewards and
// whether milestone crates were received.
struct SeasonRefreshRewardsView {
    bool milestoneReached = false;
    bool milestoneCratesReceived = false;
    std::vector<NarratorReward> starterCrate;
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

// The results screen (SeasonRefreshCompleteScreen): its confirm button goes to the reward screen
// or home with the narrator chain.
class UIGameSeasonRefreshCompleteScreen : public QuarnScreenBase {
public:
    kiln::Button* m_confirmButton = nullptr;

    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void ConfirmResults();

private:
    bool m_openedFromSettingsReplay = false;
};

// The reward screen (SeasonRefreshCompleteRewardScreen): continue goes home with the chain.
class UIGameSeasonRefreshRewardScreen : public QuarnScreenBase {
public:
    kiln::Button* m_continueButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Continue();
};

// Goes home and runs the narrator chain over the save's cached rewards (nothing without them).
void GoHomeWithSeasonNarrator();

// Installs the two screens' templates and the chain's popups in the program's scene.
void UseSeasonRefreshScreens();

}  // namespace pitlune
