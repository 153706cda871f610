#pragma once
// The pit pass milestone screen in the program: a screen component the screen manager opens for
// PitPassMilestoneScreen. Each showing builds the milestone screen's logic over the live game's
// pit pass manager for the pass of the payload (PitPassMilestoneScreenData; the running pass
// without one), runs its frame while shown and drops it when the screen leaves. While it is
// shown, a claim's rewards go to its reward popup (2 s late after currency) instead of the pit
// pass row's own. Main thread only.
//
//     UsePitPassScreens();   // once, before the game runs

#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/PitPassMilestoneScreen.h"
#include "ui/core/QuarnScreenBase.h"

#include <memory>

namespace pitlune::client {

class UIGamePitPassMilestoneScreen : public QuarnScreenBase {
public:
    UIGamePitPassMilestoneScreen() = default;
    UIGamePitPassMilestoneScreen(const UIGamePitPassMilestoneScreen& other) : QuarnScreenBase(other) {}

    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    // The logic of the showing under way; none while the screen is not shown.
    QZ::PitPass::PitPassMilestoneScreen* Screen() { return m_screen.get(); }
    // The component of the screen shown now; none when another screen is.
    static UIGamePitPassMilestoneScreen* Shown();

private:
    void Drop();
    std::shared_ptr<QZ::PitPass::PitPass> m_pendingPass;
    std::unique_ptr<QZ::PitPass::PitPassMilestoneScreen> m_screen;
    double m_lastFrame = -1.0;
};

// The milestone screen's template and the award's route to it; a second call does nothing.
void UsePitPassScreens();

}  // namespace pitlune::client
