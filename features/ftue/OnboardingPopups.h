#pragma once
// The small onboarding popups tutorials and the series list open outside the first run: the
// track-profiles onboarding (the guide's four messages over the first-run overlay's blocker
// around the track's strong stats, closed by the end of its dialog, which records the onboarding
// as finished and runs the opener's callback once) and the DRS explanation (a title and a body,
// nothing of its own).
//
// The first-run manager and its overlay are reached through OnboardingDialogServices.
//
// Main thread only.

#include "engine/Object.h"
#include "features/ftue/FTUEDialogHandlers.h"
#include "sim/race/RaceEnums.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"

#include <functional>

namespace pitlune {

// What the opener gives the track-profiles onboarding: the series' strong stat, and what to do
// once the popup has closed (may be empty).
class UITrackProfilesOnboardingPopupData : public QuarnPopupData {
public:
    ECarStat SeriesStrongStat = ECarStat::Speed;
    std::function<void()> OnPopupClosedCallback;
};

class UITrackProfilesOnboardingPopup : public QuarnPopupBase<UITrackProfilesOnboardingPopupData> {
public:
    using Data = UITrackProfilesOnboardingPopupData;

    kiln::Ref<UITrackProfilesOnboardingDialogHandler> m_dialogHandler;

    UITrackProfilesOnboardingPopup() = default;
    UITrackProfilesOnboardingPopup(const UITrackProfilesOnboardingPopup& other)
        : QuarnPopupBase<UITrackProfilesOnboardingPopupData>(other), m_dialogHandler(other.m_dialogHandler) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // The handler's messages for the data's strong stat.
    void OnWillTransitionIn() override;
    // The dialog starts once the popup is in.
    void OnHasTransitionedIn() override;
    // The data's callback is dropped: it runs at most once.
    void OnWillTransitionOut() override;

    // The player's tap: the dialog's next message.
    void OnClick();
    // The dialog's end: the onboarding recorded as finished, the first-run overlay's blocker
    // hidden, the popup closed.
    void OnFinished();
    // Closes the popup, then runs the opener's callback (once, when there is one).
    void Close() override;
};

// The DRS tutorial's explanation: the title and body of its data.
class UIDrsTutorialExplanationPopup : public QuarnPopupBase<QuarnPopupData> {};

}  // namespace pitlune
