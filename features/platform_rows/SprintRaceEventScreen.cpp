// The sprint race event screen over the game's sprint races manager, and its template.

#include "features/platform_rows/SprintRaceEventScreen.h"

#include "app/QZEventCode.h"
#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/platform_rows/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRaceViewModels.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_events/ui/SprintRewardsPopupFlow.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

#include <utility>

namespace pitlune {

namespace {

// The template makes this many row and medal objects. UISprintRaceEventScreen never reads these
// constants: it takes its counts from the sizes of m_participantRows and m_medals, so changing a
// number here is enough as long as the layout still has room above the buttons.
constexpr int32_t kSprintEventScreenRows = 5;
constexpr int32_t kSprintEventScreenMedals = 3;

// Null both when the game has no sprint races manager and when the one it has is of another type,
// so each caller checks before use.
SprintRacesManagerWrapper* SprintEventScreenManager() {
    return dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
}

// The working manager; none while the feature is off (the view models then answer as the dummy).
SprintRacesManagerImpl* SprintEventScreenWorking() {
    // Looked up on every call and not kept, because the active manager can change while a screen
    // lives; OnDataReceived compares this answer with the one its view models were made from.
    const SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
    return sprint != nullptr ? sprint->Active() : nullptr;
}

// Every step that finds nothing (empty id, no crate manager, unknown crate) ends in an empty name,
// so the view model callbacks can store the result without checking it.
std::string SprintEventScreenCrateIcon(const base::Guid& crateId) {
    if (crateId == base::Guid::Empty) return {};
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(crateId.ToString()) : nullptr;
    return crate != nullptr ? crate->VisualInformation().ClosedIconName() : std::string();
}

// The placeholder prize of an event that ended without a known result: the player's entry as
// the manager holds it, the event's participants and the player's points; position -1, nothing
// to claim.
std::shared_ptr<SprintRewardsPopupData> SprintEventEndedPopupData(const std::shared_ptr<SprintRaceModel>& model) {
    const SprintRacesManagerImpl* working = SprintEventScreenWorking();
    // These defaults stand for whatever cannot be found. Each missing source is logged and the
    // prize is still made: with a model of 12 participants but no working manager, entrants is 12
    // while the score stays 0 and the user and bucket ids stay empty.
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
    const std::shared_ptr<SprintRacePlayerDataModel> playerData = working != nullptr ? working->PlayerDataModel() : nullptr;
    if (playerData != nullptr) {
        userId = playerData->QuarnId();
        bucketId = playerData->BucketId();
    } else {
        QZLogUtil::LogError(UISprintRaceRewardsPopup::k_logSectionName, "SprintRacePlayerDataModel is null!");
    }
    return std::make_shared<SprintRewardsPopupData>(model, MakeSprintRaceEndedPrize(bucketId, userId, eventId, score, entrants));
}

}  // namespace

// Null means that nothing is pending, and callers branch on that. Only the first pending prize is
// taken, even if the manager holds several. The model is passed through as given and may be null;
// the prize does not depend on it.
std::shared_ptr<SprintRewardsPopupData> SprintPendingRewardsPopupData(std::shared_ptr<SprintRaceModel> model) {
    const SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
    if (sprint == nullptr || !sprint->HasPendingRewards()) return nullptr;
    const ObservableCollectionPtr<SprintRacePendingPrizeModel> prizes = sprint->PendingPrizeModels();
    if (prizes == nullptr || prizes->Empty()) return nullptr;
    return std::make_shared<SprintRewardsPopupData>(std::move(model), (*prizes)[0]);
}

// The order of the checks is the priority: an unclaimed prize comes before the event screen, and
// the enroll popup is left for a player who has neither a prize nor an entry. Without a manager
// the result is also the enroll popup.
void PressSprintRacesHomeButton() {
    const SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
    const std::shared_ptr<SprintRaceModel> model = sprint != nullptr ? sprint->EventModel() : nullptr;
    if (std::shared_ptr<SprintRewardsPopupData> pending = SprintPendingRewardsPopupData(model)) {
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, std::move(pending));
    } else if (sprint != nullptr && sprint->IsParticipating()) {
        QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen, std::make_shared<SprintRaceEventScreenData>(model));
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesEnrollPopup);
    }
}

UISprintRaceEventScreen::UISprintRaceEventScreen() = default;

// Copies the base and the editor values only. Rows, view models and the sync loop start out as in
// a new screen, since their callbacks capture the screen they were made for; the copy makes its
// own in Awake. The copied pointers still name the source's objects until RemapReferences
// redirects them.
UISprintRaceEventScreen::UISprintRaceEventScreen(const UISprintRaceEventScreen& other)
    : QuarnScreenBaseOf(other),
      m_participantRows(other.m_participantRows),
      m_medals(other.m_medals),
      m_raceButton(other.m_raceButton),
      m_backButton(other.m_backButton),
      m_syncInitialDelay(other.m_syncInitialDelay),
      m_syncInterval(other.m_syncInterval) {}

UISprintRaceEventScreen::~UISprintRaceEventScreen() = default;

void UISprintRaceEventScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    // Bound by reference so that remap rewrites the pointer stored in the vector; a plain copy
    // would leave the clone driving the source's rows.
    for (kiln::GameObject*& row : m_participantRows) remap(row);
    for (kiln::GameObject*& medal : m_medals) remap(medal);
    remap(m_raceButton);
    remap(m_backButton);
}

void UISprintRaceEventScreen::Awake() {
    if (m_raceButton != nullptr) m_raceButton->onClick.AddListener([this] { OnRaceButtonPressed(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButtonPressed(); });
    // The rows and the shown vectors get their sizes before MakeViewModels, because
    // RefreshParticipantViews, which runs from a view model callback, indexes them by the editor
    // vectors' sizes without checking.
    m_rows = SprintParticipantRows(static_cast<int32_t>(m_participantRows.size()));
    m_shown.rows = m_rows.Rows();
    m_shown.rowNames.assign(m_participantRows.size(), std::string());
    m_shown.medals.assign(m_medals.size(), false);
    MakeViewModels();
    MakeSyncLoop();
    QuarnScreenBaseOf::Awake();
}

// Runs in Awake and again when the active manager has changed. Replacing the two view models drops
// the old ones together with their callbacks, so all callbacks are added anew here. The new view
// models hold no model until GiveModel is called.
void UISprintRaceEventScreen::MakeViewModels() {
    const SprintRacesManagerImpl* working = SprintEventScreenWorking();
    m_viewModelsManager = working;
    m_eventViewModel = std::make_unique<SprintRaceEventViewModel>(working);
    m_screenViewModel = std::make_unique<SprintRaceScreenViewModel>(working);
    // Makes one callback per place. The inner lambda copies place, so it stays valid after this
    // function returns; places 0, 1 and 2 are first, second and third in m_shown.crateIcons.
    const auto crate = [this](size_t place) {
        return [this, place](const base::Guid& id) { m_shown.crateIcons[place] = SprintEventScreenCrateIcon(id); };
    };
    m_eventViewModel->FirstPlaceCrateGuid.AddOnValueChangedCallback(crate(0));
    m_eventViewModel->SecondPlaceCrateGuid.AddOnValueChangedCallback(crate(1));
    m_eventViewModel->ThirdPlaceCrateGuid.AddOnValueChangedCallback(crate(2));
    m_eventViewModel->EndDate.AddOnValueChangedCallback([this](const base::DateTime& end) { m_shown.endDate = end; });
    m_eventViewModel->MaxPoints.AddOnValueChangedCallback([this](int64_t goal) { m_shown.goalParameter = std::to_string(goal); });
    m_screenViewModel->OrderedParticipants.AddOnValueChangedCallback(
        [this](const std::vector<std::shared_ptr<SprintRaceParticipantModel>>& ordered) { RefreshParticipantViews(ordered); });
}

void UISprintRaceEventScreen::MakeSyncLoop() {
    // One sync per interval from the manager's last one, on the server's clock.
    SprintSyncLoop::Services sync;
    sync.now = [] { return Game::ServerTime(); };
    sync.lastSyncTimestamp = [] {
        const SprintRacesManagerImpl* manager = SprintEventScreenWorking();
        return manager != nullptr ? manager->LastSyncTimestamp() : base::DateTime();
    };
    // A missing view model counts as an ended event.
    sync.eventEnded = [this] { return m_screenViewModel == nullptr || m_screenViewModel->HasEventEnded(Game::ServerTime()); };
    // The answer may arrive after the screen is gone, so the request holds only a weak pointer to
    // m_alive and drops done once that has expired. A strong pointer would keep the flag alive and
    // defeat the check.
    sync.requestSync = [alive = std::weak_ptr<bool>(m_alive)](std::function<void()> done) {
        SprintRacesManagerWrapper* sprint = SprintEventScreenManager();
        if (sprint == nullptr) return;
        const auto answered = [alive, done] {
            if (!alive.expired() && done) done();
        };
        // The same callback serves as both of RequestSync's handlers, so done runs whichever of
        // them is called.
        sprint->RequestSync(answered, answered);
    };
    m_sync = std::make_unique<SprintSyncLoop>(std::move(sync), base::TimeSpan::FromSeconds(m_syncInitialDelay),
                                              base::TimeSpan::FromSeconds(m_syncInterval));
}

// Keeps both view models on the same model, which may be null. Does nothing before Awake has made
// them.
void UISprintRaceEventScreen::GiveModel(const std::shared_ptr<SprintRaceModel>& model) {
    if (m_eventViewModel == nullptr || m_screenViewModel == nullptr) return;
    m_eventViewModel->SetModel(model);
    m_screenViewModel->SetModel(model);
}

// The data itself must not be null, but its model may be. The order matters: the ids go to m_rows
// first, then the view models are renewed if needed, and only then is the model given, since that
// can run RefreshParticipantViews, which uses both.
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

void UISprintRaceEventScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    // Dropped by the screen base when it starts to transition out.
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                         // The pointer form of any_cast gives null instead of throwing when the
                         // payload holds another type. Such an event therefore clears the model on
                         // both view models.
                         const auto* model = std::any_cast<std::shared_ptr<SprintRaceModel>>(&payload);
                         GiveModel(model != nullptr ? *model : nullptr);
                     }),
                     SprintRaceEventCode::ModelChanged);
    // Gives each view model the model it already has, so that it is read again after a change in
    // data outside the model, such as the prize definitions or the player's series.
    const auto again = [this] {
        if (m_eventViewModel != nullptr) m_eventViewModel->SetModel(m_eventViewModel->Model());
        if (m_screenViewModel != nullptr) m_screenViewModel->SetModel(m_screenViewModel->Model());
    };
    SubscribeToEvent(EventRouter::Handler0(again), SprintRaceEventCode::PrizeDefinitionChanged);
    SubscribeToEvent(EventRouter::Handler0(again), QZEventCode::NewSeriesReached);
    // Only the screen view model is refreshed here, because it supplies the ordered participants;
    // the crates, end date and goal come from the other one.
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (m_screenViewModel != nullptr) m_screenViewModel->SetModel(m_screenViewModel->Model());
                     }),
                     SprintRaceEventCode::ParticipantModelChanged);
}

// A pending prize is shown once the transition is complete, and the sync loop starts whether or
// not a popup was opened. OnWillTransitionOut stops the loop, so the two calls must stay paired.
void UISprintRaceEventScreen::OnHasTransitionedIn() {
    QuarnScreenBaseOf::OnHasTransitionedIn();
    if (std::shared_ptr<SprintRewardsPopupData> pending =
            SprintPendingRewardsPopupData(m_screenViewModel != nullptr ? m_screenViewModel->Model() : nullptr)) {
        OpenRewardsPopup(std::move(pending), false);
    }
    // Not once the event has ended (the loop's own check).
    if (m_sync != nullptr) m_sync->Start();
}

void UISprintRaceEventScreen::OnWillTransitionOut() {
    if (m_sync != nullptr) m_sync->Stop();
    QuarnScreenBaseOf::OnWillTransitionOut();
}

void UISprintRaceEventScreen::Update() {
    QuarnScreenBaseOf::Update();
    // The loop has no timer of its own here; it is driven by the screen's frame updates.
    if (m_sync != nullptr) m_sync->Update();
}

// Runs whenever the ordered participants change. It brings medals and rows in line with the list
// and records the same state in m_shown, including for entries whose object is null.
void UISprintRaceEventScreen::RefreshParticipantViews(const std::vector<std::shared_ptr<SprintRaceParticipantModel>>& ordered) {
    for (size_t i = 0; i < m_medals.size(); ++i) {
        const bool shown = SprintParticipantRows::MedalShown(i, ordered.size());
        m_shown.medals[i] = shown;
        if (m_medals[i] != nullptr) m_medals[i]->SetActive(shown);
    }
    SprintRacesManagerImpl* working = SprintEventScreenWorking();
    const bool played = working != nullptr && working->HasPlayedInitialUnlockAnimation();
    std::vector<std::string> ids;
    ids.reserve(ordered.size());
    // A null participant still adds an empty id. Skipping it would shift the later ids, and row i
    // would no longer match ordered[i].
    for (const auto& participant : ordered) ids.push_back(participant != nullptr ? participant->QuarnId().ToString() : std::string());
    // Refresh is told whether the initial unlock animation has already played and answers whether
    // it plays now. The answer is stored on the manager after the loop, so later refreshes, even
    // from a new screen, pass true.
    const bool playedNow = m_rows.Refresh(ids, played);
    m_shown.rows = m_rows.Rows();
    for (size_t i = 0; i < m_participantRows.size(); ++i) {
        const SprintRowView& row = m_shown.rows[i];
        // The filled check must come first, as there can be more rows than participants: with 5
        // rows and 3 participants, rows 3 and 4 are not filled and ordered[3] is never read.
        m_shown.rowNames[i] = row.filled && ordered[i] != nullptr ? ordered[i]->SocialName() : std::string();
        kiln::GameObject* view = m_participantRows[i];
        if (view == nullptr) continue;
        // A filled row is made active before its animator is given anything, and an unfilled one
        // is hidden and left alone.
        view->SetActive(row.filled);
        if (!row.filled) continue;
        auto* animator = view->GetComponent<QuarnAnimatedUI>();
        if (animator == nullptr) continue;
        if (row.reset) animator->SetTrigger(std::string_view("Reset"));
        animator->SetBool(std::string_view("IsNew"), row.isNew);
    }
    if (playedNow && working != nullptr) working->SetHasPlayedInitialUnlockAnimation(true);
}

// The placeholder flag only goes into m_shown; the popup itself receives just the data.
void UISprintRaceEventScreen::OpenRewardsPopup(std::shared_ptr<SprintRewardsPopupData> data, bool placeholder) {
    ++m_shown.rewardsPopupsOpened;
    m_shown.placeholderPrizeOpened = placeholder;
    QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, std::move(data));
}

void UISprintRaceEventScreen::OnRaceButtonPressed() {
    QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
}

// Home is requested first, so that a popup opens after the change of screen. A real pending prize
// wins over the placeholder, and the early return keeps both from opening. While the event is
// still running and nothing is pending, the player simply goes home.
void UISprintRaceEventScreen::OnBackButtonPressed() {
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    const std::shared_ptr<SprintRaceModel> model = m_screenViewModel != nullptr ? m_screenViewModel->Model() : nullptr;
    if (std::shared_ptr<SprintRewardsPopupData> pending = SprintPendingRewardsPopupData(model)) {
        OpenRewardsPopup(std::move(pending), false);
        return;
    }
    if (m_screenViewModel != nullptr && m_screenViewModel->HasEventEnded(Game::ServerTime())) {
        OpenRewardsPopup(SprintEventEndedPopupData(model), true);
    }
}

// --- the template -------------------------------------------------------------------------------

namespace {

// The corners are fractions of the parent, and the zero offsets make the child fill exactly that
// area at any screen size.
kiln::GameObject& SprintEventScreenChild(kiln::GameObject& parent, const char* name, kiln::Vector2 from, kiln::Vector2 to) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout(from, to, {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

void BuildSprintRaceEventScreen(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& back = root.GetEngine().CreateGameObject("Backdrop", &canvas);
    kiln::EnsureRectTransform(back).Stretch();
    back.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Backdrop);
    // Added before its children exist, so its references are filled in below. The vectors must be
    // complete by the time Awake runs, because Awake fixes the number of rows from their sizes.
    auto& screen = root.AddComponent<UISprintRaceEventScreen>();
    for (int32_t i = 0; i < kSprintEventScreenRows; ++i) {
        // Rows step down by 0.11 and are 0.09 high, leaving a gap of 0.02: row 0 spans 0.76 to
        // 0.85 and row 4 spans 0.32 to 0.41, clear of the buttons, which end at 0.2.
        const float top = 0.85f - 0.11f * static_cast<float>(i);
        kiln::GameObject& row = SprintEventScreenChild(canvas, ("ParticipantRow" + std::to_string(i)).c_str(), {0.25f, top - 0.09f}, {0.9f, top});
        row.AddComponent<kiln::Animator>();
        row.AddComponent<QuarnAnimatedUI>();
        row.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Row);
        // Rows start hidden and appear only when RefreshParticipantViews finds a participant for
        // them.
        row.SetActive(false);
        screen.m_participantRows.push_back(&row);
    }
    for (int32_t i = 0; i < kSprintEventScreenMedals; ++i) {
        // The same formula as for the rows, so medal i stands level with row i; change both
        // together.
        const float top = 0.85f - 0.11f * static_cast<float>(i);
        kiln::GameObject& medal = SprintEventScreenChild(canvas, ("Medal" + std::to_string(i)).c_str(), {0.1f, top - 0.09f}, {0.2f, top});
        medal.AddComponent<QuarnImage>().SetColor(SprintRaceEventColours::Medal);
        medal.SetActive(false);
        screen.m_medals.push_back(&medal);
    }
    kiln::GameObject& race = SprintEventScreenChild(canvas, "RaceButton", {0.55f, 0.1f}, {0.9f, 0.2f});
    race.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    screen.m_raceButton = &race.AddComponent<kiln::Button>();
    kiln::GameObject& backButton = SprintEventScreenChild(canvas, "BackButton", {0.1f, 0.1f}, {0.45f, 0.2f});
    backButton.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    screen.m_backButton = &backButton.AddComponent<kiln::Button>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    // The same name under which UseSprintRaceEventScreen registers this builder.
    screen.SetScreenName(ScreenNames::WeeklyRacesScreen);
}

}  // namespace

// Hands over the builder function, not a finished screen.
void UseSprintRaceEventScreen() {
    HeadlessClientScene::UseScreenTemplate(ScreenNames::WeeklyRacesScreen, BuildSprintRaceEventScreen);
}

}  // namespace pitlune
