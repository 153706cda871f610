// The home screen's sprint races button over the game's sprint races manager, and its widgets.

#include "features/race_events/module/SprintRacesHomeButton.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "features/home/screen/HomeEntries.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/race_events/module/SprintPreEnrolmentPopup.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace pitlune {

namespace {

// The cast gives null both when the game has no sprint manager and when the manager is of another
// type, so callers test the result before use.
SprintRacesManagerWrapper* SprintHomeButtonManager() { return dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager()); }

// The working manager behind the wrapper, or null. GiveModel compares this pointer with the one
// its view model was made with, to notice a switch.
SprintRacesManagerImpl* SprintHomeButtonWorking() {
    SprintRacesManagerWrapper* sprint = SprintHomeButtonManager();
    return sprint != nullptr ? sprint->Active() : nullptr;
}

// Looked up afresh on each call and possibly null. A null model is still passed on to GiveModel,
// and CurrentEventState then answers Disabled.
std::shared_ptr<SprintRaceModel> SprintHomeButtonEventModel() {
    const SprintRacesManagerWrapper* sprint = SprintHomeButtonManager();
    return sprint != nullptr ? sprint->EventModel() : nullptr;
}

// Without a flags manager the feature counts as off.
bool SprintHomeButtonFlagOn() {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::SprintRacesEnabled);
}

// A controller with only the named parameters and one resting state; its clips are designer data.
std::shared_ptr<kiln::AnimatorController> BuildSprintHomeController(std::string name, std::initializer_list<std::string_view> bools,
                                                                    std::initializer_list<std::string_view> triggers) {
    auto controller = std::make_shared<kiln::AnimatorController>(std::move(name));
    for (std::string_view b : bools) controller->AddParameter(std::string(b), kiln::AnimatorControllerParameterType::Bool);
    for (std::string_view t : triggers) controller->AddParameter(std::string(t), kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// These names tie BuildSprintRacesHomeButton, which declares them as animator parameters, to the
// code that sets them at run time. The match is by text, so both sides use the constants.
constexpr const char* kSprintHomeCollect = "Collect";
constexpr const char* kSprintHomeRacePoints = "RacePoints";
constexpr const char* kSprintHomeTimer = "Timer";

}  // namespace

// Copies just the widget pointers and the two timing values. The view model, count-up, state and
// subscription start empty, because their callbacks capture the source button's this; the copy
// makes its own in InitViewModel.
UISprintRacesHomeButton::UISprintRacesHomeButton(const UISprintRacesHomeButton& other)
    : kiln::Component(other),
      m_animator(other.m_animator),
      m_detailsAnimator(other.m_detailsAnimator),
      m_timer(other.m_timer),
      m_pointsLabel(other.m_pointsLabel),
      m_progressBar(other.m_progressBar),
      m_updateDuration(other.m_updateDuration),
      m_updateStartDelay(other.m_updateStartDelay) {}

UISprintRacesHomeButton::~UISprintRacesHomeButton() = default;

// Passes on the same five pointers that the copy constructor takes over. A new widget pointer has
// to be added in both places, or a copy would keep pointing at the source's widget.
void UISprintRacesHomeButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_detailsAnimator);
    remap(m_timer);
    remap(m_pointsLabel);
    remap(m_progressBar);
}

void UISprintRacesHomeButton::Awake() {
    // Returns at once if the column has already made the view model.
    InitViewModel();
    SetCurrentState(std::make_unique<NotEnrolledState>(SprintHomeButtonManager()));
}

void UISprintRacesHomeButton::InitViewModel() {
    // A second call changes nothing. To rebuild, GiveModel first clears m_viewModel so that this
    // test lets it through.
    if (m_viewModel != nullptr) return;
    // The width may still be zero at this point; RedrawBar reads it again in that case.
    if (m_progressBar != nullptr) m_fullBarWidth = m_progressBar->GetRect().width;
    m_viewModel = std::make_unique<SprintRacesHomeButtonViewModel>(SprintHomeButtonWorking());
    // The hooks capture the button and look up m_viewModel and the state when they run, so they
    // use the current ones and not those of the moment they were made.
    SprintPointsCountUp::Hooks hooks;
    hooks.lastDisplayedPoints = [this] { return m_viewModel->GetLastDisplayedPoints(); };
    hooks.updateLastDisplayedPoints = [this](int64_t points) { m_viewModel->UpdateLastDisplayedPoints(points); };
    hooks.collect = [this] { Fire(kSprintHomeCollect); };
    hooks.stateTrigger = [this] { Fire(TriggerName()); };
    m_countUp = std::make_unique<SprintPointsCountUp>(SprintPointsCountUp::Settings{m_updateStartDelay, m_updateDuration, 0.3f},
                                                      std::move(hooks));
    // The changed value is ignored and both numbers are read from the view model, because label
    // and bar need the pair. That lets one callback serve Points and MaxPoints alike.
    const auto points = [this](int64_t) {
        RedrawLabel(m_viewModel->Points.Value(), m_viewModel->MaxPoints.Value());
        RedrawBar(m_viewModel->Points.Value(), m_viewModel->MaxPoints.Value());
    };
    m_viewModel->Points.AddOnValueChangedCallback(points);
    m_viewModel->MaxPoints.AddOnValueChangedCallback(points);
    m_viewModel->StartDate.AddOnValueChangedCallback([this](const base::DateTime& start) { OnStartDate(start); });
    // OnEndDate also reads StartDate from the view model, so the start has to be current by the
    // time the end changes.
    m_viewModel->EndDate.AddOnValueChangedCallback([this](const base::DateTime& end) { OnEndDate(end); });
    m_viewModel->EventState.AddOnValueChangedCallback([this](SprintRacesHomeButtonViewModel::State state) {
        // Each known state returns from inside the switch. A value outside the three falls through
        // to the error below and leaves the current state object in place.
        switch (state) {
            case SprintRacesHomeButtonViewModel::State::NotEnrolled:
                SetCurrentState(std::make_unique<NotEnrolledState>(SprintHomeButtonManager()));
                return;
            case SprintRacesHomeButtonViewModel::State::Enrolled: SetCurrentState(std::make_unique<EnrolledState>(SprintHomeButtonManager())); return;
            case SprintRacesHomeButtonViewModel::State::RewardsReady:
                SetCurrentState(std::make_unique<RewardsClaimableState>(SprintHomeButtonManager()));
                return;
        }
        QZLogUtil::LogError(k_logSectionName, "Unsupported event state " + std::to_string(static_cast<int32_t>(state)));
    });
    // The column's updates: the manager's event model again on its changes, the feature's
    // status and a new series (the goal is the series' step).
    if (m_subscribed) return;
    // GiveModel can run this method again for a new view model. The handler goes through the
    // button and not through one view model, so a single subscription serves them all and a second
    // would handle each event twice.
    m_subscribed = true;
    m_modelEvents = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { GiveModel(SprintHomeButtonEventModel()); }),
                                       std::vector<EventValue>{SprintRaceEventCode::ModelChanged, SprintRaceEventCode::ParticipantModelChanged,
                                                               SprintRaceEventCode::EventStarted, SprintRaceEventCode::EventEnded,
                                                               SprintRaceEventCode::FeatureStatusChanged, QZEventCode::NewSeriesReached});
}

// Can be called before Awake, since it makes the view model itself if there is none. The model is
// taken by value, which keeps it alive even when it came from the view model that is dropped
// below.
void UISprintRacesHomeButton::GiveModel(std::shared_ptr<SprintRaceModel> model) {
    InitViewModel();
    // The feature switched since the view model was made: it reads the manager of now.
    if (m_viewModel->Manager() != SprintHomeButtonWorking()) {
        // InitViewModel does nothing while a view model exists, so the old one has to go first.
        // The new one gets its own value callbacks, and the count-up is replaced with it.
        m_viewModel.reset();
        InitViewModel();
    }
    m_viewModel->SetModel(std::move(model));
}

void UISprintRacesHomeButton::Fire(const std::string& trigger) {
    // Empty text is what TriggerName returns without a state.
    if (trigger.empty()) return;
    // Recorded before the animator is tested, so Shown() lists the trigger even on a button
    // without an animator.
    m_shown.triggers.push_back(trigger);
    if (m_animator != nullptr) m_animator->SetTrigger(std::string_view(trigger));
}

void UISprintRacesHomeButton::SetCurrentState(std::unique_ptr<IState> state) {
    // Taken before m_state is replaced, because TriggerName() asks the current state; afterwards
    // the old trigger could no longer be reset.
    const std::string old = TriggerName();
    if (!old.empty() && m_animator != nullptr) m_animator->ResetTrigger(std::string_view(old));
    m_state = std::move(state);
    Fire(TriggerName());
    const Details details = DisplayedDetails();
    // By now the new state is set and its trigger fired. An unknown value therefore only leaves
    // the details animator's two booleans as they were.
    if (details != Details::None && details != Details::Points && details != Details::Date && details != Details::Both) {
        QZLogUtil::LogError(k_logSectionName, "Unknown details: " + std::to_string(static_cast<int32_t>(details)));
        return;
    }
    if (m_detailsAnimator != nullptr) {
        m_detailsAnimator->SmartSetBool(std::string_view(kSprintHomeRacePoints), DetailsShowPoints(details));
        m_detailsAnimator->SmartSetBool(std::string_view(kSprintHomeTimer), DetailsShowTimer(details));
    }
}

void UISprintRacesHomeButton::RedrawLabel(int64_t points, int64_t goal) {
    // Stopped before the visibility test, so a hidden button does not keep counting towards an
    // outdated number. The label is drawn again when OnEnable or SetVisible gives the model once
    // more.
    m_countUp->Stop();
    if (!IsVisible()) return;
    // Clears a Collect trigger that the stopped count may have left set, so it does not play for
    // the new one.
    if (m_animator != nullptr) m_animator->ResetTrigger(std::string_view(kSprintHomeCollect));
    m_countUp->Redraw(points, goal, true);
    // Redraw can change the text at once, so it is written here without waiting for the next
    // Update.
    WriteLabel();
}

void UISprintRacesHomeButton::WriteLabel() {
    const std::string& label = m_countUp->Label();
    // Update calls this on each frame of a count. Comparing with the last written text means that
    // a label staying at "120/500" for several frames reaches the widget once.
    if (label.empty() || label == m_shown.label) return;
    m_shown.label = label;
    if (m_pointsLabel != nullptr) m_pointsLabel->SetText(label);
}

void UISprintRacesHomeButton::RedrawBar(int64_t points, int64_t goal) {
    // Covers a bar that had no width yet when the view model was made.
    if (m_fullBarWidth <= 0.0f && m_progressBar != nullptr) m_fullBarWidth = m_progressBar->GetRect().width;
    m_shown.barRightOffset = SprintBarRightOffset(m_fullBarWidth, SprintBarShare(SprintRaceParticipantViewModel::k_minPoints, goal, points));
    // Only the right edge moves; the y offset is read back and kept. Unlike the label, the bar
    // goes straight to the given points, with no count-up and no visibility test.
    if (m_progressBar != nullptr) m_progressBar->SetOffsetMax({m_shown.barRightOffset, m_progressBar->GetOffsetMax().y});
}

void UISprintRacesHomeButton::OnStartDate(base::DateTime start) {
    // Acts only strictly before the start. With a start at 12:00, a server time of 11:59 sets the
    // countdown, while 12:00 exactly returns and leaves the timer to OnEndDate.
    if (!(Game::ServerTime() < start)) return;
    m_shown.timerOn = true;
    m_shown.timerTarget = start;
    m_shown.timerHasEndCallback = false;
    if (m_timer != nullptr) {
        m_timer->SetEnabled(true);
        // No end callback here: reaching the start opens no popup.
        m_timer->SetTargetDate(start, nullptr);
    }
}

void UISprintRacesHomeButton::OnEndDate(base::DateTime end) {
    const base::DateTime now = Game::ServerTime();
    const base::DateTime start = m_viewModel->StartDate.Value();
    switch (SprintHomeTimerFor(now, start, end)) {
        // The timer stays as OnStartDate set it.
        case SprintHomeTimer::ToStart: return;
        case SprintHomeTimer::ToEnd:
            m_shown.timerOn = true;
            m_shown.timerTarget = end;
            m_shown.timerHasEndCallback = true;
            if (m_timer != nullptr) {
                m_timer->SetEnabled(true);
                m_timer->SetTargetDate(end, [this] { OnTimerEnded(); });
            }
            return;
        case SprintHomeTimer::Off:
            // The target date is not cleared, so timerTarget only means something while timerOn is
            // true.
            m_shown.timerOn = false;
            m_shown.timerHasEndCallback = false;
            if (m_timer != nullptr) m_timer->SetEnabled(false);
            return;
    }
}

void UISprintRacesHomeButton::OnTimerEnded() {
    ++m_shown.endPopupsOpened;
    // Uses the model the view model holds at that moment, without asking the manager again.
    // RewardsClaimableState opens the same popup, but with a pending prize as its data.
    QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, SprintEndedRewardsPopupData(m_viewModel->Model()));
}

void UISprintRacesHomeButton::Update() {
    // There is no count-up before InitViewModel, and an idle one needs no work per frame.
    if (m_countUp == nullptr || !m_countUp->Running()) return;
    m_countUp->Update(GetEngine().GetTime().GetDeltaTime());
    // Runs even when the step above has just finished the count, so the final text is written too.
    WriteLabel();
}

void UISprintRacesHomeButton::OnEnable() {
    // Does nothing until a first model has been given.
    if (m_viewModel != nullptr && m_viewModel->Model() != nullptr) GiveModel(m_viewModel->Model());
}

void UISprintRacesHomeButton::OnDisable() {
    if (m_countUp != nullptr) m_countUp->Stop();
}

// The event handler captures this, so the subscription must end with the component.
void UISprintRacesHomeButton::OnDestroy() { m_modelEvents.Dispose(); }

// The attachment test comes first, so GetGameObject is not called on a button without a game
// object.
bool UISprintRacesHomeButton::IsVisible() const { return IsAttached() && GetGameObject().IsActiveInHierarchy(); }

void UISprintRacesHomeButton::SetVisible(bool visible) {
    // Must come before GiveModel: RedrawLabel returns early while the button is inactive, so in
    // the opposite order the label would not be drawn.
    GetGameObject().SetActive(visible);
    if (!visible) {
        if (m_countUp != nullptr) m_countUp->Stop();
        return;
    }
    if (m_viewModel != nullptr) GiveModel(m_viewModel->Model());
}

EventButtonState UISprintRacesHomeButton::CurrentEventState() const {
    const SprintRacesManagerWrapper* sprint = SprintHomeButtonManager();
    const bool enabled = SprintHomeButtonFlagOn();
    const bool canParticipate = sprint != nullptr && sprint->CanParticipate();
    const bool hasEventModel = m_viewModel != nullptr && m_viewModel->Model() != nullptr;
    // Any one of the three missing gives Disabled, whatever the state object says.
    if (!enabled || !canParticipate || !hasEventModel) return EventButtonState::Disabled;
    std::optional<SprintHomeButtonState> kind;
    // The state classes are final and unrelated to each other, so at most one of these three casts
    // succeeds. A null m_state fails them all and ends in the error below.
    if (dynamic_cast<const NotEnrolledState*>(m_state.get()) != nullptr) kind = SprintHomeButtonState::NotEnrolled;
    if (dynamic_cast<const EnrolledState*>(m_state.get()) != nullptr) kind = SprintHomeButtonState::Enrolled;
    if (dynamic_cast<const RewardsClaimableState*>(m_state.get()) != nullptr) kind = SprintHomeButtonState::RewardsClaimable;
    if (!kind) {
        QZLogUtil::LogError(k_logSectionName, std::string("Unsupported state: ") + (m_state != nullptr ? "unknown" : "none"));
        return EventButtonState::Disabled;
    }
    // The three conditions are all true here, so the result depends on the kind alone.
    return SprintHomeEventState(enabled, canParticipate, hasEventModel, *kind);
}

void UISprintRacesHomeButton::OnButtonPressed() {
    if (m_state != nullptr) m_state->OnButtonPressed();
}

// --- the three states ---------------------------------------------------------------------------

namespace {

// States call this when pressed, so they pass on the model of that moment and not the one from
// when the state was made. A null manager gives a null model.
std::shared_ptr<SprintRaceModel> SprintHomeEventModelOf(const SprintRacesManagerWrapper* manager) {
    return manager != nullptr ? manager->EventModel() : nullptr;
}

}  // namespace

// The button's animator declares NotEnrolled, Enrolled and RewardsClaimable as triggers, so a
// renamed trigger has to change in BuildSprintRacesHomeButton as well.
std::string UISprintRacesHomeButton::NotEnrolledState::TriggerName() const { return SprintHomeTrigger(SprintHomeButtonState::NotEnrolled); }
SprintHomeDetails UISprintRacesHomeButton::NotEnrolledState::DisplayedDetails() const {
    return SprintHomeDetailsOf(SprintHomeButtonState::NotEnrolled);
}
void UISprintRacesHomeButton::NotEnrolledState::OnButtonPressed() {
    QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesEnrollPopup, std::make_shared<SprintPreEnrolmentPopupData>(SprintHomeEventModelOf(m_manager)));
}

std::string UISprintRacesHomeButton::EnrolledState::TriggerName() const { return SprintHomeTrigger(SprintHomeButtonState::Enrolled); }
SprintHomeDetails UISprintRacesHomeButton::EnrolledState::DisplayedDetails() const { return SprintHomeDetailsOf(SprintHomeButtonState::Enrolled); }
void UISprintRacesHomeButton::EnrolledState::OnButtonPressed() {
    QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen, std::make_shared<SprintRaceEventScreenData>(SprintHomeEventModelOf(m_manager)));
}

std::string UISprintRacesHomeButton::RewardsClaimableState::TriggerName() const {
    return SprintHomeTrigger(SprintHomeButtonState::RewardsClaimable);
}
SprintHomeDetails UISprintRacesHomeButton::RewardsClaimableState::DisplayedDetails() const {
    return SprintHomeDetailsOf(SprintHomeButtonState::RewardsClaimable);
}
void UISprintRacesHomeButton::RewardsClaimableState::OnButtonPressed() {
    // With no pending prize the pointer is null and the press opens nothing.
    if (std::shared_ptr<SprintRewardsPopupData> pending = SprintPendingRewardsPopupData(SprintHomeEventModelOf(m_manager))) {
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, std::move(pending));
    }
}

// --- the column and the widgets -----------------------------------------------------------------

namespace {

// Null when there is no screen manager, no home screen, no button root on it, or no button
// component on that root. Callers then fall back to the manager alone.
UISprintRacesHomeButton* SprintHomeButtonOnShow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const auto* home = screens != nullptr ? dynamic_cast<const UIHomeScreen*>(screens->GetScreen(ScreenNames::HomeScreen)) : nullptr;
    if (home == nullptr || home->m_sprintRacesButtonRoot == nullptr) return nullptr;
    return home->m_sprintRacesButtonRoot->GetComponent<UISprintRacesHomeButton>();
}

}  // namespace

// More than a query: with a button on show it also gives it the manager's event model, which can
// redraw it and change its state before that state is read. An empty result means the feature is
// off, which differs from Disabled.
std::optional<HomeEventButtonState> SprintRacesHomeButtonColumnState() {
    if (!SprintHomeButtonFlagOn()) return std::nullopt;
    UISprintRacesHomeButton* button = SprintHomeButtonOnShow();
    if (button == nullptr) {
        const SprintRacesManagerWrapper* sprint = SprintHomeButtonManager();
        return sprint != nullptr && sprint->CanParticipate() ? HomeEventButtonState::Open : HomeEventButtonState::Disabled;
    }
    // The home screen's arrival: the button's view model gets the manager's event model.
    button->GiveModel(SprintHomeButtonEventModel());
    // The cast carries the number over unchanged, so both enums must keep equal values for equal
    // states; reordering one of them would still compile.
    return static_cast<HomeEventButtonState>(button->CurrentEventState());
}

void PressSprintRacesHomeButtonOfHome() {
    if (UISprintRacesHomeButton* button = SprintHomeButtonOnShow()) {
        button->OnButtonPressed();
        return;
    }
    PressSprintRacesHomeButton();
}

void BuildSprintRacesHomeButton(kiln::GameObject& buttonRoot) {
    buttonRoot.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(BuildSprintHomeController(
        "SprintRacesHomeButton", {}, {"NotEnrolled", "Enrolled", "RewardsClaimable", kSprintHomeCollect}));
    auto& animator = buttonRoot.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& details = template_boxes::Box(buttonRoot, "Details", {0.0f, 0.0f, 1.0f, 1.0f});
    // A second animator on the details object holds the two booleans, so SetCurrentState can
    // switch points and timer separately from the root's triggers.
    details.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(
        BuildSprintHomeController("SprintRacesHomeButtonDetails", {kSprintHomeRacePoints, kSprintHomeTimer}, {}));
    auto& detailsAnimator = details.AddComponent<QuarnAnimatedUI>();
    auto& timer = template_boxes::CountdownLabel(details, "Timer", {0.05f, 0.55f, 0.9f, 0.4f});
    QuarnText& points = template_boxes::WhiteLabel(details, "PointsLabel", {0.05f, 0.3f, 0.9f, 0.25f});
    kiln::GameObject& barBack = template_boxes::Panel(details, "ProgressBarBack", {0.05f, 0.05f, 0.9f, 0.2f}, SprintHomeButtonColours::BarBack);
    // The bar's images ignore pointer hits, so they do not take a press meant for the button
    // beneath them.
    barBack.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    kiln::GameObject& bar = template_boxes::Panel(barBack, "ProgressBar", {0.0f, 0.0f, 1.0f, 1.0f}, SprintHomeButtonColours::BarFill);
    bar.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    auto& button = buttonRoot.AddComponent<UISprintRacesHomeButton>();
    // The button only refers to these widgets, which belong to their game objects. Its methods
    // test each pointer for null before use.
    button.m_animator = &animator;
    button.m_detailsAnimator = &detailsAnimator;
    button.m_timer = &timer;
    button.m_pointsLabel = &points;
    // The fill's transform and not the background's: RedrawBar moves this edge while the
    // background keeps its full width.
    button.m_progressBar = bar.GetComponent<kiln::RectTransform>();
}

}  // namespace pitlune
