/*
 * Runs the club league's three full screens and its divisions popup, and answers the navigation's
 * questions about whether there is anything to show. Each view looks the club and league managers
 * up when it needs them and copes with their absence. The activity update keeps a model and
 * redraws it every frame, while the results, the division change and the divisions popup are
 * filled once as they come in. All of them write into rows prebuilt by Rows: the used ones are
 * shown from the top and the rest hidden. The templates at the end must create the child names and
 * row counts that the code above them looks for.
 */
#include "features/clubs/module/ClubLeagueScreens.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>

namespace pitlune {

namespace {

namespace boxes = template_boxes;
using QZ::Clubs::QZClubManager;

constexpr kiln::Color kLeagueBackdrop{0.10f, 0.12f, 0.17f, 1.0f};
constexpr kiln::Color kLeagueRow{0.16f, 0.18f, 0.24f, 1.0f};
// Marks the player's own club in the tables, and any ladder row that carries a mark.
constexpr kiln::Color kLeagueOwnRow{0.20f, 0.45f, 0.75f, 1.0f};
constexpr kiln::Color kLeagueLocked{0.22f, 0.22f, 0.24f, 1.0f};
constexpr kiln::Color kLeagueContinue{0.15f, 0.55f, 0.30f, 1.0f};

// Null when the game's manager is absent or of another type; every caller checks for it.
QZClubManager* Clubs() { return dynamic_cast<QZClubManager*>(Game::QZClubManager()); }

// Null either when there is no club manager or when that manager has no leagues manager, so
// callers need just one check.
ClubLeaderboardManager* League() {
    QZClubManager* clubs = Clubs();
    return clubs != nullptr ? clubs->LeaguesManager() : nullptr;
}

// HasInstance is asked first, so Current is not called without a save manager. No save gives index
// 0.
int32_t CachedExhibitionIndex() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    return save != nullptr ? save->m_cachedExhibitionIndex : 0;
}

std::string Localised(std::string_view key) { return Game::Localise(key); }

std::string DivisionName(int32_t division) { return ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(division), Localised); }

// Rows count from 0 in code but from 1 in object names: row 0 is "Row1". Rows creates these names
// and every lookup goes through here.
std::string RowName(int32_t row) { return "Row" + std::to_string(row + 1); }

// Skips missing objects and unchanged text; the activity screen calls it every frame.
void SetText(kiln::GameObject& root, const std::string& path, const std::string& shown) {
    kiln::GameObject* object = root.FindChild(path);
    if (auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr; text != nullptr && text->GetText() != shown) text->SetText(shown);
}

// Takes a null object, so the result of FindChild can be passed straight in.
void SetShown(kiln::GameObject* object, bool shown) {
    if (object != nullptr && object->IsActiveSelf() != shown) object->SetActive(shown);
}

void Tint(kiln::GameObject& root, const std::string& path, kiln::Color colour) {
    kiln::GameObject* object = root.FindChild(path);
    if (auto* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr) image->SetColor(colour);
}

// Adds to the button's listeners, so it belongs in Start and not in a transition that runs at each
// opening.
void OnClick(kiln::GameObject& root, const std::string& path, std::function<void()> action) {
    kiln::GameObject* object = root.FindChild(path);
    if (auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener(std::move(action));
}

// The screen root as every screen of the client has it, with one canvas.
template <class T>
kiln::GameObject& BuildLeagueScreenRoot(kiln::GameObject& root, ScreenNames name) {
    // Sets up the root, adds the screen component T and returns the backdrop, which is where the
    // caller puts its content. The backdrop runs from 0.1 to 0.9 of the height and leaves a strip
    // free above and below.
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    auto& screen = root.AddComponent<T>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(name);
    return boxes::Panel(canvas, "Backdrop", {0.0f, 0.1f, 1.0f, 0.8f}, kLeagueBackdrop);
}

// `count` rows of a name and a value (and a third text) filling `anchors` of `parent`, top first.
void Rows(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, int32_t count) {
    // The count must match the one given to HideRowsFrom for the same box, or surplus rows would
    // never be hidden.
    kiln::GameObject& box = boxes::Box(parent, name, anchors);
    const float height = 1.0f / static_cast<float>(count);
    for (int32_t row = 0; row < count; ++row) {
        // Anchors count from the bottom, so the first row gets the highest one. With 5 rows the
        // height is 0.2: row 0 starts at 0.805 and is 0.19 high, row 4 starts at 0.005, and
        // neighbours are 0.01 apart.
        kiln::GameObject& object = boxes::Panel(box, RowName(row), {0.0f, 1.0f - height * static_cast<float>(row + 1) + 0.005f, 1.0f, height - 0.01f}, kLeagueRow);
        boxes::LiteralWhiteLabel(object, "Name", {0.03f, 0.0f, 0.5f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Value", {0.54f, 0.0f, 0.22f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Note", {0.77f, 0.0f, 0.22f, 1.0f});
        // Rows start hidden, so a screen without data shows no empty bars.
        object.SetActive(false);
    }
}

void Continue(kiln::GameObject& panel) {
    // The object name is part of the path that each screen's Start looks up.
    boxes::Caption(boxes::ButtonPanel(panel, "ContinueButton", {0.3f, 0.02f, 0.4f, 0.08f}, kLeagueContinue), "CLUB_LEAGUE_CONTINUE");
}

// One ladder row's texts: the division, its perks, its lock state, and a mark.
void ShowLadderRow(kiln::GameObject& ladder, int32_t row, const clubs_ui::DivisionRowView& view, const std::string& mark) {
    // Fills one row from its view. The mark is optional and takes precedence over the lock state
    // in both the note and the colour.
    const std::string path = RowName(row);
    SetShown(ladder.FindChild(path), true);
    SetText(ladder, path + "/Name", DivisionName(view.division));
    SetText(ladder, path + "/Value", view.bonusBucks + " " + view.bonusFlags);
    // Null for any other state, which leaves the note empty when there is no mark either.
    const char* state = view.state == clubs_ui::DivisionRowView::State::Locked          ? "CLUB_LEAGUE_DIVISION_LOCKED"
                        : view.state == clubs_ui::DivisionRowView::State::UnlockingSoon ? "CLUB_LEAGUE_DIVISION_UNLOCKING_SOON"
                                                                                        : nullptr;
    SetText(ladder, path + "/Note", !mark.empty() ? mark : state != nullptr ? Game::Localise(state) : std::string());
    // A marked row is lit even if its division is locked. A division that unlocks soon keeps the
    // normal row colour and differs just by its note.
    Tint(ladder, path, !mark.empty() ? kLeagueOwnRow : view.state == clubs_ui::DivisionRowView::State::Locked ? kLeagueLocked : kLeagueRow);
}

void HideRowsFrom(kiln::GameObject* box, int32_t from, int32_t count) {
    // Hides rows from up to count - 1. With from equal to count nothing is hidden, and a null box
    // ends the loop at once.
    for (int32_t row = from; box != nullptr && row < count; ++row) SetShown(box->FindChild(RowName(row)), false);
}

}  // namespace

// --- the navigation's questions -------------------------------------------------------------

bool ClubLeagueNavigation::ExhibitionResultsReady() {
    const ClubLeaderboardManager* league = League();
    // The flag alone is not enough: the results screen reads ExhibitionResult, so it has to exist
    // too.
    return league != nullptr && league->ExhibitionResultsReady && league->ExhibitionResult != nullptr;
}

bool ClubLeagueNavigation::ExhibitionRunning() {
    const ClubLeaderboardManager* league = League();
    return league != nullptr && league->IsExhibitionRunning();
}

bool ClubLeagueNavigation::LeaderboardReady() {
    const ClubLeaderboardManager* league = League();
    // A position of 0 or less counts as not ready, even when the leaderboard itself is.
    return league != nullptr && league->GetIsLeaderboardReady() && league->GetUserClubPosition() > 0;
}

// Fills changed only when it gets past the manager's check; on the early return the caller's
// vector is left as it was.
bool ClubLeagueNavigation::AnyRepDiff(std::vector<std::any>& changed) {
    const QZClubManager* clubs = Clubs();
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> list;
    if (clubs == nullptr || !clubs->IsAnyRepDiff(list)) return false;
    // Each shared_ptr is wrapped in a std::any. RefreshContent casts back to exactly this type, so
    // changing the element type here would make it drop every member.
    changed.assign(list.begin(), list.end());
    return !changed.empty();
}

bool ClubLeagueNavigation::LeaderboardDataChanged() {
    const QZClubManager* clubs = Clubs();
    return clubs != nullptr && clubs->HasClubLeaderboardDataChanged();
}

// --- the activity update ----------------------------------------------------------------------

void UIGameClubsActivityUpdateScreen::Start() {
    QuarnScreenBase::Start();
    // The model is replaced at each opening, so the handler reads m_logic at the click.
    OnClick(GetGameObject(), "Canvas/Backdrop/ContinueButton", [this] {
        if (m_logic) m_logic->ClickContinue();
    });
}

// Only stores the content. The model gets it in OnWillTransitionIn, so a payload must arrive
// before that to be part of the opening.
void UIGameClubsActivityUpdateScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // The navigation's list of gains (each a member model), or none.
    m_content = std::any();
    const auto data = PayloadRecord<ClubsActivityUpdateData>(payload);
    if (!data) return;
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> gains;
    for (const std::any& member : data->m_changedMembers) {
        // The pointer form of any_cast gives null on a wrong type instead of throwing, so foreign
        // or null entries are skipped one by one.
        if (const auto* model = std::any_cast<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>(&member); model != nullptr && *model) gains.push_back(*model);
    }
    // A valid payload without usable members stores an empty list, which is not the same as the
    // empty std::any left by the return above.
    m_content = gains;
}

void UIGameClubsActivityUpdateScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Drops waits left by an earlier opening, since their actions were made for the model that is
    // about to be replaced.
    m_pending.clear();
    // The reveal's waits run on this screen's clock.
    clubs_ui::ClubsActivityUpdateScreen::After after = [this](double seconds, std::function<void()> action) {
        // The flag is shared by the queue entry and the cancel function, so cancelling stays valid
        // after the entry has moved or gone.
        auto cancelled = std::make_shared<bool>(false);
        m_pending.push_back({m_clock + seconds, std::move(action), cancelled});
        return std::function<void()>([cancelled] { *cancelled = true; });
    };
    m_logic = std::make_unique<clubs_ui::ClubsActivityUpdateScreen>(MakeGameClubUiServices(), Clubs(), League(), std::move(after));
    // Content goes in before TransitionIn, and Show comes last so that the first frame is drawn
    // from the started model.
    m_logic->SetContent(m_content);
    m_logic->TransitionIn();
    Show();
}

// Advances the clock, runs the waits that are due and then redraws, so what an action reveals is
// visible in the same frame.
void UIGameClubsActivityUpdateScreen::Update() {
    QuarnScreenBase::Update();
    // Unscaled time keeps the reveal running at normal speed when the game's time scale is changed
    // or zero.
    m_clock += GetEngine().GetTime().GetUnscaledDeltaTime();
    // Due entries are moved out before any of them runs, because an action may queue a new wait,
    // and that push would invalidate the iterators of a loop over m_pending. A wait queued this
    // way runs in the next Update at the earliest.
    std::vector<Pending> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->at <= m_clock) {
            // Entries keep the order in which they were queued, not the order of their times, if
            // several fall due in one frame.
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& pending : due) {
        // The flag is read just before the call, so an action can still cancel a later one from
        // the same batch.
        if (!*pending.cancelled && pending.action) pending.action();
    }
    Show();
}

// Redraws everything from the model: the title, the league places, the gains revealed so far and
// the total.
void UIGameClubsActivityUpdateScreen::Show() {
    if (!m_logic) return;
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    const QZClubManager* clubs = Clubs();
    const ClubLeaderboardManager* league = League();
    // Outside a club the title falls back to division 0.
    const int32_t division = clubs != nullptr && clubs->IsUserInClub() ? clubs->UserClub()->Club->ClubDivision : 0;
    SetText(panel, "LeagueTitle", DivisionName(division));
    // The five visible places in table order, the player's club lit.
    const clubs_ui::ClubsActivityUpdateScreen::Rows& rows = m_logic->RowsView();
    // Stays empty without a league or while the model shows no places, and then all five rows are
    // hidden. The loop below can therefore use league unchecked.
    std::vector<int32_t> places;
    if (rows.places && league != nullptr) {
        places.push_back(rows.playerEntry);
        for (const int32_t entry : rows.otherEntries) places.push_back(entry);
        // Entries are indexes into the leaderboard; those outside it are removed before the sort.
        // A player at 6 with others at 4, 5, 7 and 8 gives 4 to 8, printed as places 5 to 9.
        std::erase_if(places, [&](int32_t entry) { return entry < 0 || entry >= league->GetLeaderboardNumEntries(); });
        std::sort(places.begin(), places.end());
    }
    kiln::GameObject* board = panel.FindChild("Places");
    for (std::size_t row = 0; row < places.size() && board != nullptr; ++row) {
        const auto entry = league->GetLeaderboardEntry(places[row]);
        const std::string path = RowName(static_cast<int32_t>(row));
        SetShown(board->FindChild(path), true);
        // A missing entry or missing club properties still takes up its row, with its place number
        // and no name.
        SetText(*board, path + "/Name", std::to_string(places[row] + 1) + ". " + (entry && entry->clubProperties ? entry->clubProperties->clubName.value_or("") : ""));
        SetText(*board, path + "/Value", entry ? clubs_ui::FormatN0(entry->score) : std::string());
        Tint(*board, path, places[row] == rows.playerEntry ? kLeagueOwnRow : kLeagueRow);
    }
    // The 5 is the row count of "Places" in the template below, and the two have to change
    // together.
    HideRowsFrom(board, static_cast<int32_t>(places.size()), 5);
    const auto& gains = m_logic->Gains();
    const auto& shown = m_logic->RowsShown();
    kiln::GameObject* list = panel.FindChild("Gains");
    // Counts the rows filled, while i counts the members. A member not yet revealed uses up no
    // row, so the visible gains stay packed at the top.
    int32_t row = 0;
    for (std::size_t i = 0; i < gains.size() && row < ClubLeagueScreensLook::k_gainRowsShown && list != nullptr; ++i) {
        // The reveal flags may be fewer than the gains; a member without a flag counts as not
        // revealed.
        if (!gains[i] || i >= shown.size() || !shown[i]) continue;
        const std::string path = RowName(row++);
        SetShown(list->FindChild(path), true);
        SetText(*list, path + "/Name", gains[i]->DisplayName.value_or(""));
        SetText(*list, path + "/Value", "+" + clubs_ui::FormatN0(gains[i]->Points));
    }
    HideRowsFrom(list, row, ClubLeagueScreensLook::k_gainRowsShown);
    // A total of 0 clears the line instead of announcing a gain of nothing.
    SetText(panel, "TotalGained", m_logic->TotalRepGained() > 0 ? Game::Localise("CLUB_ACTIVITY_TOTAL_GAINED", {clubs_ui::FormatN0(m_logic->TotalRepGained())})
                                                               : std::string());
}

void UIGameClubsActivityUpdateScreen::OnWillTransitionOut() {
    if (m_logic) m_logic->TransitionOut();
    // Cleared after the model's TransitionOut, which also drops anything that call may have
    // queued.
    m_pending.clear();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubsActivityUpdateScreen::OnDestroy() {
    // The queue goes before the model, so no wait is left whose action could reach a destroyed
    // model.
    m_pending.clear();
    m_logic.reset();
    QuarnScreenBase::OnDestroy();
}

// --- the results --------------------------------------------------------------------------------

void UIGameClubsExhibitionResultsScreen::Start() {
    QuarnScreenBase::Start();
    // The model is built just for the click and dropped right after it, so this screen holds no
    // state between calls.
    OnClick(GetGameObject(), "Canvas/Backdrop/ContinueButton", [] { clubs_ui::ClubsExhibitionResultsScreen(MakeGameClubUiServices()).ClickContinue(); });
}

// Fills the screen once from the finished exhibition's result; nothing here is redrawn while it
// stays open.
void UIGameClubsExhibitionResultsScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    const ClubLeaderboardManager* league = League();
    const QZClubManager* clubs = Clubs();
    const QZExhibitionUserResult* result = league != nullptr ? league->ExhibitionResult.get() : nullptr;
    kiln::GameObject* table = panel.FindChild("Table");
    // All rows are hidden before the result is checked, so without one the table is empty instead
    // of showing the last opening's clubs.
    HideRowsFrom(table, 0, ClubLeagueScreensLook::k_tableRowsShown);
    if (result == nullptr) return;
    // The index counts from 0, so index 0 is announced as exhibition 1.
    SetText(panel, "Finished", Game::Localise("EXHIBITION_FINISHED", {std::to_string(result->index + 1)}));
    SetText(panel, "Division", DivisionName(result->division));
    SetText(panel, "ClubName", result->clubName.value_or(""));
    SetText(panel, "Ranking", Game::Localise("EXHIBITION_FINISHED_CLUB_RANK", {std::to_string(result->rank), std::to_string(result->exhibitionBucketCount)}));
    const std::string own = clubs != nullptr ? clubs->ClubId().ToString() : std::string();
    const auto entries = clubs_ui::ResultsTable(*result, own);
    // Stops at the shorter of the entries and the prebuilt rows. The place is the row plus 1, so
    // it relies on ResultsTable returning the entries in ranking order.
    for (int32_t row = 0; row < static_cast<int32_t>(entries.size()) && row < ClubLeagueScreensLook::k_tableRowsShown && table != nullptr; ++row) {
        const auto& entry = entries[static_cast<std::size_t>(row)];
        const std::string path = RowName(row);
        SetShown(table->FindChild(path), true);
        SetText(*table, path + "/Name", std::to_string(row + 1) + ". " + (entry->clubProperties ? entry->clubProperties->clubName.value_or("") : ""));
        SetText(*table, path + "/Value", clubs_ui::FormatN0(entry->score));
        Tint(*table, path, entry->clubId.value_or("") == own ? kLeagueOwnRow : kLeagueRow);
    }
}

// --- the division change --------------------------------------------------------------------------

void UIGameClubsExhibitionDivisionChangeScreen::Start() {
    QuarnScreenBase::Start();
    OnClick(GetGameObject(), "Canvas/Backdrop/ContinueButton", [] {
        // Built at the click, so it works with the league manager of that moment and not the one
        // from when Start ran.
        clubs_ui::ClubsExhibitionDivisionChangeScreen(MakeGameClubUiServices(), League()).ClickContinue();
    });
}

void UIGameClubsExhibitionDivisionChangeScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    kiln::GameObject* ladder = panel.FindChild("Ladder");
    const ClubLeaderboardManager* league = League();
    // Counts the rows shown, which falls behind row when a division has no view, so the ladder has
    // no gaps.
    int32_t shown = 0;
    if (league != nullptr && ladder != nullptr) {
        const QZExhibitionUserResult* result = league->ExhibitionResult.get();
        SetText(panel, "Header", result != nullptr ? Game::Localise(clubs_ui::DivisionChangeHeader(*result)) : std::string());
        const clubs_ui::ClubUiServices services = MakeGameClubUiServices();
        // LadderTop is itself a valid row, hence the <=. The second limit keeps within the rows
        // the template built.
        for (int32_t row = 0; row <= clubs_ui::LadderTop() && row < ClubLeagueScreensLook::k_ladderRows; ++row) {
            const std::optional<clubs_ui::DivisionRowView> view = clubs_ui::DivisionChangeRow(row, *league, CachedExhibitionIndex(), Game::ServerTime(), services);
            if (!view) continue;
            std::string mark;
            // The new division is tested first. Moving from 3 to 4 marks 4 as now and 3 as before;
            // staying at 3 marks it once, as now.
            if (result != nullptr && view->division == result->newDivision) mark = Game::Localise("CLUB_LEAGUE_DIVISION_NOW");
            else if (result != nullptr && view->division == result->division) mark = Game::Localise("CLUB_LEAGUE_DIVISION_BEFORE");
            ShowLadderRow(*ladder, shown++, *view, mark);
        }
    }
    // Also runs without a league, where shown is 0 and the whole ladder is hidden.
    HideRowsFrom(ladder, shown, ClubLeagueScreensLook::k_ladderRows);
}

// --- the divisions popup ----------------------------------------------------------------------------

void UIGameClubLeagueDivisionsPopup::Start() {
    QuarnPopupBase::Start();
    OnClick(GetGameObject(), "Canvas/Backdrop/CloseButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubLeagueDivisionsPopup); });
}

// Draws the full ladder at each opening and marks the player's own division.
void UIGameClubLeagueDivisionsPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    kiln::GameObject* ladder = panel.FindChild("Ladder");
    const ClubLeaderboardManager* league = League();
    const QZClubManager* clubs = Clubs();
    // -1 stands for no club and lies outside the divisions asked for below, which end at 0.
    const int32_t own = clubs != nullptr && clubs->IsUserInClub() ? clubs->UserClub()->Club->ClubDivision : -1;
    int32_t shown = 0;
    for (int32_t row = 0; league != nullptr && ladder != nullptr && row <= clubs_ui::LadderTop() && row < ClubLeagueScreensLook::k_ladderRows; ++row) {
        // Row 0 asks for the highest division and later rows go down: with a LadderTop of 5, row 0
        // asks for 5 and row 5 for 0. Divisions without data are skipped and leave no gap.
        const ClubDivisionData* data = league->GetClubDivisionData(clubs_ui::LadderTop() - row);
        if (data == nullptr) continue;
        const clubs_ui::DivisionRowView view = clubs_ui::DivisionRow(*data, league->Exhibition.get(), CachedExhibitionIndex(), Game::ServerTime());
        ShowLadderRow(*ladder, shown++, view, view.division == own ? Game::Localise("CLUB_LEAGUE_DIVISION_NOW") : std::string());
    }
    HideRowsFrom(ladder, shown, ClubLeagueScreensLook::k_ladderRows);
}

// --- the templates ----------------------------------------------------------------------------------

void UseGameClubLeagueScreens() {
    ScreenTemplates::UseScreen(ScreenNames::ClubsActivityUpdateScreen, [](kiln::GameObject& root) {
        kiln::GameObject& panel = BuildLeagueScreenRoot<UIGameClubsActivityUpdateScreen>(root, ScreenNames::ClubsActivityUpdateScreen);
        boxes::WhiteLabel(panel, "Title", {0.05f, 0.93f, 0.9f, 0.06f}).SetText("CLUB_ACTIVITY_TITLE");
        boxes::LiteralWhiteLabel(panel, "LeagueTitle", {0.05f, 0.87f, 0.9f, 0.06f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        Rows(panel, "Places", {0.05f, 0.52f, 0.9f, 0.34f}, 5);
        Rows(panel, "Gains", {0.05f, 0.18f, 0.9f, 0.32f}, ClubLeagueScreensLook::k_gainRowsShown);
        boxes::LiteralWhiteLabel(panel, "TotalGained", {0.05f, 0.11f, 0.9f, 0.06f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        Continue(panel);
    });
    ScreenTemplates::UseScreen(ScreenNames::ClubsExhibitionResultsScreen, [](kiln::GameObject& root) {
        kiln::GameObject& panel = BuildLeagueScreenRoot<UIGameClubsExhibitionResultsScreen>(root, ScreenNames::ClubsExhibitionResultsScreen);
        boxes::LiteralWhiteLabel(panel, "Finished", {0.05f, 0.92f, 0.9f, 0.07f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        boxes::LiteralWhiteLabel(panel, "Division", {0.05f, 0.86f, 0.9f, 0.05f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        boxes::LiteralWhiteLabel(panel, "ClubName", {0.05f, 0.8f, 0.9f, 0.06f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        boxes::LiteralWhiteLabel(panel, "Ranking", {0.05f, 0.74f, 0.9f, 0.05f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        Rows(panel, "Table", {0.05f, 0.12f, 0.9f, 0.6f}, ClubLeagueScreensLook::k_tableRowsShown);
        Continue(panel);
    });
    ScreenTemplates::UseScreen(ScreenNames::ClubsExhibitionDivisionChangeScreen, [](kiln::GameObject& root) {
        kiln::GameObject& panel = BuildLeagueScreenRoot<UIGameClubsExhibitionDivisionChangeScreen>(root, ScreenNames::ClubsExhibitionDivisionChangeScreen);
        boxes::LiteralWhiteLabel(panel, "Header", {0.05f, 0.91f, 0.9f, 0.08f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        Rows(panel, "Ladder", {0.05f, 0.12f, 0.9f, 0.78f}, ClubLeagueScreensLook::k_ladderRows);
        Continue(panel);
    });
    ScreenTemplates::UsePopup(PopupNames::ClubLeagueDivisionsPopup, [](kiln::GameObject& root) {
        kiln::GameObject& canvas = TemplateCanvas(root);
        boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
        kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, kLeagueBackdrop);
        // A popup takes its canvas from TemplateCanvas and adds its component here, instead of
        // going through BuildLeagueScreenRoot, which sets a screen name.
        auto& popup = root.AddComponent<UIGameClubLeagueDivisionsPopup>();
        popup.SetAnimationType(ScreenAnimationNames::None);
        popup.SetPopupName(PopupNames::ClubLeagueDivisionsPopup);
        boxes::WhiteLabel(panel, "Title", {0.05f, 0.92f, 0.9f, 0.07f}).SetText("CLUB_LEAGUE_DIVISIONS_TITLE");
        Rows(panel, "Ladder", {0.05f, 0.12f, 0.9f, 0.79f}, ClubLeagueScreensLook::k_ladderRows);
        boxes::Caption(boxes::ButtonPanel(panel, "CloseButton", {0.3f, 0.02f, 0.4f, 0.08f}, kLeagueContinue), "CLUB_LEAGUE_CLOSE");
    });
}

}  // namespace pitlune
