// The race weekend scoreboard popup over the game's race weekend manager, and its template.

#include "features/race_weekends/module/RaceWeekendScoreboardPopup.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <utility>

namespace pitlune {

namespace {

RaceWeekendManager* ScoreboardPopupWeekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// Draw walks the rows built from this count, so three rows of six cells hold race 18, but a fourth
// grid row would not be shown.
constexpr int kScoreboardPopupRows = 3;  // 18 races: the most any round holds
// The animator bool shared by tabs and cells: the controllers below declare it and Draw sets it,
// so both sides must use this one name.
constexpr const char* kScoreboardPopupOn = "On";

}  // namespace

// Gives the model its two ways out: a request for past scores, answered later through
// OnPastScores, and an error log. The constructors can call this although m_openings and m_alive
// are declared after m_model, because the lambda reads them only when a request is made.
RaceWeekendScoreboardPopupModel UIGameRaceWeekendScoreboardPopup::MakeModel() {
    return RaceWeekendScoreboardPopupModel(
        [this](const std::string& eventId, const RaceWeekendLeaderboardEntry& entry) {
            RaceWeekendManager* weekends = ScoreboardPopupWeekends();
            if (weekends == nullptr) return;
            // A reply for an earlier opening (or after the popup went) changes nothing.
            weekends->RequestPastScoresForUser(
                eventId, &entry, [this, alive = m_alive, opening = m_openings](RaceWeekendScoreboardPopupModel::PastScores scores) {
                    // The flag is tested first: once the popup is destroyed m_openings can no
                    // longer be read, while the captured shared pointer keeps the flag itself
                    // alive. A request made in opening 1 and answered in opening 2 fails the
                    // second test, so the earlier entry's scores are not shown for the later one.
                    if (!*alive || opening != m_openings) return;
                    m_model.OnPastScores(std::move(scores));
                    Draw();
                });
        },
        [](const std::string& error) { QZLogUtil::LogError(k_logSectionName, error); });
}

UIGameRaceWeekendScoreboardPopup::UIGameRaceWeekendScoreboardPopup() : m_model(MakeModel()) {}

// Copies the widget references but not the running state. The model is made anew because its
// callbacks hold the popup they were made for, and m_alive starts fresh: if it were shared,
// destroying the source would make the copy ignore its replies. A new widget field has to be added
// here and in RemapReferences.
UIGameRaceWeekendScoreboardPopup::UIGameRaceWeekendScoreboardPopup(const UIGameRaceWeekendScoreboardPopup& other)
    : QuarnPopupBase<RaceWeekendScoreboardPopupData>(other),
      m_uiParent(other.m_uiParent),
      m_scoreLabel(other.m_scoreLabel),
      m_scoreObject(other.m_scoreObject),
      m_playerName(other.m_playerName),
      m_playerImage(other.m_playerImage),
      m_playerFlags(other.m_playerFlags),
      m_qualifyingTab(other.m_qualifyingTab),
      m_openingTab(other.m_openingTab),
      m_allOutTab(other.m_allOutTab),
      m_requestSpinner(other.m_requestSpinner),
      m_raceScoreElementCollections(other.m_raceScoreElementCollections),
      m_model(MakeModel()) {}

// Score requests still under way hold their own pointer to this flag, so they see false and drop
// the reply without touching the popup.
UIGameRaceWeekendScoreboardPopup::~UIGameRaceWeekendScoreboardPopup() { *m_alive = false; }

// The copy constructor takes over the source's pointers, and remap exchanges each for the copy's
// own object. A pointer left out would make the copy draw on the source's widgets.
void UIGameRaceWeekendScoreboardPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<RaceWeekendScoreboardPopupData>::RemapReferences(remap);
    remap(m_uiParent);
    remap(m_scoreLabel);
    remap(m_scoreObject);
    remap(m_playerName);
    remap(m_playerImage);
    remap(m_playerFlags);
    for (RaceWeekendScoreboardTab* tab : {&m_qualifyingTab, &m_openingTab, &m_allOutTab}) {
        remap(tab->m_root);
        remap(tab->m_animator);
        remap(tab->m_button);
    }
    remap(m_requestSpinner);
    for (RaceScoreElementCollection& row : m_raceScoreElementCollections) {
        remap(row.m_parentElement);
        for (RaceScoreElement& cell : row.m_childElements) {
            remap(cell.m_elementRoot);
            remap(cell.m_scoreText);
            remap(cell.m_raceNumberText);
            remap(cell.m_animatedUi);
        }
    }
}

void UIGameRaceWeekendScoreboardPopup::Awake() {
    QuarnPopupBase<RaceWeekendScoreboardPopupData>::Awake();
    if (m_qualifyingTab.m_button != nullptr) m_qualifyingTab.m_button->onClick.AddListener([this] { ShowQualifying(); });
    if (m_openingTab.m_button != nullptr) m_openingTab.m_button->onClick.AddListener([this] { ShowOpening(); });
    if (m_allOutTab.m_button != nullptr) m_allOutTab.m_button->onClick.AddListener([this] { ShowAllOut(); });
}

void UIGameRaceWeekendScoreboardPopup::OnDataReceived(const std::shared_ptr<RaceWeekendScoreboardPopupData>& data) {
    QuarnPopupBase<RaceWeekendScoreboardPopupData>::OnDataReceived(data);
    // Counted before the model opens, so requests made from here on carry the new number and
    // replies to older ones no longer match.
    ++m_openings;
    // Until the popup starts to close: the event moving on under it closes it.
    SubscribeToEvent(EventRouter::Handler0([this] { OnRaceWeekendChanged(); }), QZEventCode::RaceWeekendStateChanged);
    const RaceWeekendManager* weekends = ScoreboardPopupWeekends();
    std::shared_ptr<const RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // Without a manager the model is opened with a null event. The name and picture are filled
    // here because Draw does not touch them.
    m_model.Open(std::move(event), data->m_leaderboardEntry, data->m_roundType);
    if (m_playerName != nullptr) m_playerName->SetText(data->m_leaderboardEntry.DisplayName);
    ShowPicture(data->m_leaderboardEntry);
    Draw();
}

void UIGameRaceWeekendScoreboardPopup::ShowPicture(const RaceWeekendLeaderboardEntry& entry) {
    // Recorded before the widget check, so PictureShown tells what was asked for even when the
    // popup has no picture widget.
    m_pictureShown = entry.IsPlayer ? "player" : entry.SocialID;
    if (m_playerImage == nullptr) return;
    if (entry.IsPlayer) {
        m_playerImage->SetToPlayerProfile();
    } else {
        m_playerImage->LoadFBProfilePic(entry.SocialID, entry.FrameID);
    }
}

// Closes the popup when one of the four conditions fails and otherwise leaves the shown scores as
// they are. Without a manager both pointers stay null, which also ends in Close.
void UIGameRaceWeekendScoreboardPopup::OnRaceWeekendChanged() {
    const RaceWeekendManager* weekends = ScoreboardPopupWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    const base::DateTime now = Game::ServerTime();
    if (event == nullptr || event->GetCurrentRound(now) == nullptr || player == nullptr || player->IsExpired(now)) Close();
}

void UIGameRaceWeekendScoreboardPopup::ShowQualifying() {
    m_model.ShowQualifying();
    Draw();
}

void UIGameRaceWeekendScoreboardPopup::ShowOpening() {
    m_model.ShowOpening();
    Draw();
}

void UIGameRaceWeekendScoreboardPopup::ShowAllOut() {
    m_model.ShowAllOut();
    Draw();
}

float UIGameRaceWeekendScoreboardPopup::SpinnerHeight() const {
    const auto* rect = m_requestSpinner != nullptr ? m_requestSpinner->GetComponent<kiln::RectTransform>() : nullptr;
    return rect != nullptr ? rect->GetSizeDelta().y : 0.0f;
}

// Sets one trigger and clears its opposite, so a tab disabled and soon enabled again does not keep
// both pending. The button's state is set apart from the look, which lets Draw block taps on a tab
// that still looks enabled.
void UIGameRaceWeekendScoreboardPopup::ToggleTabButton(RaceWeekendScoreboardTab& tab, bool isEnabled) {
    if (tab.m_animator != nullptr) {
        if (isEnabled) {
            tab.m_animator->SetTrigger("Normal");
            tab.m_animator->ResetTrigger("Disabled");
        } else {
            tab.m_animator->ResetTrigger("Normal");
            tab.m_animator->SetTrigger("Disabled");
        }
    }
    if (tab.m_button != nullptr) tab.m_button->SetInteractable(isEnabled);
}

// The model's state on the widgets: the tabs, the spinner (sized to the grid it stands for), the
// score area and each row and cell of the grid, and the total.
void UIGameRaceWeekendScoreboardPopup::Draw() {
    using Tab = RaceWeekendScoreboardPopupModel::StageTab;
    const std::pair<RaceWeekendScoreboardTab*, Tab> tabs[] = {
        {&m_qualifyingTab, Tab::Qualifying}, {&m_openingTab, Tab::Opening}, {&m_allOutTab, Tab::AllOut}};
    for (const auto& [tab, which] : tabs) {
        // This has to run before the shown stage's button is switched off below, since it sets the
        // button from TabEnabled and would switch it back on.
        ToggleTabButton(*tab, m_model.TabEnabled(which));
        if (tab->m_animator != nullptr) tab->m_animator->SetBool(kScoreboardPopupOn, m_model.ShownTab() == which);
        // The stage shown takes no tap (its look stays the enabled one).
        if (tab->m_button != nullptr && m_model.ShownTab() == which) tab->m_button->SetInteractable(false);
    }
    if (m_requestSpinner != nullptr) {
        m_requestSpinner->SetActive(m_model.SpinnerShown());
        if (auto* rect = m_requestSpinner->GetComponent<kiln::RectTransform>()) {
            rect->SetSizeDelta({rect->GetSizeDelta().x, m_model.SpinnerHeight()});
        }
    }
    if (m_scoreObject != nullptr) m_scoreObject->SetActive(m_model.ScoresShown());
    const ScoreGridLayout& grid = m_model.Grid();
    // Walks the widgets that were built, not the grid, so leftovers from a longer grid are hidden.
    // With grid rows of 6 and 2 cells, row 0 shows six cells, row 1 shows two and hides four, and
    // row 2 is hidden whole.
    for (size_t r = 0; r < m_raceScoreElementCollections.size(); ++r) {
        RaceScoreElementCollection& row = m_raceScoreElementCollections[r];
        const bool shown = m_model.ScoresShown() && r < grid.rows.size();
        if (row.m_parentElement != nullptr) row.m_parentElement->SetActive(shown);
        for (size_t c = 0; c < row.m_childElements.size(); ++c) {
            RaceScoreElement& cell = row.m_childElements[c];
            // A true shown already means r is inside grid.rows, so grid.rows[r] is not reached for
            // a row the grid lacks. The pointer leads into the model's grid and is used only
            // within this step.
            const ScoreGridCell* data = shown && c < grid.rows[r].size() ? &grid.rows[r][c] : nullptr;
            if (cell.m_elementRoot != nullptr) cell.m_elementRoot->SetActive(data != nullptr);
            if (data == nullptr) continue;
            if (cell.m_scoreText != nullptr) cell.m_scoreText->SetText(data->scoreText);
            if (cell.m_raceNumberText != nullptr) cell.m_raceNumberText->SetText(std::to_string(data->raceNumber));
            if (cell.m_animatedUi != nullptr) cell.m_animatedUi->SetBool(kScoreboardPopupOn, data->highlighted);
        }
    }
    // The total goes with the scores: under the spinner it would read the empty grid's 0.
    if (m_scoreLabel != nullptr) {
        m_scoreLabel->GetGameObject().SetActive(m_model.ScoresShown());
        m_scoreLabel->SetText(Game::Localise("GP_RACE_POINTS", {std::to_string(grid.total)}));
    }
    // Done last, so the layout takes in the texts and the shown or hidden parts set above.
    if (auto* rect = m_uiParent != nullptr ? m_uiParent->GetComponent<kiln::RectTransform>() : nullptr) {
        kiln::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

// --- the template -------------------------------------------------------------------------------

namespace {

// Declares the parameters that ToggleTabButton and Draw drive, so the names must match theirs.
// Only an Idle state is added and no transition, so setting them moves the animator to no other
// state.
std::shared_ptr<kiln::AnimatorController> ScoreboardPopupTabController() {
    auto controller = std::make_shared<kiln::AnimatorController>("RaceWeekendScoreboardTab");
    controller->AddParameter("Normal", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddParameter("Disabled", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddParameter(kScoreboardPopupOn, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

std::shared_ptr<kiln::AnimatorController> ScoreboardPopupCellController() {
    auto controller = std::make_shared<kiln::AnimatorController>("RaceScoreElement");
    controller->AddParameter(kScoreboardPopupOn, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

constexpr kiln::Color kScoreboardPopupBackdrop{0.10f, 0.14f, 0.18f, 0.95f};
constexpr kiln::Color kScoreboardPopupTab{0.85f, 0.85f, 0.90f, 1.0f};
constexpr kiln::Color kScoreboardPopupCell{0.25f, 0.30f, 0.40f, 1.0f};

// Builds the widget tree and stores each part in the popup's fields, which Draw later fills. A
// box's four numbers read as left, bottom, width and height in shares of its parent.
void BuildScoreboardPopupTemplate(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(50);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kScoreboardPopupBackdrop);
    auto& popup = root.AddComponent<UIGameRaceWeekendScoreboardPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    // Has to be the name under which UseRaceWeekendScoreboardPopup registers this builder.
    popup.SetPopupName(PopupNames::RaceWeekendScoreboardPopup);
    popup.m_uiParent = &canvas;
    kiln::GameObject& picture = template_boxes::Panel(canvas, "PlayerImage", {0.05f, 0.85f, 0.1f, 0.08f}, kScoreboardPopupTab);
    popup.m_playerImage = &picture.AddComponent<UIShowPlayerProfilePicture>();
    popup.m_playerImage->m_image = picture.GetComponent<QuarnImage>();
    popup.m_playerImage->m_frame = template_boxes::Panel(picture, "Frame", {0.0f, 0.0f, 1.0f, 1.0f}, kScoreboardPopupTab).GetComponent<QuarnImage>();
    popup.m_playerName = &template_boxes::LiteralWhiteLabel(canvas, "PlayerName", {0.17f, 0.85f, 0.6f, 0.08f});
    popup.m_playerFlags = &template_boxes::LiteralWhiteLabel(canvas, "PlayerFlags", {0.8f, 0.85f, 0.15f, 0.08f});
    const std::pair<RaceWeekendScoreboardTab*, const char*> tabs[] = {
        {&popup.m_qualifyingTab, "QualifyingTab"}, {&popup.m_openingTab, "OpeningTab"}, {&popup.m_allOutTab, "AllOutTab"}};
    float x = 0.05f;
    for (const auto& [tab, name] : tabs) {
        kiln::Button& button = template_boxes::ButtonPanel(canvas, name, {x, 0.72f, 0.28f, 0.08f}, kScoreboardPopupTab);
        button.GetGameObject().AddComponent<kiln::Animator>().SetRuntimeAnimatorController(ScoreboardPopupTabController());
        tab->m_root = &button.GetGameObject();
        tab->m_animator = &button.GetGameObject().AddComponent<QuarnAnimatedUI>();
        tab->m_button = &button;
        // The tabs start at 0.05, 0.36 and 0.67; each is 0.28 wide, which leaves gaps of 0.03 and
        // ends the last at 0.95.
        x += 0.31f;
    }
    // The rows are children of this box, so Draw hides the whole grid by switching it off; the
    // total and the spinner sit outside it and are switched on their own.
    kiln::GameObject& scores = template_boxes::Box(canvas, "Scores", {0.05f, 0.15f, 0.9f, 0.55f});
    popup.m_scoreObject = &scores;
    for (int r = 0; r < kScoreboardPopupRows; ++r) {
        RaceScoreElementCollection row;
        // Row 0 is the top one: the rows start at 0.7, 0.4 and 0.1, each 0.28 high, which leaves
        // 0.02 between them.
        row.m_parentElement = &template_boxes::Box(scores, "Row" + std::to_string(r), {0.0f, 0.7f - 0.3f * static_cast<float>(r), 1.0f, 0.28f});
        for (int c = 0; c < k_ScoreGridCellsPerRow; ++c) {
            RaceScoreElement cell;
            // With six cells a row, the last starts at 0.01 + 0.165 * 5 = 0.835 and ends at 0.99,
            // so a larger cell count would run past the row's edge.
            cell.m_elementRoot = &template_boxes::Panel(*row.m_parentElement, "Cell" + std::to_string(c),
                                                        {0.01f + 0.165f * static_cast<float>(c), 0.0f, 0.155f, 1.0f}, kScoreboardPopupCell);
            cell.m_elementRoot->AddComponent<kiln::Animator>().SetRuntimeAnimatorController(ScoreboardPopupCellController());
            cell.m_animatedUi = &cell.m_elementRoot->AddComponent<QuarnAnimatedUI>();
            cell.m_raceNumberText = &template_boxes::LiteralWhiteLabel(*cell.m_elementRoot, "RaceNumber", {0.0f, 0.6f, 1.0f, 0.4f});
            cell.m_scoreText = &template_boxes::LiteralWhiteLabel(*cell.m_elementRoot, "Score", {0.0f, 0.0f, 1.0f, 0.6f});
            row.m_childElements.push_back(cell);
        }
        popup.m_raceScoreElementCollections.push_back(std::move(row));
    }
    popup.m_scoreLabel = &template_boxes::LiteralWhiteLabel(canvas, "Total", {0.1f, 0.05f, 0.8f, 0.08f});
    popup.m_requestSpinner = &template_boxes::Panel(canvas, "Spinner", {0.4f, 0.3f, 0.2f, 0.2f}, kScoreboardPopupTab);
    popup.m_requestSpinner->SetActive(false);
}

}  // namespace

// Gives callers outside the unnamed namespace the same builder that UseRaceWeekendScoreboardPopup
// installs, so both routes yield the same widgets.
void BuildRaceWeekendScoreboardPopup(kiln::GameObject& root) { BuildScoreboardPopupTemplate(root); }

void UseRaceWeekendScoreboardPopup() {
    ScreenTemplates::UsePopup(PopupNames::RaceWeekendScoreboardPopup, BuildScoreboardPopupTemplate);
}

}  // namespace pitlune
