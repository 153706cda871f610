// The sprint race pre-enrolment popup over the game's sprint races manager, and its template.

#include "features/race_events/module/SprintPreEnrolmentPopup.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/sprint/SprintRaceViewModels.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <utility>

namespace pitlune {

namespace {

// The sprint races manager in use now, or null when the game has none or holds one of another
// type, since the cast of a null pointer is null too. GiveModel also compares this pointer with
// the stored one to tell whether the view model is out of date.
const SprintRacesManagerImpl* SprintPreEnrolmentWorking() {
    const auto* sprint = dynamic_cast<const SprintRacesManagerWrapper*>(Game::SprintRacesManager());
    return sprint != nullptr ? sprint->Active() : nullptr;
}

// An empty id, a missing crate manager and an unknown crate all give an empty icon name, so
// callers need no check of their own.
std::string SprintPreEnrolmentCrateIcon(const base::Guid& crateId) {
    if (crateId == base::Guid::Empty) return {};
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(crateId.ToString()) : nullptr;
    return crate != nullptr ? crate->VisualInformation().ClosedIconName() : std::string();
}

}  // namespace

UISprintRacePreEnrolmentPopup::UISprintRacePreEnrolmentPopup() = default;

// Copies just the widget references. The view model stays behind because its callbacks hold the
// source popup's this; the copy makes its own in Awake and starts with nothing shown.
UISprintRacePreEnrolmentPopup::UISprintRacePreEnrolmentPopup(const UISprintRacePreEnrolmentPopup& other)
    : QuarnPopupBase(other),
      m_crateButtons(other.m_crateButtons),
      m_endDateTimer(other.m_endDateTimer),
      m_description(other.m_description),
      m_continueButton(other.m_continueButton) {}

// Defined here, where the view model's type is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
UISprintRacePreEnrolmentPopup::~UISprintRacePreEnrolmentPopup() = default;

void UISprintRacePreEnrolmentPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    // Taken by reference so that the remapped pointer lands in the array and not in a loop copy.
    for (kiln::Button*& crate : m_crateButtons) remap(crate);
    remap(m_endDateTimer);
    remap(m_description);
    remap(m_continueButton);
}

// The crate listeners read their id from m_shown at the moment of the tap, so they can be added
// before a model has arrived.
void UISprintRacePreEnrolmentPopup::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { OnContinueButtonPressed(); });
    if (m_crateButtons[0] != nullptr) m_crateButtons[0]->onClick.AddListener([this] { OpenCrateInfoFirstPlace(); });
    if (m_crateButtons[1] != nullptr) m_crateButtons[1]->onClick.AddListener([this] { OpenCrateInfoSecondPlace(); });
    if (m_crateButtons[2] != nullptr) m_crateButtons[2]->onClick.AddListener([this] { OpenCrateInfoThirdPlace(); });
    MakeViewModel();
    QuarnPopupBase::Awake();
}

// Replaces the view model along with the manager it was made for; the two must change together or
// GiveModel's comparison fails. The new one holds no model yet, so a caller that has one must set
// it afterwards. Each callback records its value in m_shown and passes it to its widget.
void UISprintRacePreEnrolmentPopup::MakeViewModel() {
    m_viewModelManager = SprintPreEnrolmentWorking();
    m_viewModel = std::make_unique<SprintRaceEventViewModel>(m_viewModelManager);
    // Makes the callback for one place, 0 being the first. The place is captured by value because
    // the callback runs after this helper has returned. Capturing this is sound as long as the
    // popup owns the view model and keeps it to itself.
    const auto crate = [this](size_t place) {
        return [this, place](const base::Guid& id) {
            m_shown.crateIds[place] = id;
            m_shown.crateIcons[place] = SprintPreEnrolmentCrateIcon(id);
            ShowSprintCrateOnButton(m_crateButtons[place], id);
        };
    };
    m_viewModel->FirstPlaceCrateGuid.AddOnValueChangedCallback(crate(0));
    m_viewModel->SecondPlaceCrateGuid.AddOnValueChangedCallback(crate(1));
    m_viewModel->ThirdPlaceCrateGuid.AddOnValueChangedCallback(crate(2));
    m_viewModel->EndDate.AddOnValueChangedCallback([this](const base::DateTime& end) {
        m_shown.endDate = end;
        if (m_endDateTimer != nullptr) m_endDateTimer->SetTargetDate(end, nullptr);
    });
    // The goal goes in as plain digits without grouping, so 1500 becomes "1500"; the text around
    // it comes from the label's localisation key.
    m_viewModel->MaxPoints.AddOnValueChangedCallback([this](int64_t goal) {
        m_shown.goalParameter = std::to_string(goal);
        if (m_description != nullptr) m_description->SetLocalisationParam(m_shown.goalParameter);
    });
}

// Every model reaches the view model through here, whether from the opening data or from an event.
// The model is taken by value, so it stays alive even when MakeViewModel destroys the view model
// that held it. A null model is passed on as it is.
void UISprintRacePreEnrolmentPopup::GiveModel(std::shared_ptr<SprintRaceModel> model) {
    // The feature switched since the view model was made: it reads the manager of now.
    if (m_viewModel == nullptr || SprintPreEnrolmentWorking() != m_viewModelManager) MakeViewModel();
    m_viewModel->SetModel(std::move(model));
}

// The data is read without a check, so the popup has to be opened with its data object; the model
// inside may be null.
void UISprintRacePreEnrolmentPopup::OnDataReceived(const std::shared_ptr<SprintPreEnrolmentPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    GiveModel(data->Model);
}

void UISprintRacePreEnrolmentPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // Dropped by the screen base when it starts to transition out.
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                         // The pointer form of any_cast gives null instead of throwing when the
                         // payload holds another type. The match is exact, and anything else
                         // counts as no model.
                         const auto* model = std::any_cast<std::shared_ptr<SprintRaceModel>>(&payload);
                         GiveModel(model != nullptr ? *model : nullptr);
                     }),
                     SprintRaceEventCode::ModelChanged);
    // These two events are handled without a payload, so the model already held is given again;
    // this also picks up a changed manager.
    const auto again = [this] {
        if (m_viewModel != nullptr) GiveModel(m_viewModel->Model());
    };
    SubscribeToEvent(EventRouter::Handler0(again), SprintRaceEventCode::PrizeDefinitionChanged);
    SubscribeToEvent(EventRouter::Handler0(again), QZEventCode::NewSeriesReached);
    Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    // The subscriptions stand above this return, so later showings still follow the events.
    // Without a save nothing is reported and no flag is set, which leaves the report to a later
    // showing.
    if (save == nullptr || save->m_hasSeenSprintRacesAutoIntroPopup) return;
    ++m_shown.preEnrolledReports;
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->SprintEventPreEnrolled();
    // Set before the save is started, so that the data being written already carries the flag.
    save->m_hasSeenSprintRacesAutoIntroPopup = true;
    SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

// Enters nobody itself: it closes the popup, selects the remote matches and changes the screen.
void UISprintRacePreEnrolmentPopup::OnContinueButtonPressed() {
    Close();
    // The series screen's next race is a remote match, which enters the player in the event.
    SwitchToRemoteMatches();
    QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
}

void UISprintRacePreEnrolmentPopup::OpenCrateInfoFirstPlace() { OpenSprintCrateInfo(m_shown.crateIds[0]); }
void UISprintRacePreEnrolmentPopup::OpenCrateInfoSecondPlace() { OpenSprintCrateInfo(m_shown.crateIds[1]); }
void UISprintRacePreEnrolmentPopup::OpenCrateInfoThirdPlace() { OpenSprintCrateInfo(m_shown.crateIds[2]); }

// --- the template -------------------------------------------------------------------------------

namespace {

void BuildSprintPreEnrolmentPopup(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = template_boxes::Box(root, "Canvas", {0.0f, 0.0f, 1.0f, 1.0f});
    canvas.AddComponent<kiln::Canvas>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, SprintPreEnrolmentColours::Backdrop);
    auto& popup = root.AddComponent<UISprintRacePreEnrolmentPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::WeeklyRacesEnrollPopup);
    // The index ties button, id and icon together, so the buttons must be made in order of place.
    // Their left edges fall at 0.1, 0.38 and 0.66; with a width of 0.24 that leaves gaps of 0.04
    // and ends the row at 0.9, level with the timer below.
    for (size_t place = 0; place < popup.m_crateButtons.size(); ++place) {
        popup.m_crateButtons[place] = &template_boxes::TintedButtonPanel(
            canvas, "CrateButton" + std::to_string(place + 1), {0.1f + 0.28f * static_cast<float>(place), 0.6f, 0.24f, 0.2f},
            SprintPreEnrolmentColours::Crate);
    }
    popup.m_endDateTimer = &template_boxes::CountdownLabel(canvas, "EndDateTimer", {0.1f, 0.45f, 0.8f, 0.08f});
    popup.m_description = &template_boxes::WhiteLabel(canvas, "EventDescription", {0.1f, 0.32f, 0.8f, 0.1f});
    // Only the key is set here; the goal parameter follows from the MaxPoints callback.
    popup.m_description->SetCustomKey(SprintRaceTexts::EventDescription);
    popup.m_continueButton = &template_boxes::TintedButtonPanel(canvas, "ContinueButton", {0.3f, 0.1f, 0.4f, 0.1f},
                                                               SprintPreEnrolmentColours::Continue);
}

}  // namespace

// The name must be the one the builder gives the popup, as openers ask for it by that name.
void UseSprintPreEnrolmentPopup() {
    ScreenTemplates::UsePopup(PopupNames::WeeklyRacesEnrollPopup, BuildSprintPreEnrolmentPopup);
}

}  // namespace pitlune
