// The sprint race event screen over the game's sprint races manager, and its template.

#include "features/race_events/module/SprintRaceEventScreen.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/progression/IProgressionServices.h"
#include "wire/core/messages/PitPassRecords.h"
#include "features/race_events/module/SprintPreEnrolmentPopup.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRaceViewModels.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_events/ui/SprintPointsCountUp.h"
#include "features/race_events/ui/SprintRewardsPopupFlow.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace {

// Shows the sprint event's standings, crates, end date and goal by binding widgets to observable
// view models. The screen and its rows each hold view models made for one working manager and
// rebuild them when that manager is a different one. A model arrives through the screen's data or
// an event, goes into the event view model and then the screen view model, and a change in the
// ordered participants redraws medals and rows. A sync loop runs between the end of the transition
// in and the start of the transition out. Free functions choose the rewards, enrolment and crate
// popups, and the last part builds the template whose pointers are remapped for an instance.
constexpr int32_t kSprintEventScreenRows = 5;
// These two counts shape the template alone. The screen sizes its row and medal state from its
// vectors in Awake, while the crate buttons are a fixed array of three.
constexpr int32_t kSprintEventScreenMedals = 3;

// Null both when the game has no sprint races manager and when the manager is of another type,
// since the cast yields null in either case; callers test for it.
SprintRacesManagerWrapper* SprintEventScreenManager() {
    return dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
}

// The working manager; none while the feature is off (the view models then answer as the dummy).
SprintRacesManagerImpl* SprintEventScreenWorking() {
    // Looked up afresh on each call and not cached, so comparing the result with a remembered
    // pointer tells whether the working manager has changed.
    const SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
    return sprint != nullptr ? sprint->Active() : nullptr;
}

// The result is an empty string for an empty GUID, without a crate manager and for a crate it does
// not hold, so the caller can store it without a check.
std::string SprintEventScreenCrateIcon(const base::Guid& crateId) {
    if (crateId == base::Guid::Empty) return {};
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(crateId.ToString()) : nullptr;
    return crate != nullptr ? crate->VisualInformation().ClosedIconName() : std::string();
}

// The placeholder prize of an event that ended without a known result: the player's entry as
// the manager holds it, the event's participants and the player's points; position -1, nothing
// to claim.
}  // namespace

// Gathers what it can and never returns null: a missing model, participant collection, player
// entry or player data is logged and leaves its value at the empty GUID or 0. With a null model,
// for instance, the prize is still made with an empty event id, score 0 and 0 entrants.
std::shared_ptr<SprintRewardsPopupData> SprintEndedRewardsPopupData(const std::shared_ptr<SprintRaceModel>& model) {
    const SprintRacesManagerImpl* working = SprintEventScreenWorking();
    base::Guid userId = base::Guid::Empty, bucketId = base::Guid::Empty, eventId = base::Guid::Empty;
    int64_t score = 0;
    int32_t entrants = 0;
    if (model != nullptr) {
        eventId = model->EventId();
        if (model->ParticipantModels() != nullptr) {
            entrants = static_cast<int32_t>(model->ParticipantModels()->Count());
        } else {
            QZLogUtil::LogError(UISprintRaceRewardsPopup::k_logSectionName, "ParticipantModels collection is null!");
        }
        // The player is looked up through the manager and not through the collection counted
        // above, so without a working manager the score stays 0 even when the event has
        // participants.
        const std::shared_ptr<SprintRaceParticipantModel> player =
            working != nullptr ? working->GetPlayerParticipantModel(model) : nullptr;
        if (player != nullptr) {
            score = player->Points();
        } else {
            QZLogUtil::LogError(UISprintRaceRewardsPopup::k_logSectionName, "Couldn't find playerModel!");
        }
    } else {
        QZLogUtil::LogError(UISprintRaceRewardsPopup::k_logSectionName, "SprintRaceModel is null!");
    }
    // The user and bucket ids come from the manager's player data and do not depend on the model,
    // so they are filled in even when the model is null.
    const std::shared_ptr<SprintRacePlayerDataModel> playerData = working != nullptr ? working->PlayerDataModel() : nullptr;
    if (playerData != nullptr) {
        userId = playerData->QuarnId();
        bucketId = playerData->BucketId();
    } else {
        QZLogUtil::LogError(UISprintRaceRewardsPopup::k_logSectionName, "SprintRacePlayerDataModel is null!");
    }
    return std::make_shared<SprintRewardsPopupData>(model, MakeSprintRaceEndedPrize(bucketId, userId, eventId, score, entrants));
}

std::shared_ptr<kiln::Sprite> SprintCrateClosedSprite(const base::Guid& crateId) {
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    // An empty GUID is kept away from the lookup and leaves the crate null. The null goes on to
    // GetIconClosedSprite, where the Standard type passed with it picks the fallback picture.
    const std::shared_ptr<Crate> crate =
        crates != nullptr && crateId != base::Guid::Empty ? crates->GetCrate(crateId.ToString()) : nullptr;
    // The cast gives null when the icon is not a SpriteAsset, and the function then returns no
    // sprite.
    const auto asset = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard));
    return asset != nullptr ? asset->GetSprite() : nullptr;
}

// The picture is set on the QuarnImage of the button's own object; children are not searched.
void ShowSprintCrateOnButton(kiln::Button* button, const base::Guid& crateId) {
    auto* image = button != nullptr ? button->GetGameObject().GetComponent<QuarnImage>() : nullptr;
    if (image != nullptr) image->SetSprite(SprintCrateClosedSprite(crateId));
}

void OpenSprintCrateInfo(const base::Guid& crateId) {
    if (crateId == base::Guid::Empty) return;
    const SprintRacesManagerImpl* working = SprintEventScreenWorking();
    // The manager's series plus one: series 3 opens the popup with 4, and without a working
    // manager it is 0 + 1 = 1.
    const int32_t series = (working != nullptr ? working->EventSeries() : 0) + 1;
    QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup,
                                  std::make_shared<CrateInfoPopupData>(crateId.ToString(), series, CrateInfoPopupData::DropRatesDelegate{},
                                                                       UICrateInfoPopup::PopupType::Info));
}

// --- a standings row ----------------------------------------------------------------------------

namespace {

// The current pit pass's id; none without a pit pass.
std::optional<base::Guid> SprintEventScreenPitPassId() {
    // Handed to the row view models as a function, not as a value, so the pit pass is read when
    // they call it. A pass without its event counts as no pass.
    const IPitPassManager* pass = Game::PitPassManager();
    const std::shared_ptr<PitPassDTO> current = pass != nullptr ? pass->CurrentPitPass() : nullptr;
    if (current == nullptr || current->pitPassEvent == nullptr) return std::nullopt;
    return current->pitPassEvent->id;
}

}  // namespace

UISprintRaceParticipantView::UISprintRaceParticipantView() = default;

// Copies the widget pointers alone. The view model, the remembered manager, the measured bar width
// and the shown values start empty, because the view model's callbacks capture the `this` of the
// view that made them. The copied pointers still aim at the source's widgets until RemapReferences
// redirects them.
UISprintRaceParticipantView::UISprintRaceParticipantView(const UISprintRaceParticipantView& other)
    : kiln::Component(other),
      m_animator(other.m_animator),
      m_profilePicture(other.m_profilePicture),
      m_nameWidget(other.m_nameWidget),
      m_pointsLabel(other.m_pointsLabel),
      m_progressBar(other.m_progressBar) {}

UISprintRaceParticipantView::~UISprintRaceParticipantView() = default;

// A new widget pointer has to be added both here and in the copy constructor; otherwise the copy's
// field is null or keeps pointing at the source's widget.
void UISprintRaceParticipantView::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_profilePicture);
    remap(m_nameWidget);
    remap(m_pointsLabel);
    remap(m_progressBar);
}

void UISprintRaceParticipantView::Awake() { MakeViewModel(); }

// Makes the view model on first use and again when the working manager is a different one. A
// repeated call under the same manager returns at once, which keeps the model already set and
// avoids registering the callbacks twice.
void UISprintRaceParticipantView::MakeViewModel() {
    const SprintRacesManagerImpl* working = SprintEventScreenWorking();
    if (m_viewModel != nullptr && m_viewModelManager == working) return;
    m_viewModelManager = working;
    // The full width is measured before DrawBar moves the bar's right edge. After that the rect is
    // the shortened bar, so a width already found is never measured again.
    if (m_progressBar != nullptr && m_fullBarWidth <= 0.0f) m_fullBarWidth = m_progressBar->GetRect().width;
    m_viewModel = std::make_unique<SprintRaceParticipantViewModel>(working, SprintEventScreenPitPassId);
    // The picture and its frame are loaded by one call, so a change of either id redraws both. The
    // callbacks may hold a bare `this` because the view owns the view model.
    m_viewModel->SocialId.AddOnValueChangedCallback([this](const std::string&) { DrawPicture(); });
    m_viewModel->FrameId.AddOnValueChangedCallback([this](const std::string&) { DrawPicture(); });
    m_viewModel->SocialName.AddOnValueChangedCallback([this](const std::string&) { DrawName(); });
    m_viewModel->IsPitPassOwner.AddOnValueChangedCallback([this](bool) { DrawName(); });
    // The parameter is kept in m_shown even when the row has no label, so Shown() reports it
    // either way.
    m_viewModel->CurrentPoints.AddOnValueChangedCallback([this](int64_t points) {
        m_shown.pointsParameter = std::to_string(points);
        if (m_pointsLabel != nullptr) m_pointsLabel->SetLocalisationParam(m_shown.pointsParameter);
    });
    m_viewModel->ReachedPercentage.AddOnValueChangedCallback([this](float share) { DrawBar(share); });
    m_viewModel->Position.AddOnValueChangedCallback([this](int32_t position) { SetPosition(position); });
    m_viewModel->IsPlayer.AddOnValueChangedCallback([this](bool value) { SetAnimatorBool("IsPlayer", value); });
    m_viewModel->IsFilled.AddOnValueChangedCallback([this](bool value) { SetAnimatorBool("IsFilled", value); });
    m_viewModel->IsNew.AddOnValueChangedCallback([this](bool value) { SetAnimatorBool("IsNew", value); });
}

void UISprintRaceParticipantView::SetParticipant(std::shared_ptr<SprintRaceModel> eventModel,
                                                 std::shared_ptr<SprintRaceParticipantModel> participant) {
    // Needed here as well as in Awake: the manager may have changed since, and m_viewModel is used
    // without a null check below.
    MakeViewModel();
    // The event is assigned before SetModel so that it is already in place when the participant's
    // values change and their callbacks run.
    m_viewModel->EventModel = std::move(eventModel);
    m_viewModel->SetModel(std::move(participant));
}

void UISprintRaceParticipantView::ResetAnimator() {
    if (m_animator != nullptr) m_animator->SetTrigger(std::string_view("Reset"));
}

void UISprintRaceParticipantView::SetAnimatorBool(const char* name, bool value) {
    if (m_animator != nullptr) m_animator->SmartSetBool(std::string_view(name), value);
}

// Three outcomes follow from the two ids. Both empty clears the picture and the frame; an empty
// social id with a frame id shows "default" in that frame; a social id loads its own picture,
// framed by whatever frame id there is.
void UISprintRaceParticipantView::DrawPicture() {
    const std::string& socialId = m_viewModel->SocialId.Value();
    const std::string& frameId = m_viewModel->FrameId.Value();
    m_shown.frameId = frameId;
    if (socialId.empty() && frameId.empty()) {
        m_shown.picture = "none";
        // An unfilled row has to be cleared explicitly, or it would keep the picture of the
        // participant it showed before.
        if (m_profilePicture != nullptr) {
            if (m_profilePicture->m_image) m_profilePicture->m_image->SetSprite(nullptr);
            m_profilePicture->SetSpriteAndFrame(UIShowPlayerProfilePicture::SpritePtr(), UIShowPlayerProfilePicture::SpritePtr());
        }
        return;
    }
    // An empty social id shows the default picture in the frame (the widget's own rule).
    m_shown.picture = socialId.empty() ? "default" : socialId;
    if (m_profilePicture != nullptr) m_profilePicture->LoadFBProfilePic(socialId, frameId);
}

// Name and colour go to the widget in one Setup call, so a change of the pit pass flag redraws the
// name too.
void UISprintRaceParticipantView::DrawName() {
    m_shown.name = m_viewModel->SocialName.Value();
    m_shown.golden = m_viewModel->IsPitPassOwner.Value();
    if (m_nameWidget != nullptr) {
        m_nameWidget->Setup(m_shown.name, m_shown.golden ? PlayerNameWidget::TextColour::Golden : PlayerNameWidget::TextColour::Black);
    }
}

// Turns the share of the goal into an offset of the bar's right edge. The share is clamped first,
// so 1.4 draws the same full bar as 1.0 and a negative share the same as 0.
void UISprintRaceParticipantView::DrawBar(float share) {
    // A second chance to measure, for a bar that had no width yet when the view model was made.
    if (m_fullBarWidth <= 0.0f && m_progressBar != nullptr) m_fullBarWidth = m_progressBar->GetRect().width;
    m_shown.barRightOffset = SprintBarRightOffset(m_fullBarWidth, std::clamp(share, 0.0f, 1.0f));
    // Only x is changed; the current y is read back so the bar keeps its top edge.
    if (m_progressBar != nullptr) m_progressBar->SetOffsetMax({m_shown.barRightOffset, m_progressBar->GetOffsetMax().y});
}

// Positions 1 to 3 fire their trigger and everything else is stored as 0 and fires none. Position
// 2 uses index 2 - 1 = 1, "IsPositionTwo"; position 4 becomes 0.
void UISprintRaceParticipantView::SetPosition(int32_t position) {
    static constexpr const char* kSprintPositionTriggers[] = {"IsPositionOne", "IsPositionTwo", "IsPositionThree"};
    if (m_animator != nullptr) {
        // A trigger set for an earlier position may not have been consumed yet, so all three are
        // reset before one is set. Otherwise a row moving from first to second could have two
        // waiting.
        for (const char* trigger : kSprintPositionTriggers) m_animator->ResetTrigger(std::string_view(trigger));
    }
    m_shown.position = position >= 1 && position <= 3 ? position : 0;
    if (m_shown.position != 0 && m_animator != nullptr) m_animator->SetTrigger(std::string_view(kSprintPositionTriggers[m_shown.position - 1]));
}

// The null result is what callers branch on: the home button, the screen once it is in, and the
// back button each open the rewards popup only when they get data. The collection is checked as
// well as the flag because its first element is read.
std::shared_ptr<SprintRewardsPopupData> SprintPendingRewardsPopupData(std::shared_ptr<SprintRaceModel> model) {
    const SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
    if (sprint == nullptr || !sprint->HasPendingRewards()) return nullptr;
    const ObservableCollectionPtr<SprintRacePendingPrizeModel> prizes = sprint->PendingPrizeModels();
    if (prizes == nullptr || prizes->Empty()) return nullptr;
    return std::make_shared<SprintRewardsPopupData>(std::move(model), (*prizes)[0]);
}

// The order of the tests sets the priority: a prize still pending comes before the event's screen,
// even for a player who is taking part. Without a manager both tests fail and the enrolment popup
// opens with a null model.
void PressSprintRacesHomeButton() {
    const SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
    const std::shared_ptr<SprintRaceModel> model = sprint != nullptr ? sprint->EventModel() : nullptr;
    if (std::shared_ptr<SprintRewardsPopupData> pending = SprintPendingRewardsPopupData(model)) {
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, std::move(pending));
    } else if (sprint != nullptr && sprint->IsParticipating()) {
        QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen, std::make_shared<SprintRaceEventScreenData>(model));
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesEnrollPopup, std::make_shared<SprintPreEnrolmentPopupData>(model));
    }
}

UISprintRaceEventScreen::UISprintRaceEventScreen() = default;

// Leaves the view models, the sync loop, the shown state and m_alive to their own initialisers. A
// shared m_alive would be kept from expiring by the other copy, and late sync answers would then
// reach a destroyed screen.
UISprintRaceEventScreen::UISprintRaceEventScreen(const UISprintRaceEventScreen& other)
    : QuarnScreenBaseOf(other),
      m_participantRows(other.m_participantRows),
      m_medals(other.m_medals),
      m_raceButton(other.m_raceButton),
      m_backButton(other.m_backButton),
      m_crateButtons(other.m_crateButtons),
      m_endDateTimer(other.m_endDateTimer),
      m_eventDescription(other.m_eventDescription),
      m_syncInitialDelay(other.m_syncInitialDelay),
      m_syncInterval(other.m_syncInterval) {}

UISprintRaceEventScreen::~UISprintRaceEventScreen() = default;

// The copy constructor copied pointers to the source's objects; each is redirected here, vector
// and array elements by reference so the new pointer is stored in place. A pointer field added to
// the screen belongs in both functions.
void UISprintRaceEventScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    for (kiln::GameObject*& row : m_participantRows) remap(row);
    for (kiln::GameObject*& medal : m_medals) remap(medal);
    remap(m_raceButton);
    remap(m_backButton);
    for (kiln::Button*& crate : m_crateButtons) remap(crate);
    remap(m_endDateTimer);
    remap(m_eventDescription);
}

// The order matters: the rows and the shown vectors get their sizes before the view models exist,
// because the view models' callbacks lead to RefreshParticipantViews, which indexes those vectors
// without a size check.
void UISprintRaceEventScreen::Awake() {
    if (m_raceButton != nullptr) m_raceButton->onClick.AddListener([this] { OnRaceButtonPressed(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButtonPressed(); });
    if (m_crateButtons[0] != nullptr) m_crateButtons[0]->onClick.AddListener([this] { OpenCrateInfoFirstPlace(); });
    if (m_crateButtons[1] != nullptr) m_crateButtons[1]->onClick.AddListener([this] { OpenCrateInfoSecondPlace(); });
    if (m_crateButtons[2] != nullptr) m_crateButtons[2]->onClick.AddListener([this] { OpenCrateInfoThirdPlace(); });
    // The row logic gets as many rows as there are row objects. RefreshParticipantViews uses one
    // index for both, so the counts have to match.
    m_rows = SprintParticipantRows(static_cast<int32_t>(m_participantRows.size()));
    m_shown.rows = m_rows.Rows();
    m_shown.rowNames.assign(m_participantRows.size(), std::string());
    m_shown.rowWidgets.assign(m_participantRows.size(), SprintParticipantRowShown());
    m_shown.medals.assign(m_medals.size(), false);
    MakeViewModels();
    MakeSyncLoop();
    QuarnScreenBaseOf::Awake();
}

// Replaces both view models and remembers the manager they read, which OnDataReceived compares
// with the current one. The new ones hold no model until GiveModel passes it.
void UISprintRaceEventScreen::MakeViewModels() {
    const SprintRacesManagerImpl* working = SprintEventScreenWorking();
    m_viewModelsManager = working;
    m_eventViewModel = std::make_unique<SprintRaceEventViewModel>(working);
    m_screenViewModel = std::make_unique<SprintRaceScreenViewModel>(working);
    // Makes one callback per prize place, counted from 0, so place 0 is the first prize. The
    // stored GUID is also what the crate's button later opens, which keeps picture and popup on
    // the same crate.
    const auto crate = [this](size_t place) {
        return [this, place](const base::Guid& id) {
            m_shown.crateIds[place] = id;
            m_shown.crateIcons[place] = SprintEventScreenCrateIcon(id);
            ShowSprintCrateOnButton(m_crateButtons[place], id);
        };
    };
    m_eventViewModel->FirstPlaceCrateGuid.AddOnValueChangedCallback(crate(0));
    m_eventViewModel->SecondPlaceCrateGuid.AddOnValueChangedCallback(crate(1));
    m_eventViewModel->ThirdPlaceCrateGuid.AddOnValueChangedCallback(crate(2));
    m_eventViewModel->EndDate.AddOnValueChangedCallback([this](const base::DateTime& end) {
        m_shown.endDate = end;
        if (m_endDateTimer != nullptr) m_endDateTimer->SetTargetDate(end, nullptr);
    });
    m_eventViewModel->MaxPoints.AddOnValueChangedCallback([this](int64_t goal) {
        m_shown.goalParameter = std::to_string(goal);
        if (m_eventDescription != nullptr) m_eventDescription->SetLocalisationParam(m_shown.goalParameter);
    });
    // This is the one link from the models to the standings: medals and rows are redrawn when the
    // ordered list changes.
    m_screenViewModel->OrderedParticipants.AddOnValueChangedCallback(
        [this](const std::vector<std::shared_ptr<SprintRaceParticipantModel>>& ordered) { RefreshParticipantViews(ordered); });
}

void UISprintRaceEventScreen::MakeSyncLoop() {
    // One sync per interval from the manager's last one, on the server's clock.
    SprintSyncLoop::Services sync;
    sync.now = [] { return Game::ServerTime(); };
    // The manager is looked up at each call because it can change while the loop lives. Without
    // one the loop gets a default DateTime.
    sync.lastSyncTimestamp = [] {
        const SprintRacesManagerImpl* manager = SprintEventScreenWorking();
        return manager != nullptr ? manager->LastSyncTimestamp() : base::DateTime();
    };
    // No screen view model counts as an ended event.
    sync.eventEnded = [this] { return m_screenViewModel == nullptr || m_screenViewModel->HasEventEnded(Game::ServerTime()); };
    // Captures a weak pointer to the alive flag, not the screen, since the answer can come after
    // the screen is gone. `done` belongs to the loop the screen owns, so it is called only while
    // the flag lives.
    sync.requestSync = [alive = std::weak_ptr<bool>(m_alive)](std::function<void()> done) {
        SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
        if (sprint == nullptr) return;
        const auto answered = [alive, done] {
            if (!alive.expired() && done) done();
        };
        // The same callback serves both of the request's outcomes, so the loop hears that the
        // request is over whichever way it went.
        sprint->RequestSync(answered, answered);
    };
    // The two settings are whole seconds: the defaults 2 and 30 give a first delay of 2 seconds
    // and an interval of 30.
    m_sync = std::make_unique<SprintSyncLoop>(std::move(sync), base::TimeSpan::FromSeconds(m_syncInitialDelay),
                                              base::TimeSpan::FromSeconds(m_syncInterval));
}

// The event view model goes first because the screen view model's change redraws the rows, and the
// redraw takes each row's event from m_eventViewModel. In the other order rows could be given the
// previous event. Before Awake there are no view models and the model is dropped.
void UISprintRaceEventScreen::GiveModel(const std::shared_ptr<SprintRaceModel>& model) {
    if (m_eventViewModel == nullptr || m_screenViewModel == nullptr) return;
    m_eventViewModel->SetModel(model);
    m_screenViewModel->SetModel(model);
}

// `data` must not be null, but its model may be. The ids of the participants already in the model
// are handed to m_rows before GiveModel, since giving the model can refresh the rows, and the
// refresh needs the list to tell new rows from known ones.
void UISprintRaceEventScreen::OnDataReceived(const std::shared_ptr<SprintRaceEventScreenData>& data) {
    QuarnScreenBaseOf::OnDataReceived(data);
    std::vector<std::string> shownLast;
    if (data->model != nullptr && data->model->ParticipantModels() != nullptr) {
        for (const auto& participant : *data->model->ParticipantModels()) {
            if (participant != nullptr) shownLast.push_back(participant->QuarnId().ToString());
        }
    }
    m_rows.SetShownLast(std::move(shownLast));
    // The feature switched since the view models were made: they read the manager of now.
    if (SprintEventScreenWorking() != m_viewModelsManager) MakeViewModels();
    GiveModel(data->model);
}

// Subscribes on every transition in, as the subscriptions last for one showing of the screen. A
// changed model replaces the current one; the other events make the view models work through the
// model they already have.
void UISprintRaceEventScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    // Dropped by the screen base when it starts to transition out.
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                         // The pointer form of any_cast gives null instead of throwing when the
                         // payload is not exactly a shared_ptr to SprintRaceModel; the screen then
                         // gets a null model.
                         const auto* model = std::any_cast<std::shared_ptr<SprintRaceModel>>(&payload);
                         GiveModel(model != nullptr ? *model : nullptr);
                     }),
                     SprintRaceEventCode::ModelChanged);
    // Sets the same model again so that values derived from prize definitions or the series are
    // worked out anew. The event view model comes first, as in GiveModel.
    const auto again = [this] {
        if (m_eventViewModel != nullptr) m_eventViewModel->SetModel(m_eventViewModel->Model());
        if (m_screenViewModel != nullptr) m_screenViewModel->SetModel(m_screenViewModel->Model());
    };
    SubscribeToEvent(EventRouter::Handler0(again), SprintRaceEventCode::PrizeDefinitionChanged);
    SubscribeToEvent(EventRouter::Handler0(again), QZEventCode::NewSeriesReached);
    // A participant's change affects the standings and not the crates, end date or goal, so the
    // event view model is left alone.
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (m_screenViewModel != nullptr) m_screenViewModel->SetModel(m_screenViewModel->Model());
                     }),
                     SprintRaceEventCode::ParticipantModelChanged);
}

void UISprintRaceEventScreen::OnHasTransitionedIn() {
    QuarnScreenBaseOf::OnHasTransitionedIn();
    // Uses the model the screen holds; without a screen view model the popup data carries a null
    // event, but a pending prize still opens.
    if (std::shared_ptr<SprintRewardsPopupData> pending =
            SprintPendingRewardsPopupData(m_screenViewModel != nullptr ? m_screenViewModel->Model() : nullptr)) {
        OpenRewardsPopup(std::move(pending), false);
    }
    // Not once the event has ended (the loop's own check).
    if (m_sync != nullptr) m_sync->Start();
}

// The loop is stopped before the base class starts its own part of the transition, so no new sync
// is asked for by a screen on its way out.
void UISprintRaceEventScreen::OnWillTransitionOut() {
    if (m_sync != nullptr) m_sync->Stop();
    QuarnScreenBaseOf::OnWillTransitionOut();
}

void UISprintRaceEventScreen::Update() {
    QuarnScreenBaseOf::Update();
    // The loop has no timer of its own here: it advances by this call once per frame.
    if (m_sync != nullptr) m_sync->Update();
}

// Works in three steps: medals from the number of participants, then the row logic from their ids,
// then the row objects from its result. Each value is also written to m_shown, for missing objects
// too.
void UISprintRaceEventScreen::RefreshParticipantViews(const std::vector<std::shared_ptr<SprintRaceParticipantModel>>& ordered) {
    for (size_t i = 0; i < m_medals.size(); ++i) {
        const bool shown = SprintParticipantRows::MedalShown(i, ordered.size());
        m_shown.medals[i] = shown;
        if (m_medals[i] != nullptr) m_medals[i]->SetActive(shown);
    }
    SprintRacesManagerImpl* working = SprintEventScreenWorking();
    // Without a working manager the unlock animation counts as not played, and the result is not
    // stored at the end either.
    const bool played = working != nullptr && working->HasPlayedInitialUnlockAnimation();
    std::vector<std::string> ids;
    ids.reserve(ordered.size());
    // A null participant still adds an empty id, so index i means the same participant in `ids`
    // and `ordered`.
    for (const auto& participant : ordered) ids.push_back(participant != nullptr ? participant->QuarnId().ToString() : std::string());
    // Returns whether the unlock animation was played by this refresh; the manager is told after
    // the rows are drawn.
    const bool playedNow = m_rows.Refresh(ids, played);
    m_shown.rows = m_rows.Rows();
    for (size_t i = 0; i < m_participantRows.size(); ++i) {
        const SprintRowView& row = m_shown.rows[i];
        // `ordered` can be shorter than the column of rows, so it is indexed only where the row is
        // filled. This rests on m_rows filling no row beyond the ids it was given.
        m_shown.rowNames[i] = row.filled && ordered[i] != nullptr ? ordered[i]->SocialName() : std::string();
        kiln::GameObject* view = m_participantRows[i];
        if (view == nullptr) continue;
        if (auto* participantView = view->GetComponent<UISprintRaceParticipantView>()) {
            // An unfilled row is given a null participant and not just hidden, so its view model
            // lets go of the one it showed before.
            participantView->SetParticipant(m_eventViewModel != nullptr ? m_eventViewModel->Model() : nullptr,
                                            row.filled ? ordered[i] : nullptr);
            // A copy of the row's shown values, taken after SetParticipant so that it holds the
            // new participant's.
            m_shown.rowWidgets[i] = participantView->Shown();
        }
        view->SetActive(row.filled);
        if (!row.filled) continue;
        auto* animator = view->GetComponent<QuarnAnimatedUI>();
        if (animator == nullptr) continue;
        // "Reset" is sent only to rows the row logic asks for, while "IsNew" is written for every
        // filled row with an animator, so an old true does not linger.
        if (row.reset) animator->SetTrigger(std::string_view("Reset"));
        animator->SetBool(std::string_view("IsNew"), row.isNew);
    }
    // Written last and only when this refresh played the animation, so the next refresh reads it
    // as played.
    if (playedNow && working != nullptr) working->SetHasPlayedInitialUnlockAnimation(true);
}

// Both uses of the popup on this screen pass through here, which keeps the count and the
// placeholder flag in step with what was opened.
void UISprintRaceEventScreen::OpenRewardsPopup(std::shared_ptr<SprintRewardsPopupData> data, bool placeholder) {
    ++m_shown.rewardsPopupsOpened;
    m_shown.placeholderPrizeOpened = placeholder;
    QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, std::move(data));
}

// Does nothing when the game's matchmaking is absent or of another type.
void SwitchToRemoteMatches() {
    // The event counts remote races only: an easy match before leaves the manager on local ones.
    if (auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking())) {
        manager->SwitchMode(QZSimulation::MatchMakingManager::Mode::Remote);
    }
}

void UISprintRaceEventScreen::OnRaceButtonPressed() {
    // The mode is switched before leaving, so the series screen opens with remote matches already
    // chosen.
    SwitchToRemoteMatches();
    QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
}

// Goes home first, then opens at most one popup. A real pending prize wins over the placeholder,
// and the return keeps the placeholder from opening on top of it. While the event still runs and
// nothing is pending, there is no popup.
void UISprintRaceEventScreen::OnBackButtonPressed() {
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    const std::shared_ptr<SprintRaceModel> model = m_screenViewModel != nullptr ? m_screenViewModel->Model() : nullptr;
    if (std::shared_ptr<SprintRewardsPopupData> pending = SprintPendingRewardsPopupData(model)) {
        OpenRewardsPopup(std::move(pending), false);
        return;
    }
    if (m_screenViewModel != nullptr && m_screenViewModel->HasEventEnded(Game::ServerTime())) {
        OpenRewardsPopup(SprintEndedRewardsPopupData(model), true);
    }
}

// --- the template -------------------------------------------------------------------------------

namespace {

// `from` and `to` are the lower left and upper right corners; the callers give them between 0 and
// 1, with y growing upwards.
kiln::GameObject& SprintEventScreenChild(kiln::GameObject& parent, const char* name, kiln::Vector2 from, kiln::Vector2 to) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout(from, to, {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

// The parameter names must match the strings that the row view and RefreshParticipantViews set.
// There is one state, "Idle", and no transition, so the parameters hold values without moving the
// row.
std::shared_ptr<kiln::AnimatorController> SprintEventScreenRowController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SprintRaceParticipantView");
    for (const char* name : {"IsPlayer", "IsFilled", "IsNew"}) controller->AddParameter(name, kiln::AnimatorControllerParameterType::Bool);
    for (const char* name : {"IsPositionOne", "IsPositionTwo", "IsPositionThree", "Reset"}) {
        controller->AddParameter(name, kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// The name's three colour styles as triggers.
std::shared_ptr<kiln::AnimatorController> SprintEventScreenNameController() {
    auto controller = std::make_shared<kiln::AnimatorController>("PlayerNameWidget");
    // The names come from the widget's own constants, so the controller follows them if they
    // change.
    for (const char* name : {PlayerNameWidget::k_defaultNameBlack, PlayerNameWidget::k_defaultNameWhite, PlayerNameWidget::k_goldenName}) {
        controller->AddParameter(name, kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// A row's picture with its frame, name, points label and bar, and the row's view over them.
void BuildSprintParticipantRowWidgets(kiln::GameObject& row, QuarnAnimatedUI& animator) {
    kiln::GameObject& picture = template_boxes::Panel(row, "ProfilePicture", {0.02f, 0.1f, 0.12f, 0.8f}, SprintRaceEventColours::Picture);
    auto& pictureWidget = picture.AddComponent<UIShowPlayerProfilePicture>();
    pictureWidget.m_image = picture.GetComponent<QuarnImage>();
    kiln::GameObject& frame = template_boxes::Panel(picture, "Frame", {0.0f, 0.0f, 1.0f, 1.0f}, SprintRaceEventColours::Picture);
    pictureWidget.m_frame = frame.GetComponent<QuarnImage>();
    kiln::GameObject& name = template_boxes::Box(row, "Name", {0.16f, 0.5f, 0.5f, 0.45f});
    name.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SprintEventScreenNameController());
    auto& nameWidget = name.AddComponent<PlayerNameWidget>();
    nameWidget.m_nameAnimator = &name.AddComponent<QuarnAnimatedUI>();
    nameWidget.m_nameText = &template_boxes::LiteralWhiteLabel(name, "NameText", {0.0f, 0.0f, 1.0f, 1.0f});
    QuarnText& points = template_boxes::WhiteLabel(row, "Points", {0.7f, 0.5f, 0.28f, 0.45f});
    points.SetCustomKey(SprintRaceTexts::Points);
    // The fill is a child that covers its whole back panel, so its untouched width is the full bar
    // that the row view measures and later shortens.
    kiln::GameObject& barBack = template_boxes::Panel(row, "ProgressBarBack", {0.16f, 0.1f, 0.8f, 0.3f}, SprintRaceEventColours::BarBack);
    kiln::GameObject& bar = template_boxes::Panel(barBack, "ProgressBar", {0.0f, 0.0f, 1.0f, 1.0f}, SprintRaceEventColours::BarFill);
    // These pointers refer to the template's own widgets; a row copied from it gets its own
    // through RemapReferences.
    auto& view = row.AddComponent<UISprintRaceParticipantView>();
    view.m_animator = &animator;
    view.m_profilePicture = &pictureWidget;
    view.m_nameWidget = &nameWidget;
    view.m_pointsLabel = &points;
    view.m_progressBar = bar.GetComponent<kiln::RectTransform>();
}

// Builds the hierarchy and stores its objects in the screen's fields. The order of the vectors
// carries meaning: index i is the i-th place from the top.
void BuildSprintRaceEventScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    kiln::GameObject& back = root.GetEngine().CreateGameObject("Backdrop", &canvas);
    kiln::EnsureRectTransform(back).Stretch();
    back.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Backdrop);
    auto& screen = root.AddComponent<UISprintRaceEventScreen>();
    for (int32_t i = 0; i < kSprintEventScreenRows; ++i) {
        // Rows are 0.09 high with a step of 0.11, which leaves gaps of 0.02. Row 0 spans 0.85 down
        // to 0.76 and row 4 spans 0.41 down to 0.32. A sixth would reach from 0.30 to 0.21, over
        // the description that starts at 0.28.
        const float top = 0.85f - 0.11f * static_cast<float>(i);
        kiln::GameObject& row = SprintEventScreenChild(canvas, ("ParticipantRow" + std::to_string(i)).c_str(), {0.25f, top - 0.09f}, {0.9f, top});
        row.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SprintEventScreenRowController());
        auto& rowAnimator = row.AddComponent<QuarnAnimatedUI>();
        row.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Row);
        BuildSprintParticipantRowWidgets(row, rowAnimator);
        // Rows start hidden; RefreshParticipantViews activates the filled ones.
        row.SetActive(false);
        screen.m_participantRows.push_back(&row);
    }
    for (int32_t i = 0; i < kSprintEventScreenMedals; ++i) {
        // The same formula as for the rows, so medal i is level with row i, in the strip from 0.1
        // to 0.2 left of the rows' edge at 0.25. A change to one needs the same change to the
        // other.
        const float top = 0.85f - 0.11f * static_cast<float>(i);
        kiln::GameObject& medal = SprintEventScreenChild(canvas, ("Medal" + std::to_string(i)).c_str(), {0.1f, top - 0.09f}, {0.2f, top});
        medal.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Medal);
        medal.SetActive(false);
        screen.m_medals.push_back(&medal);
    }
    for (size_t place = 0; place < screen.m_crateButtons.size(); ++place) {
        // The three lefts are 0.10, 0.38 and 0.66, each crate 0.24 wide, so the last ends at 0.90,
        // level with the rows' right edge.
        const float left = 0.1f + 0.28f * static_cast<float>(place);
        kiln::GameObject& crate = SprintEventScreenChild(canvas, ("CrateButton" + std::to_string(place + 1)).c_str(), {left, 0.88f}, {left + 0.24f, 0.98f});
        crate.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Crate);
        // The index matches the place used by the crate callbacks, while the object's name counts
        // from 1: index 0 is "CrateButton1".
        screen.m_crateButtons[place] = &crate.AddComponent<kiln::Button>();
    }
    screen.m_endDateTimer = &template_boxes::CountdownLabel(canvas, "EndDateTimer", {0.1f, 0.24f, 0.8f, 0.04f});
    screen.m_eventDescription = &template_boxes::WhiteLabel(canvas, "EventDescription", {0.1f, 0.28f, 0.8f, 0.04f});
    // Only the key is set here; the goal is filled in as its parameter when MaxPoints changes.
    screen.m_eventDescription->SetCustomKey(SprintRaceTexts::EventDescription);
    kiln::GameObject& race = SprintEventScreenChild(canvas, "RaceButton", {0.55f, 0.1f}, {0.9f, 0.2f});
    race.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    screen.m_raceButton = &race.AddComponent<kiln::Button>();
    kiln::GameObject& backButton = SprintEventScreenChild(canvas, "BackButton", {0.1f, 0.1f}, {0.45f, 0.2f});
    backButton.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    screen.m_backButton = &backButton.AddComponent<kiln::Button>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    // The same name under which the template is registered below and to which the home button
    // navigates.
    screen.SetScreenName(ScreenNames::WeeklyRacesScreen);
}

}  // namespace

void UseSprintRaceEventScreen() {
    ScreenTemplates::UseScreen(ScreenNames::WeeklyRacesScreen, BuildSprintRaceEventScreen);
}

}  // namespace pitlune
