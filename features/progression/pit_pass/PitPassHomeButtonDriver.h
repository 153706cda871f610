#pragma once
// The home screen's side of its pit pass button: what the screen would otherwise wire by hand.
// While the home screen is shown it listens to the pit pass's data, maintenance and calendar
// events (each refreshes the button), to a trophy bar's completed milestone (the celebration),
// and moves the bar each frame while it fills; the widgets get the trigger, the exhibition
// number, the bar's value and the celebrated milestone's number. The home screen makes one with
// its widgets' callbacks and calls OnHomeShown, OnHomeLeft, Update each frame, OnWelcomeShown
// when it opened the exhibition welcome, Tap, and the two animation ends.

#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPassMainMenuButton.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QZ::PitPass {

using pitlune::EventRouter;
using pitlune::EventValue;
using pitlune::PitPassEventCodes;
using pitlune::RouterSubscription;

struct PitPassHomeButtonWidgets {
    // The trophy bar widget: its fill, maximum and the milestone label it shows.
    std::function<void(float current, float maximum, int32_t milestoneLabel)> drawBar;
    std::function<void(bool visible)> setBarVisible;
    // The celebrating bar's milestone label.
    std::function<void(int32_t milestoneNumber)> showCompletedMilestone;
};

class PitPassHomeButtonDriver {
public:
    // `services` as the button takes them (its trigger and number go to the widgets); `router`
    // carries the pit pass's events and outlives the driver.
    PitPassHomeButtonDriver(PitPassMainMenuButton::Services services, PitPassHomeButtonWidgets widgets,
                            EventRouter& router);

    void OnHomeShown();
    void OnHomeLeft();
    // One frame: a filling bar moves only while shown.
    void Update(float deltaSeconds);
    void OnWelcomeShown() { m_button.SetStateNewPitPass(); }
    void Tap() const { m_button.OpenMilestoneScreen(); }
    void OnMilestoneCompletedAnimEnd();
    void OnMilestoneCompletedCanClaimAnimEnd() { m_button.OnMilestoneCompletedCanClaimAnimEnd(); }

    const PitPassMainMenuButton& Button() const { return m_button; }
    bool Shown() const { return m_shown; }

private:
    void Refresh();
    void DrawBar();

    std::function<std::shared_ptr<PitPass>()> m_activePass;
    PitPassHomeButtonWidgets m_widgets;
    EventRouter& m_router;
    PitPassMainMenuButton m_button;
    RouterSubscription m_barListening;  // the bar follows new player data while it exists
    std::vector<RouterSubscription> m_listening;
    bool m_shown = false;
};

}  // namespace QZ::PitPass
