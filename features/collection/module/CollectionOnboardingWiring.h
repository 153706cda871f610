#pragma once
// The collection milestones onboarding popups in the program: the entry button's popup
// (CollectionMilestonesButtonOnboardingPopup), the milestones screen's narrator
// (CollectionMilestonesNadiraPopup) and the legendary drivers unlocked popup
// (LegendaryDriversUnlockedOnboardingPopup). Each is a popup component of the screen manager
// holding the first run's guide dialog (UIFTUEDialog) in its template; each showing builds the
// popup's logic over that dialog through an adapter (steps with their analytics, shown, moved
// on by taps; the popup's end is the tap after its last message), highlights its tagged widget
// through the first-run overlay's blocker and reports each step as "Collection.FTUE.Step".
// Main thread only.
//
//     UseCollectionOnboardingPopups();   // once, before the game runs (UsePitPassScreens calls it)

#include "app/compose/ShownScreenLogic.h"
#include "engine/Object.h"
#include "features/ftue/UIFTUEDialog.h"
#include "features/progression/collection_milestones/CollectionOnboardingPopups.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::client {

// The onboarding popups' narrator dialog on the first run's guide dialog. Setup turns the steps
// into the dialog's (an analytics step becomes the step's analytics callback); Show starts the
// sequence; NextText moves on, or, once every message has been shown, reports the end. Each
// message written is revealed at once (the code-built template has no reveal animation) and
// tells `messageStarted` (the popup's highlight).
class FTUEDialogOnboardingAdapter final : public QZ::CollectionMilestones::CollectionOnboardingDialog {
public:
    FTUEDialogOnboardingAdapter(UIFTUEDialog* dialog, std::function<void(const QZ::CollectionMilestones::OnboardingAnalyticsStep&)> report,
                                std::function<void()> messageStarted, std::function<void()> ended);
    ~FTUEDialogOnboardingAdapter() override;
    FTUEDialogOnboardingAdapter(const FTUEDialogOnboardingAdapter&) = delete;
    FTUEDialogOnboardingAdapter& operator=(const FTUEDialogOnboardingAdapter&) = delete;

    void Setup(std::vector<QZ::CollectionMilestones::OnboardingDialogStep> steps) override;
    void Show() override;
    void NextText() override;

private:
    kiln::Ref<UIFTUEDialog> m_dialog;
    std::function<void(const QZ::CollectionMilestones::OnboardingAnalyticsStep&)> m_report;
    std::function<void()> m_messageStarted;
    std::function<void()> m_ended;
};

class CollectionButtonOnboardingPopupData final : public QuarnPopupData {
public:
    CollectionButtonOnboardingPopupData(std::string key, bool partOfWhatsNewFlow) : Key(std::move(key)), PartOfWhatsNewFlow(partOfWhatsNewFlow) {}
    std::string Key;
    bool PartOfWhatsNewFlow = false;
};

class CollectionNarratorPopupData final : public QuarnPopupData {
public:
    CollectionNarratorPopupData(std::string key, bool cameFromWhatsNewFlow, std::function<void()> onPopupClosed = {})
        : Key(std::move(key)), CameFromWhatsNewFlow(cameFromWhatsNewFlow), OnPopupClosed(std::move(onPopupClosed)) {}
    std::string Key;
    bool CameFromWhatsNewFlow = false;
    std::function<void()> OnPopupClosed;
};

// What one showing of an onboarding popup holds: the adapter over the template's dialog and the
// popup's logic over the adapter.
template <typename Popup>
struct CollectionOnboardingShowing {
    std::unique_ptr<FTUEDialogOnboardingAdapter> dialog;
    std::unique_ptr<Popup> popup;
};

// The three components share their life: the showing is built as the popup transitions in, its
// dialog shown once it has, and ended as it transitions out (freed at the next frame: the end is
// reached from the popup's own taps). `Dialog()` is the template's guide dialog.
template <typename Data, typename Popup, typename Self>
class UIGameCollectionOnboardingPopupBase : public QuarnPopupBase<Data> {
public:
    UIGameCollectionOnboardingPopupBase() = default;
    UIGameCollectionOnboardingPopupBase(const UIGameCollectionOnboardingPopupBase& other)
        : QuarnPopupBase<Data>(other), m_dialog(other.m_dialog) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnPopupBase<Data>::RemapReferences(remap);
        remap(m_dialog);
    }

    Popup* Logic() const {
        const CollectionOnboardingShowing<Popup>* showing = m_showing.Get();
        return showing != nullptr ? showing->popup.get() : nullptr;
    }
    UIFTUEDialog* Dialog() const { return m_dialog.Get(); }
    static Self* Shown() { return Holder::Shown(); }

    kiln::Ref<UIFTUEDialog> m_dialog;

protected:
    using Holder = ShownScreenLogic<CollectionOnboardingShowing<Popup>, Self>;
    Holder m_showing;
};

class UIGameCollectionButtonOnboardingPopup final
    : public UIGameCollectionOnboardingPopupBase<CollectionButtonOnboardingPopupData, QZ::CollectionMilestones::CollectionButtonOnboardingPopup,
                                                 UIGameCollectionButtonOnboardingPopup> {
public:
    UIGameCollectionButtonOnboardingPopup() = default;
    UIGameCollectionButtonOnboardingPopup(const UIGameCollectionButtonOnboardingPopup& other) : UIGameCollectionOnboardingPopupBase(other) {}
    void OnDataReceived(const std::shared_ptr<CollectionButtonOnboardingPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;
    // The tap on the highlighted entry button.
    void OnClick();

private:
    std::shared_ptr<CollectionButtonOnboardingPopupData> m_pending;
};

class UIGameCollectionMilestonesNarratorPopup final
    : public UIGameCollectionOnboardingPopupBase<CollectionNarratorPopupData, QZ::CollectionMilestones::CollectionMilestonesNarratorPopup,
                                                 UIGameCollectionMilestonesNarratorPopup> {
public:
    UIGameCollectionMilestonesNarratorPopup() = default;
    UIGameCollectionMilestonesNarratorPopup(const UIGameCollectionMilestonesNarratorPopup& other) : UIGameCollectionOnboardingPopupBase(other) {}
    void OnDataReceived(const std::shared_ptr<CollectionNarratorPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;
    // The player's tap: the next message (the last one's tap ends the popup).
    void OnTap();

private:
    std::shared_ptr<CollectionNarratorPopupData> m_pending;
};

class LegendaryDriversOnboardingPopupData final : public QuarnPopupData {};

class UIGameLegendaryDriversUnlockedOnboardingPopup final
    : public UIGameCollectionOnboardingPopupBase<LegendaryDriversOnboardingPopupData, QZ::CollectionMilestones::LegendaryDriversUnlockedOnboardingPopup,
                                                 UIGameLegendaryDriversUnlockedOnboardingPopup> {
public:
    UIGameLegendaryDriversUnlockedOnboardingPopup() = default;
    UIGameLegendaryDriversUnlockedOnboardingPopup(const UIGameLegendaryDriversUnlockedOnboardingPopup& other)
        : UIGameCollectionOnboardingPopupBase(other) {}
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;
    // The player's tap: the next message (the last one's tap ends the popup).
    void OnTap();
};

// The three popups' templates; a second call does nothing.
void UseCollectionOnboardingPopups();

}  // namespace pitlune::client
