/*
 * Runs the onboarding popups by joining three layers for each showing: popup logic, an adapter,
 * and the guide dialog built into the popup's template. On transition in, a component ends any
 * earlier showing, has MakeShowing build the adapter and the logic over it, starts the logic with
 * its data and then hands the pair to m_showing, through which Logic() finds it. Taps travel from
 * the component to the logic, while written messages and the end of the sequence travel back
 * through the adapter's callbacks. Transition out and destruction both end the showing, and Update
 * flushes ended ones. The templates must be registered before a popup can be built from them.
 */
#include "features/collection/module/CollectionOnboardingWiring.h"

#include "features/progression/module/CollectionMilestonesScreenWiring.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEEnums.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/UIFTUEDialog.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"

#include <type_traits>
#include <utility>

namespace pitlune::client {

namespace collection_onboarding_wiring {

using QZ::CollectionMilestones::OnboardingAnalyticsStep;
using QZ::CollectionMilestones::OnboardingFlowType;

// Clears the first-run overlay's outside-flow flag and hides its blocker.
void HideOverlayBlocker() {
    // The row and its overlay may each be absent, in which case there is nothing to hide.
    // Overlay() is used here, while showing the highlight goes through TryInitFtueUi().
    FirstRunRow* firstRun = ComposedFirstRun();
    FTUEUI* overlay = firstRun != nullptr ? firstRun->Overlay() : nullptr;
    if (overlay == nullptr) return;
    overlay->IsShowingInputBlockerOutsideFTUE = false;
    // The flag is cleared even when the overlay has no blocker object to deactivate.
    if (FTUEInputBlocker* blocker = overlay->InputBlocker()) blocker->GetGameObject().SetActive(false);
}

// Passed both to the adapter, for steps tied to a message, and to the popup services, for steps
// the logic reports itself. Without a collector the step is dropped silently.
void ReportOnboardingStep(const OnboardingAnalyticsStep& step) {
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) {
        // The last argument is true for the Veteran flow alone; any other flow is sent as false.
        collector->CollectionMilestonesFTUEStep(step.step, step.eventName, step.flow == OnboardingFlowType::Veteran);
    }
}

// The first-run overlay's blocker around the tagged widget, outside the first-run flow.
QZ::CollectionMilestones::OnboardingHighlight OverlayHighlight() {
    QZ::CollectionMilestones::OnboardingHighlight highlight;
    // The overlay is looked up at the time of the call, not when the highlight is made, so the
    // lambda holds no pointer that could go stale. Without an overlay the popup carries on with no
    // highlight.
    highlight.showAround = [](const std::string& tag) {
        FirstRunRow* firstRun = ComposedFirstRun();
        FTUEUI* overlay = firstRun != nullptr ? firstRun->TryInitFtueUi() : nullptr;
        if (overlay != nullptr) overlay->ShowInputBlockerOutsideFTUE(tag, false, EFTUEGestureType::TapUp, 0.0f, true, true);
    };
    highlight.hide = HideOverlayBlocker;
    return highlight;
}

}  // namespace collection_onboarding_wiring

namespace {

// The popups' templates: a stretched root with its canvas group, animator and transitions, a
// canvas and the guide dialog under it, and the component named for the screen manager.
template <typename Component>
void BuildCollectionOnboardingTemplate(kiln::GameObject& root, PopupNames name) {
    // The dialog sits under the canvas, while the popup component sits on the root. The component
    // reaches the dialog through m_dialog, which its copy constructor carries over and
    // RemapReferences then remaps for the copy.
    kiln::GameObject& canvas = TemplateCanvas(root);
    kiln::GameObject& talk = root.GetEngine().CreateGameObject("Dialog", &canvas);
    kiln::EnsureRectTransform(talk).Stretch();
    UIFTUEDialog& dialog = talk.AddComponent<UIFTUEDialog>();
    auto& popup = root.AddComponent<Component>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    popup.m_dialog = &dialog;
}

// The name in self has to be that of the popup being served, because closePopup closes whatever
// popup it names. The other services do not depend on it.
QZ::CollectionMilestones::OnboardingPopupServices OnboardingServices(PopupNames self) {
    QZ::CollectionMilestones::OnboardingPopupServices services;
    services.report = collection_onboarding_wiring::ReportOnboardingStep;
    services.routeReadyToScrollToCardsScreenTop = [] { EventRouter::Global().RouteEvent(QZEventCode::ReadyToScrollToCardsScreenTop); };
    // The key and flag travel as popup data: the button popup stores them in OnDataReceived and
    // uses them on its next transition in.
    services.openButtonOnboarding = [](const std::string& key, bool partOfWhatsNewFlow) {
        QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesButtonOnboardingPopup,
                                      std::make_shared<CollectionButtonOnboardingPopupData>(key, partOfWhatsNewFlow));
    };
    services.milestoneDataAvailable = [] {
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        std::shared_ptr<CollectionMilestonesData> data;
        // All three conditions are needed: a manager exists, its lookup succeeds, and the lookup
        // really filled the pointer.
        return manager != nullptr && manager->TryGetCollectionMilestonesData(data) && data != nullptr;
    };
    services.goToMilestonesScreen = [](bool cameFromWhatsNewFlow) {
        CollectionMilestonesScreenData data;
        // The lookup's result is ignored, so the screen opens even without a manager or data, with
        // milestones left as the lookup left it.
        if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->TryGetCollectionMilestonesData(data.milestones);
        // Set before the payload is built, since data is moved into it on the next line.
        data.cameFromWhatsNewFlow = cameFromWhatsNewFlow;
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen, std::make_shared<CollectionMilestonesScreenPayload>(std::move(data)));
    };
    services.hideOverlayBlocker = collection_onboarding_wiring::HideOverlayBlocker;
    services.closePopup = [self] { QuarnScreenManager::ClosePopup(self); };
    return services;
}

// Builds the adapter first and the logic second, because the logic takes a reference to the
// adapter. The struct declares them in the same order, so on destruction the logic goes before the
// adapter it refers to. An empty messageStarted or ended is allowed and simply means that event is
// ignored.
template <typename Popup>
std::unique_ptr<CollectionOnboardingShowing<Popup>> MakeShowing(UIFTUEDialog* dialog, std::function<void(Popup&)> messageStarted,
                                                                std::function<void(Popup&)> ended,
                                                                const std::function<std::unique_ptr<Popup>(FTUEDialogOnboardingAdapter&)>& make) {
    auto showing = std::make_unique<CollectionOnboardingShowing<Popup>>();
    // The callbacks need the logic, which does not exist yet, so they capture the address of the
    // heap object instead. That address stays the same when the unique_ptr is moved to the caller
    // and on into m_showing.
    CollectionOnboardingShowing<Popup>* held = showing.get();
    showing->dialog = std::make_unique<FTUEDialogOnboardingAdapter>(
        dialog, collection_onboarding_wiring::ReportOnboardingStep,
        [held, messageStarted] {
            // popup is still null while make is running, so a message started during construction
            // is ignored.
            if (held->popup && messageStarted) messageStarted(*held->popup);
        },
        [held, ended] {
            if (held->popup && ended) ended(*held->popup);
        });
    showing->popup = make(*showing->dialog);
    return showing;
}

// Real time since startup, handed to m_showing.Begin as the moment the showing starts.
double OnboardingNow(kiln::Component& component) { return component.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); }

}  // namespace

// The adapter -------------------------------------------------------------------------------

FTUEDialogOnboardingAdapter::FTUEDialogOnboardingAdapter(UIFTUEDialog* dialog,
                                                         std::function<void(const QZ::CollectionMilestones::OnboardingAnalyticsStep&)> report,
                                                         std::function<void()> messageStarted, std::function<void()> ended)
    : m_dialog(dialog), m_report(std::move(report)), m_messageStarted(std::move(messageStarted)), m_ended(std::move(ended)) {}

// The handler installed by Show captures this adapter, so it must not outlive it. The dialog
// belongs to the template and may already be gone, hence the check.
FTUEDialogOnboardingAdapter::~FTUEDialogOnboardingAdapter() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->messageWritten = nullptr;
}

// Replaces the dialog's whole list of steps, and takes the steps by value so that their keys can
// be moved out. If the dialog no longer exists, the steps are discarded.
void FTUEDialogOnboardingAdapter::Setup(std::vector<QZ::CollectionMilestones::OnboardingDialogStep> steps) {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    std::vector<UIFTUEDialog::Step> written;
    written.reserve(steps.size());
    for (auto& step : steps) {
        UIFTUEDialog::Step shown;
        shown.LocalisationKey = std::move(step.localisationKey);
        if (step.analytics) {
            // Captures copies of the report function and the step, not the adapter, so the
            // callback stays usable however long the dialog keeps it.
            shown.AnalyticsCallback = [report = m_report, analytics = *step.analytics] {
                if (report) report(analytics);
            };
        }
        written.push_back(std::move(shown));
    }
    dialog->ReplaceSteps(std::move(written));
}

void FTUEDialogOnboardingAdapter::Show() {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    // Each message is revealed at once: its text, the dialog's and the popup's started handling,
    // then its end (which lets the next tap move on).
    dialog->messageWritten = [this] {
        // The dialog is fetched again through the reference on each message rather than captured
        // as a raw pointer.
        UIFTUEDialog* shown = m_dialog.Get();
        if (shown == nullptr) return;
        shown->UpdateText();
        shown->MessageStarted();
        if (m_messageStarted) m_messageStarted();
        shown->MessageFinished();
    };
    // Comes after the handler is installed, so that a first message written during this call is
    // not missed.
    dialog->Show();
}

void FTUEDialogOnboardingAdapter::NextText() {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    // With three steps, a tap at CurrentIndex 0, 1 or 2 goes to Next(), and one at 3 reports the
    // end. While input is blocked, even a tap at 3 goes to Next() and the end is not reported.
    if (dialog->CurrentIndex >= static_cast<int>(dialog->Steps().size()) && !dialog->InputBlocked()) {
        // The tap after the last message: the popup's end (which may close it; nothing of this
        // adapter is read after it).
        const std::function<void()> ended = m_ended;
        // The local copy keeps the callable alive while it runs, even if the call destroys the
        // adapter and m_ended with it.
        if (ended) ended();
        return;
    }
    dialog->Next();
}

// The entry button's popup ---------------------------------------------------------------------

void UIGameCollectionButtonOnboardingPopup::OnDataReceived(const std::shared_ptr<CollectionButtonOnboardingPopupData>& data) {
    m_pending = data;
}

void UIGameCollectionButtonOnboardingPopup::OnWillTransitionIn() {
    UIGameCollectionOnboardingPopupBase::OnWillTransitionIn();
    // Ends whatever an earlier transition in left behind before new logic is built over the same
    // dialog.
    m_showing.End(this, [](auto&) {});
    // Taking the data out of m_pending keeps a later showing that receives none from reusing this
    // key and flag.
    const auto data = std::exchange(m_pending, nullptr);
    using Popup = QZ::CollectionMilestones::CollectionButtonOnboardingPopup;
    // The end callback is empty here: this popup reacts to OnClick on its logic, so a tap past the
    // last message triggers nothing through the adapter.
    auto showing = MakeShowing<Popup>(Dialog(), [](Popup& popup) { popup.MessageStarted(); }, {}, [](FTUEDialogOnboardingAdapter& dialog) {
        return std::make_unique<Popup>(dialog, collection_onboarding_wiring::OverlayHighlight(),
                                       OnboardingServices(PopupNames::CollectionMilestonesButtonOnboardingPopup));
    });
    // Without data the popup falls back to the default button key and counts as outside the
    // what's-new flow. This runs before Begin, so Logic() cannot return the new popup yet.
    showing->popup->OnWillTransitionIn(data ? data->Key : std::string(QZ::CollectionMilestones::k_milestonesButtonKey),
                                       data && data->PartOfWhatsNewFlow);
    m_showing.Begin(this, std::move(showing), OnboardingNow(*this));
}

void UIGameCollectionButtonOnboardingPopup::OnHasTransitionedIn() {
    UIGameCollectionOnboardingPopupBase::OnHasTransitionedIn();
    // Logic() is null when no showing is held, so late or early calls from the screen manager do
    // nothing.
    if (auto* popup = Logic()) popup->OnHasTransitionedIn();
}

void UIGameCollectionButtonOnboardingPopup::OnClick() {
    if (auto* popup = Logic()) popup->OnClick();
}

void UIGameCollectionButtonOnboardingPopup::OnWillTransitionOut() {
    m_showing.End(this, [](auto&) {});
    UIGameCollectionOnboardingPopupBase::OnWillTransitionOut();
}

void UIGameCollectionButtonOnboardingPopup::OnDestroy() {
    // Covers a popup that is destroyed without having transitioned out first.
    m_showing.End(this, [](auto&) {});
    UIGameCollectionOnboardingPopupBase::OnDestroy();
}

void UIGameCollectionButtonOnboardingPopup::Update() {
    UIGameCollectionOnboardingPopupBase::Update();
    // Releases showings ended earlier, at a point where none of their own methods is still on the
    // call stack.
    m_showing.FlushEnded();
}

// The milestones screen's narrator -------------------------------------------------------------

void UIGameCollectionMilestonesNarratorPopup::OnDataReceived(const std::shared_ptr<CollectionNarratorPopupData>& data) { m_pending = data; }

void UIGameCollectionMilestonesNarratorPopup::OnWillTransitionIn() {
    UIGameCollectionOnboardingPopupBase::OnWillTransitionIn();
    m_showing.End(this, [](auto&) {});
    const auto data = std::exchange(m_pending, nullptr);
    using Popup = QZ::CollectionMilestones::CollectionMilestonesNarratorPopup;
    // Unlike the button popup, this one also acts on the end: the tap after the last message
    // reaches OnFinished through the adapter.
    auto showing = MakeShowing<Popup>(
        Dialog(), [](Popup& popup) { popup.MessageStarted(); }, [](Popup& popup) { popup.OnFinished(); },
        [](FTUEDialogOnboardingAdapter& dialog) {
            return std::make_unique<Popup>(dialog, collection_onboarding_wiring::OverlayHighlight(),
                                           [] { QuarnScreenManager::ClosePopup(PopupNames::CollectionMilestonesNadiraPopup); });
        });
    // OnPopupClosed is handed to the logic along with the key; without data it is an empty
    // function, and the key defaults to the reward introduction.
    showing->popup->OnWillTransitionIn(data ? data->Key : std::string(QZ::CollectionMilestones::k_introducingRewardKey),
                                       data && data->CameFromWhatsNewFlow, data ? data->OnPopupClosed : std::function<void()>{});
    m_showing.Begin(this, std::move(showing), OnboardingNow(*this));
}

void UIGameCollectionMilestonesNarratorPopup::OnHasTransitionedIn() {
    UIGameCollectionOnboardingPopupBase::OnHasTransitionedIn();
    if (auto* popup = Logic()) popup->OnHasTransitionedIn();
}

void UIGameCollectionMilestonesNarratorPopup::OnTap() {
    if (auto* popup = Logic()) popup->GoToNextStep();
}

void UIGameCollectionMilestonesNarratorPopup::OnWillTransitionOut() {
    // Passes the blocker's hiding to End, so the highlight does not stay over the screen once the
    // narrator leaves. The other calls to End in this class pass an empty callback.
    m_showing.End(this, [](auto&) { collection_onboarding_wiring::HideOverlayBlocker(); });
    UIGameCollectionOnboardingPopupBase::OnWillTransitionOut();
}

void UIGameCollectionMilestonesNarratorPopup::OnDestroy() {
    m_showing.End(this, [](auto&) {});
    UIGameCollectionOnboardingPopupBase::OnDestroy();
}

void UIGameCollectionMilestonesNarratorPopup::Update() {
    UIGameCollectionOnboardingPopupBase::Update();
    // A closing tap can run from OnTap through the adapter's NextText and OnFinished to
    // ClosePopup, with the logic and adapter still in use on the way back. Freeing is therefore
    // left to this call.
    m_showing.FlushEnded();
}

// The legendary drivers unlocked popup ---------------------------------------------------------

void UIGameLegendaryDriversUnlockedOnboardingPopup::OnWillTransitionIn() {
    UIGameCollectionOnboardingPopupBase::OnWillTransitionIn();
    m_showing.End(this, [](auto&) {});
    using Popup = QZ::CollectionMilestones::LegendaryDriversUnlockedOnboardingPopup;
    // No message-started callback and no overlay highlight are given, as this logic takes just the
    // dialog and the services. It also has no pending data to consume.
    auto showing = MakeShowing<Popup>(Dialog(), {}, [](Popup& popup) { popup.OnFinished(); }, [](FTUEDialogOnboardingAdapter& dialog) {
        return std::make_unique<Popup>(dialog, OnboardingServices(PopupNames::LegendaryDriversUnlockedOnboardingPopup));
    });
    showing->popup->OnWillTransitionIn();
    m_showing.Begin(this, std::move(showing), OnboardingNow(*this));
}

void UIGameLegendaryDriversUnlockedOnboardingPopup::OnHasTransitionedIn() {
    UIGameCollectionOnboardingPopupBase::OnHasTransitionedIn();
    if (auto* popup = Logic()) popup->OnHasTransitionedIn();
}

void UIGameLegendaryDriversUnlockedOnboardingPopup::OnTap() {
    // The logic's tap entry is OnClick here, where the narrator's is GoToNextStep.
    if (auto* popup = Logic()) popup->OnClick();
}

void UIGameLegendaryDriversUnlockedOnboardingPopup::OnWillTransitionOut() {
    m_showing.End(this, [](auto&) {});
    UIGameCollectionOnboardingPopupBase::OnWillTransitionOut();
}

void UIGameLegendaryDriversUnlockedOnboardingPopup::OnDestroy() {
    m_showing.End(this, [](auto&) {});
    UIGameCollectionOnboardingPopupBase::OnDestroy();
}

void UIGameLegendaryDriversUnlockedOnboardingPopup::Update() {
    UIGameCollectionOnboardingPopupBase::Update();
    m_showing.FlushEnded();
}

// Each popup name appears twice, as the key the template is registered under and as the name its
// component is given. The two must agree, and must also match the name used when the popup is
// opened or closed.
void UseCollectionOnboardingPopups() {
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::CollectionMilestonesButtonOnboardingPopup, [](kiln::GameObject& root) {
        BuildCollectionOnboardingTemplate<UIGameCollectionButtonOnboardingPopup>(root, PopupNames::CollectionMilestonesButtonOnboardingPopup);
    });
    ScreenTemplates::UsePopup(PopupNames::CollectionMilestonesNadiraPopup, [](kiln::GameObject& root) {
        BuildCollectionOnboardingTemplate<UIGameCollectionMilestonesNarratorPopup>(root, PopupNames::CollectionMilestonesNadiraPopup);
    });
    ScreenTemplates::UsePopup(PopupNames::LegendaryDriversUnlockedOnboardingPopup, [](kiln::GameObject& root) {
        BuildCollectionOnboardingTemplate<UIGameLegendaryDriversUnlockedOnboardingPopup>(root, PopupNames::LegendaryDriversUnlockedOnboardingPopup);
    });
}

}  // namespace pitlune::client
