#pragma once
// The welcome to a new exhibition, shown once per pass on arriving home: the home screen's
// arrival chain and its new-pass event call ShowExhibitionWelcome; the popup's data carries the
// pass, and its button leads to the pass's milestone screen.

#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/PitPassInfoCache.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QZ::PitPass {

// The payload of the exhibition welcome popup.
class ExhibitionWelcomePopupData {
public:
    explicit ExhibitionWelcomePopupData(std::shared_ptr<PitPass> pass) : m_pass(std::move(pass)) {}
    const std::shared_ptr<PitPass>& Pass() const { return m_pass; }
    // The title's number: the pass's index + 1 (0 without a pass).
    int32_t ExhibitionNumber() const;

private:
    std::shared_ptr<PitPass> m_pass;
};

struct ExhibitionWelcomeServices {
    std::function<bool()> inMaintenance;
    std::function<bool()> featureEnabledAndUnlocked;
    std::function<std::shared_ptr<PitPass>()> activePass;
    std::function<PitPassInfoCache*()> infoCache;
    std::function<void()> saveInfoCache;
    // The home button's new-pass state (none while the home screen has no button).
    std::function<void()> setButtonNewPitPass;
    std::function<bool()> anyPopupOpen;
    std::function<void(std::shared_ptr<ExhibitionWelcomePopupData>)> openWelcomePopup;
};

// Nothing unless the feature is on, unlocked and not in maintenance, a pass is active and its
// cache still asks for the welcome. Then the button shows the new pass; when no popup is open
// the welcome opens for the active pass and the cache's flag is cleared and saved (a popup in
// the way leaves the flag for the next arrival). True when the popup opened.
bool ShowExhibitionWelcome(const ExhibitionWelcomeServices& services);

// The welcome's button: closes the popup and goes to the milestone screen of its pass.
void LeaveExhibitionWelcome(const ExhibitionWelcomePopupData& data, const std::function<void()>& closePopup,
                            const std::function<void(const std::shared_ptr<PitPass>&)>& goToMilestoneScreen);

}  // namespace QZ::PitPass
