// The series select screen over the game's series list, and its template.

#include "features/platform_rows/SeriesSelectScreen.h"

#include "app/QZEventCode.h"
#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "base/DurableFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/season/SeriesList.h"
#include "features/store/store/StoreItem.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/matchmaking/MatchmakeType.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace {

// These names are used both by the code that sets or resets the triggers and by
// SeriesSelectPanelController, which declares them as parameters. A new panel trigger has to be
// declared there as well.
constexpr const char* kSeriesSelectTransitionIn = "TransitionIn";
constexpr const char* kSeriesSelectTransitionOut = "TransitionOut";
constexpr const char* kSeriesSelectUnlock = "SeriesUnlock";

// Null without a save manager; the callers test the result each time instead of holding on to it.
Save* SeriesSelectSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

int32_t SeriesSelectHighestReached() {
    const Save* save = SeriesSelectSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// Compares the series the save is in with the highest one the player has been shown. The screen
// treats 0 or less as nothing new, so a missing save simply means no unlock sequence.
int32_t SeriesSelectNewSeries() {
    const Save* save = SeriesSelectSave();
    return save != nullptr ? SeriesList::NewSeriesUnlocked(save->GetCurrentSeries(), save->GetLastSeenHighestSeries()) : 0;
}

// The series of a full-list index (GetSeries counts listed series only).
const Series* SeriesSelectSeriesAt(const SeriesList& list, int32_t fullIndex) {
    // The index counts all series, also those left out of the list, so it is a different number
    // from the scroller's item index. The negative test comes before the cast, because -1 as
    // size_t would become a huge value.
    const auto& all = list.AllSeries();
    return fullIndex >= 0 && static_cast<size_t>(fullIndex) < all.size() ? &all[static_cast<size_t>(fullIndex)] : nullptr;
}

}  // namespace

// Fails by returning null with the reason in `error`, both for an unreadable file and for a
// std::exception thrown while reading or converting it. On success `error` is left as it was.
std::shared_ptr<const ISeriesList> ReadProgramSeriesList(const std::string& path, std::string& error) {
    try {
        const auto text = base::ReadWholeFile(path);
        if (!text) {
            error = "cannot read " + path;
            return nullptr;
        }
        const SeriesListFile file = ReadSeriesListFile(*text, path);
        SeriesLog log;
        log.log = [](const std::string& line) { QZLogUtil::Log(SeriesList::kLogSectionName, line); };
        log.error = [](const std::string& line) { QZLogUtil::LogError(SeriesList::kLogSectionName, line); };
        std::vector<Series> series = file.ToSeries();
        // Until content sets the values in force, the designers' values stand for them.
        for (Series& s : series) {
            // SetSeries and CheckFee read these in-force fields, not the m_ ones, so a value not
            // copied here would not reach the panels or the fee check. The copying has to come
            // before the vector is moved into the list.
            s.FlagsGainedOnWin = s.m_flagsGainedOnWin;
            s.FlagsLostOnLoss = s.m_flagsLostOnLoss;
            s.Wager = s.m_wager;
            s.MaxFlags = s.m_maxFlags;
            s.WinRep = s.m_winRep;
            s.FlagRequirement = s.m_flagRequirement;
        }
        return std::make_shared<SeriesList>(std::move(series), SeriesTrackLookup{}, std::move(log));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

// Null when the game has no series list or has another implementation of the interface, so callers
// must test it. The pointer is not const because Select stores the player's choice in the list.
SeriesList* GameSeriesList() { return dynamic_cast<SeriesList*>(Game::SeriesList()); }

// --- a series panel -----------------------------------------------------------------------------

UISeriesItem::UISeriesItem(const UISeriesItem& other)
    : QZScrollRectItem(other),
      m_screen(other.m_screen),
      m_seriesRoot(other.m_seriesRoot),
      m_announcedRoot(other.m_announcedRoot),
      m_button(other.m_button),
      m_animator(other.m_animator),
      m_anim(other.m_anim),
      m_seriesNumber(other.m_seriesNumber),
      m_entryFee(other.m_entryFee),
      m_prizeLabel(other.m_prizeLabel),
      m_winFlagsLabel(other.m_winFlagsLabel),
      m_loseFlagsLabel(other.m_loseFlagsLabel),
      m_maxFlags(other.m_maxFlags),
      m_flagRequirementLabel(other.m_flagRequirementLabel) {}

UISeriesItem::~UISeriesItem() = default;

// The copy constructor takes over the template's pointers as they are, so each pointer copied
// there is handed to the remap here. A new pointer field needs a line in both places. The shown
// values and the event subscription are not copied; a copy starts with its own.
void UISeriesItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_screen);
    remap(m_seriesRoot);
    remap(m_announcedRoot);
    remap(m_button);
    remap(m_animator);
    remap(m_anim);
    remap(m_seriesNumber);
    remap(m_entryFee);
    remap(m_prizeLabel);
    remap(m_winFlagsLabel);
    remap(m_loseFlagsLabel);
    remap(m_maxFlags);
    remap(m_flagRequirementLabel);
}

// The handler reads m_shown at the moment of the tap, not now, because SetIndex can give the panel
// another cell later. A panel without a cell (series below 0) or with an announced one ignores the
// tap.
void UISeriesItem::Awake() {
    if (m_button != nullptr) {
        m_button->onClick.AddListener([this] {
            if (m_screen != nullptr && m_shown.series >= 0 && !m_shown.announced) m_screen->Select(m_shown.series);
        });
    }
}

// The panel listens for as long as it is enabled; OnDisable drops the subscription. The payload
// must hold exactly an int32_t, which is what the screen's unlock hook routes: the pointer form of
// any_cast gives null for another type, and the event is then ignored.
void UISeriesItem::OnEnable() {
    m_unlockSubscription = std::make_unique<RouterSubscription>(
        EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
            if (const auto* series = std::any_cast<int32_t>(&payload)) OnSeriesUnlocked(*series);
        }),
        std::vector<EventValue>{QZEventCode::SeriesUnlocked});
}

void UISeriesItem::OnDisable() { m_unlockSubscription.reset(); }

// Records the text in `shown` even when the template has no such label. The label is set first
// because the move empties the string.
void UISeriesItem::SetText(QuarnText* label, std::string text, std::string& shown) {
    if (label != nullptr) label->SetText(text);
    shown = std::move(text);
}

// Shows the scroller's item at this index. Returns false when the screen has no cell for it, and
// then the panel keeps what it showed before. For an ordinary cell the result is SetSeries's.
bool UISeriesItem::SetIndex(int index) {
    SetIndexValue(index);
    const SeriesCell* cell = m_screen != nullptr ? m_screen->CellAt(index) : nullptr;
    if (cell == nullptr) return false;
    // Starts from defaults so that nothing of the previous cell, such as its unlock count or
    // texts, stays behind in the record.
    m_shown = SeriesPanelShown{};
    m_shown.series = cell->index;
    m_shown.announced = cell->announced;
    // Named by its cell, so each panel has a path of its own (taps, captures).
    GetGameObject().SetName((cell->announced ? "AnnouncedSeriesItem" : "SeriesItem") + std::to_string(cell->index));
    if (m_seriesRoot != nullptr) m_seriesRoot->SetActive(!cell->announced);
    if (m_announcedRoot != nullptr) m_announcedRoot->SetActive(cell->announced);
    if (cell->announced) {
        if (m_button != nullptr) m_button->SetInteractable(false);
        return true;
    }
    return SetSeries(cell->index);
}

// Fills the panel from the series list, the save and the session. `index` is a full-list index.
// Without a list, a series at that index or a save it changes nothing and returns false; without a
// session it goes on with flag counts of 0.
bool UISeriesItem::SetSeries(int32_t index) {
    const SeriesList* list = GameSeriesList();
    const Save* save = SeriesSelectSave();
    const Series* series = list != nullptr ? SeriesSelectSeriesAt(*list, index) : nullptr;
    if (series == nullptr || save == nullptr) return false;
    SetText(m_entryFee, store::FormatN0(series->Wager), m_shown.entryFee);
    SetText(m_prizeLabel, store::FormatN0(series->Prize()), m_shown.prize);
    SetText(m_winFlagsLabel, "+" + std::to_string(series->FlagsGainedOnWin), m_shown.winFlags);
    SetText(m_loseFlagsLabel, store::FormatN0(series->FlagsLostOnLoss), m_shown.loseFlags);
    SetText(m_seriesNumber, series->m_seriesNumber, m_shown.number);
    const SessionState* session = Game::BackendSessionState();
    int32_t flags = 0;
    int32_t totalFlags = 0;
    if (session != nullptr) {
        flags = session->GetSeriesFlags(index);
        // The sum runs over the full list, so flags won in a series that is not listed count
        // towards the requirement too.
        for (int32_t i = 0; i < static_cast<int32_t>(list->AllSeries().size()); ++i) totalFlags += session->GetSeriesFlags(i);
    }
    // This label shows the progress within one series: 12 flags of 50 give "<b>12</b>/50", with
    // the first number in bold.
    SetText(m_maxFlags, "<b>" + std::to_string(flags) + "</b>/" + std::to_string(series->MaxFlags), m_shown.flagProgress);
    // Shows the flags still missing, counted over all series: a requirement of 100 with 60 flags
    // in total gives 40.
    SetText(m_flagRequirementLabel, store::FormatN0(series->FlagRequirement - totalFlags), m_shown.flagRequirement);
    // The new series stays locked until its unlock plays.
    const int32_t highest = SeriesPanelHighest(SeriesSelectNewSeries(), save->GetCurrentSeries());
    // With a highest series of 4, panels 0 to 4 can be tapped and panel 5 cannot.
    m_shown.interactable = highest >= index;
    if (m_button != nullptr) m_button->SetInteractable(m_shown.interactable);
    // Clears an unlock trigger still set from earlier use of the panel, so that a locked series
    // does not start out with its unlock pending.
    if (!m_shown.interactable && m_anim != nullptr) m_anim->ResetTrigger(kSeriesSelectUnlock);
    return true;
}

// The event reaches each enabled panel, so the panel showing that series has to pick itself out.
// Announced cells are ruled out first because they store an index in the same field. The button is
// opened directly here, without working the lock out from the save again.
void UISeriesItem::OnSeriesUnlocked(int32_t series) {
    if (m_shown.announced || series != m_shown.series) return;
    if (m_anim != nullptr) m_anim->SetTrigger(kSeriesSelectUnlock);
    ++m_shown.unlockTriggers;
    m_shown.interactable = true;
    if (m_button != nullptr) m_button->SetInteractable(true);
}

// --- the screen ---------------------------------------------------------------------------------

UISeriesSelectScreen::UISeriesSelectScreen()
    : m_unlock(SeriesUnlockSequence::Hooks{}) {}

// Copies the template's wiring but not the running state. The unlock sequence starts with empty
// hooks, since hooks taken from the other screen would act on that screen; Awake installs the
// copy's own. m_alive is left out as well, so the copy does not share the flag the other screen's
// destructor clears.
UISeriesSelectScreen::UISeriesSelectScreen(const UISeriesSelectScreen& other)
    : QuarnScreenBase(other),
      m_scrollRect(other.m_scrollRect),
      m_parallaxAnimator(other.m_parallaxAnimator),
      m_parallaxObject(other.m_parallaxObject),
      m_backButton(other.m_backButton),
      m_homeButton(other.m_homeButton),
      m_unlock(SeriesUnlockSequence::Hooks{}) {}

// The callback given to the crate slots notice can outlive the screen. It holds its own shared
// pointer to this flag, so it can still read the flag after the screen is gone and learn that
// `this` must not be used.
UISeriesSelectScreen::~UISeriesSelectScreen() { *m_alive = false; }

void UISeriesSelectScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_scrollRect);
    remap(m_parallaxAnimator);
    remap(m_parallaxObject);
    remap(m_backButton);
    remap(m_homeButton);
}

void UISeriesSelectScreen::Awake() {
    QuarnScreenBase::Awake();
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
    if (m_homeButton != nullptr) m_homeButton->onClick.AddListener([this] { GoHome(); });
    // Replaces the hookless sequence from the constructor. The three hooks scroll to the new
    // series' item, announce the unlock, and mark it as seen in the save. Each notes its call in
    // m_shown, even when the scroller, the animator or the save it works on is missing.
    m_unlock = SeriesUnlockSequence(SeriesUnlockSequence::Hooks{
        [this](int32_t item) {
            m_shown.scrolledToItems.push_back(item);
            if (m_scrollRect != nullptr) m_scrollRect->AnimateToIndex(item);
        },
        [this](int32_t series) {
            m_shown.unlocksRouted.push_back(series);
            // Here the scroller's item index no longer matters: the panels compare the routed
            // number with their series, so it has to be the full-list index.
            EventRouter::Global().RouteEvent(QZEventCode::SeriesUnlocked, EventParameter(series));
            if (m_parallaxAnimator != nullptr) m_parallaxAnimator->SetTrigger("SeriesUnlocked");
        },
        [this] {
            ++m_shown.seenMarked;
            // The save is looked up when the hook runs instead of being captured in Awake, so the
            // mark goes to the save current at that time.
            if (Save* save = SeriesSelectSave()) save->SetSeenNewSeries();
        }});
}

// `item` is a position in the scroller, not a series index. The pointer refers into m_cells, which
// the next OnWillTransitionIn rebuilds, so it should not be kept.
const SeriesCell* UISeriesSelectScreen::CellAt(int32_t item) const {
    const auto& cells = m_cells.Cells();
    return item >= 0 && static_cast<size_t>(item) < cells.size() ? &cells[static_cast<size_t>(item)] : nullptr;
}

// Gathers the panels anew from the scroller's content on each call, skipping inactive children.
// The item template sits under the canvas, outside the content, and so is not among them. The
// result is meant for immediate use, not for keeping across a new spawn.
std::vector<UISeriesItem*> UISeriesSelectScreen::Panels() const {
    std::vector<UISeriesItem*> panels;
    if (m_scrollRect == nullptr) return panels;
    kiln::ScrollRect* scroll = m_scrollRect->KilnScrollRect();
    kiln::RectTransform* content = scroll != nullptr ? scroll->GetContent() : nullptr;
    if (content == nullptr) return panels;
    kiln::GameObject& parent = content->GetGameObject();
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        kiln::GameObject& child = parent.GetChild(i);
        if (!child.IsActiveSelf()) continue;
        if (auto* panel = child.GetComponent<UISeriesItem>()) panels.push_back(panel);
    }
    return panels;
}

// The animator is looked up on the screen's own object, which is where the template puts it; the
// mode is recorded even if there is none.
void UISeriesSelectScreen::SetGameMode(bool value) {
    m_shown.gameMode = value;
    if (QuarnAnimatedUI* animator = GetGameObject().GetComponent<QuarnAnimatedUI>()) animator->SetBool("GameMode", value);
}

void UISeriesSelectScreen::TriggerPanels(const char* trigger) {
    for (UISeriesItem* panel : Panels()) {
        if (panel->m_animator == nullptr) continue;
        // Both transition triggers are cleared before one is set, so a panel does not end up with
        // "in" and "out" set together when the screen is left soon after opening. The unlock
        // trigger is left alone.
        panel->m_animator->ResetTrigger(kSeriesSelectTransitionIn);
        panel->m_animator->ResetTrigger(kSeriesSelectTransitionOut);
        panel->m_animator->SetTrigger(trigger);
    }
}

// The order matters: the cells come first, because a panel's SetIndex looks its cell up through
// CellAt; then the items are spawned; then the triggers are set, because they go to the panels
// found in the content.
void UISeriesSelectScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* previous = screens != nullptr ? screens->PreviousScreen() : nullptr;
    // True only when the player arrives from the game mode screen; from the home screen, or with
    // no previous screen, it is false.
    SetGameMode(previous != nullptr && previous->ScreenName() == ScreenNames::GameModeScreen);
    std::vector<bool> listed;
    if (const SeriesList* list = GameSeriesList()) {
        // Unlisted series get an entry too, as false, so that positions stay equal to full-list
        // indexes: with {true, false, true} the third series is still number 2.
        for (const Series& series : list->AllSeries()) listed.push_back(series.m_showInList);
    }
    // The announced series' panel is not composed in the program: no announced cells.
    m_cells = SeriesCells::Build(listed, {}, false, false);
    m_shown.cells = m_cells.Cells();
    if (m_scrollRect != nullptr) m_scrollRect->SpawnItems(static_cast<int>(m_cells.Cells().size()));
    TriggerPanels(kSeriesSelectTransitionIn);
    // The snap waits one frame, so the spawned items have been laid out; a series left out of
    // the list maps to the item of the next listed one.
    m_snapTarget = SeriesSnapTarget(SeriesSelectNewSeries(), SeriesSelectHighestReached());
    m_shown.snappedItem.reset();
    // Counted down in Update: the first call takes 1 to 0, the second finds 0, snaps and leaves
    // -1, which means no snap is pending.
    m_snapFramesLeft = 1;
    // Drops a request left from an earlier showing that closed before its snap.
    m_unlockAfterSnap = false;
    if (m_parallaxObject != nullptr) m_parallaxObject->SetActive(true);
}

void UISeriesSelectScreen::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    const int32_t newSeries = SeriesSelectNewSeries();
    // A sequence that is still running is not started a second time.
    if (newSeries <= 0 || m_unlock.Running()) return;
    // The unlock's scroll starts from the showing's snap, which waits a frame.
    if (m_snapFramesLeft >= 0) {
        // Update starts the unlock right after the snap. Started now, its scroll would be
        // overridden by the snap.
        m_unlockAfterSnap = true;
        return;
    }
    StartUnlock(newSeries);
}

// Translates the series into its scroller item. A series without an item starts nothing, so none
// of the hooks run for it, the one that marks it as seen included.
void UISeriesSelectScreen::StartUnlock(int32_t newSeries) {
    const std::optional<int32_t> item = m_cells.ItemOfSeries(newSeries);
    if (item) m_unlock.Start(newSeries, *item);
}

void UISeriesSelectScreen::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    TriggerPanels(kSeriesSelectTransitionOut);
}

void UISeriesSelectScreen::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    // Hidden only once the transition is over, so the parallax stays visible while the screen is
    // leaving.
    if (m_parallaxObject != nullptr) m_parallaxObject->SetActive(false);
}

void UISeriesSelectScreen::Update() {
    // The test comes before the decrement and is skipped below 0, so the counter rests at -1 and
    // does not keep falling.
    if (m_snapFramesLeft >= 0 && m_snapFramesLeft-- == 0) {
        const std::optional<int32_t> item = m_cells.ItemOfSeries(m_snapTarget);
        if (item && m_scrollRect != nullptr) m_scrollRect->SnapToIndex(*item, ScrollSnapAlignment::SnapToTop);
        m_shown.snappedItem = item;
        if (m_unlockAfterSnap) {
            m_unlockAfterSnap = false;
            // Asked again instead of remembered from OnHasTransitionedIn, so the unlock follows
            // the save as it is now.
            const int32_t newSeries = SeriesSelectNewSeries();
            if (newSeries > 0 && !m_unlock.Running()) StartUnlock(newSeries);
        }
    }
    const kiln::Time& time = GetEngine().GetTime();
    // Comes after the snap block, so an unlock started above is already advanced in this same
    // frame. The sequence receives both clocks: the unscaled delta keeps running when game time is
    // slowed or stopped, the scaled one does not.
    m_unlock.Update(time.GetUnscaledDeltaTime(), time.GetDeltaTime());
}

void UISeriesSelectScreen::LateUpdate() { m_unlock.EndOfFrame(); }

void UISeriesSelectScreen::OnBackButton() {
    // Set before the base class handles the button, and regardless of the screen the player came
    // from.
    SetGameMode(true);
    QuarnScreenBase::OnBackButton();
}

void UISeriesSelectScreen::GoHome() {
    SetGameMode(false);
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
}

// A tap passes three gates in order: matchmaking must be ready, the crate slots are checked, then
// CheckFee compares the coins. The series is selected after the first gate, so the choice stands
// even if the player stops at the crate notice or lacks the coins.
void UISeriesSelectScreen::Select(int32_t series) {
    auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    // A missing matchmaking manager is handled like one that is not ready: the tap is counted and
    // logged, and nothing is selected.
    if (matchmaking == nullptr || !matchmaking->CanStartMatchmaking()) {
        ++m_shown.tooQuick;
        QZLogUtil::LogWarning(k_logSectionName, "Tried to re-enter matchmaking too quickly...");
        return;
    }
    SeriesList* list = GameSeriesList();
    if (list == nullptr) return;
    list->SelectSeries(series);
    m_shown.lastSelectedSeries = series;
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    Game* game = Game::Instance();
    // The notice is shown only when the slots are known to be full and there is something to show
    // it with; if the crate manager, the game or its notices are missing, the tap goes straight on
    // to the fee.
    if (crates != nullptr && crates->SlotsFree() == 0 && game != nullptr && game->Notices() != nullptr) {
        ++m_shown.crateSlotsFullNotices;
        // `alive` is captured by value and tested before `this` is touched, since the screen may
        // be gone by the time the notice calls back.
        game->Notices()->ShowCrateSlotsFullPopup([this, alive = m_alive, series] {
            if (*alive) CheckFee(series);
        });
        return;
    }
    CheckFee(series);
}

// Takes the index and looks the series and the coins up itself, because after the crate notice it
// runs later than the tap and should use the values of that moment.
void UISeriesSelectScreen::CheckFee(int32_t index) {
    const SeriesList* list = GameSeriesList();
    const Series* series = list != nullptr ? SeriesSelectSeriesAt(*list, index) : nullptr;
    if (series == nullptr) return;
    const SessionState* session = Game::BackendSessionState();
    const int64_t coins = session != nullptr ? session->SoftCurrency : 0;
    // Having exactly the fee is enough: with a wager of 500, 499 coins open the mini store and 500
    // go on. Without a session the balance counts as 0, so any fee above 0 leads to the store.
    if (coins < series->Wager) {
        // The mini store offers the missing coins; the screen stays.
        ++m_shown.miniStores;
        QuarnScreenManager::OpenPopup(PopupNames::MiniStorePopupCoins);
        return;
    }
    UIFeedback::Haptic(HapticFeedbackType::ImpactLight);
    SetGameMode(false);
    ++m_shown.matchmakings;
    QuarnScreenManager::GoToScreen(ScreenNames::MatchmakingScreen);
    // The fee is taken by the match; no matchmaking screen is composed to start the search on
    // showing, so it starts here.
    if (auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking())) {
        matchmaking->FindMatch(QZSimulation::MatchmakeType::Duel, [](bool) {});
    }
}

// --- the template -------------------------------------------------------------------------------

namespace {

// Declares the three triggers next to a single Idle state and adds no transitions, so setting a
// trigger here changes a parameter but not the state.
std::shared_ptr<kiln::AnimatorController> SeriesSelectPanelController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesItem");
    for (const char* name : {kSeriesSelectTransitionIn, kSeriesSelectTransitionOut, kSeriesSelectUnlock}) {
        controller->AddParameter(name, kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// Serves two objects, each with its own instance: the screen's root uses the GameMode bool, the
// parallax object the SeriesUnlocked trigger.
std::shared_ptr<kiln::AnimatorController> SeriesSelectScreenController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesSelectScreen");
    controller->AddParameter("GameMode", kiln::AnimatorControllerParameterType::Bool);
    controller->AddParameter("SeriesUnlocked", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// The layout group does not control its children's size, so these values decide the panel's size.
// With the spacing of 40, three panels take 3 * 400 + 2 * 40 = 1280 units of content width.
constexpr float kSeriesSelectPanelWidth = 400.0f;
constexpr float kSeriesSelectPanelHeight = 600.0f;

// The scroller's item: a series panel (texts, button, animators) and the announced look.
kiln::GameObject& BuildSeriesSelectItem(kiln::GameObject& parent, UISeriesSelectScreen& screen) {
    kiln::GameObject& item = parent.GetEngine().CreateGameObject("SeriesItem", &parent);
    kiln::EnsureRectTransform(item).SetSizeDelta({kSeriesSelectPanelWidth, kSeriesSelectPanelHeight});
    item.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectPanelController());
    auto& animator = item.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& seriesRoot = template_boxes::Panel(item, "Series", {0.0f, 0.0f, 1.0f, 1.0f}, SeriesSelectColours::Panel);
    kiln::GameObject& announced = template_boxes::Panel(item, "Announced", {0.0f, 0.0f, 1.0f, 1.0f}, SeriesSelectColours::Announced);
    announced.SetActive(false);
    auto& panel = item.AddComponent<UISeriesItem>();
    panel.m_screen = &screen;
    panel.m_seriesRoot = &seriesRoot;
    panel.m_announcedRoot = &announced;
    // Both pointers name the same component, so the transition and unlock triggers end up on one
    // animator.
    panel.m_animator = &animator;
    panel.m_anim = &animator;
    // The boxes are fractions of the panel as left, bottom, width and height: this one spans 0.85
    // to 0.95 of the height, or 510 to 570 of 600. The win and lose labels share a row, at 0.1 to
    // 0.45 and 0.55 to 0.9 of the width.
    panel.m_seriesNumber = &template_boxes::LiteralWhiteLabel(seriesRoot, "SeriesNumber", {0.1f, 0.85f, 0.8f, 0.1f});
    panel.m_prizeLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "Prize", {0.1f, 0.7f, 0.8f, 0.1f});
    panel.m_entryFee = &template_boxes::LiteralWhiteLabel(seriesRoot, "EntryFee", {0.1f, 0.58f, 0.8f, 0.1f});
    panel.m_winFlagsLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "WinFlags", {0.1f, 0.46f, 0.35f, 0.1f});
    panel.m_loseFlagsLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "LoseFlags", {0.55f, 0.46f, 0.35f, 0.1f});
    panel.m_maxFlags = &template_boxes::LiteralWhiteLabel(seriesRoot, "FlagProgress", {0.1f, 0.34f, 0.8f, 0.1f});
    panel.m_flagRequirementLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "FlagRequirement", {0.1f, 0.22f, 0.8f, 0.1f});
    // Placed under the series root, so the button disappears with the rest when the panel shows an
    // announced series.
    panel.m_button = &template_boxes::ButtonPanel(seriesRoot, "Button", {0.1f, 0.04f, 0.8f, 0.14f}, SeriesSelectColours::Button);
    return item;
}

void BuildSeriesSelectScreen(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectScreenController());
    // Must sit on the same object as the screen component, because SetGameMode looks for it there.
    root.AddComponent<QuarnAnimatedUI>();
    kiln::Engine& engine = root.GetEngine();
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, SeriesSelectColours::Backdrop);
    auto& screen = root.AddComponent<UISeriesSelectScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::SeriesScreen);

    kiln::GameObject& parallax = template_boxes::Box(canvas, "Parallax", {0.0f, 0.0f, 1.0f, 1.0f});
    parallax.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectScreenController());
    screen.m_parallaxAnimator = &parallax.AddComponent<QuarnAnimatedUI>();
    screen.m_parallaxObject = &parallax;

    // A horizontal scroller: the viewport, its content laid out left to right, and the item.
    kiln::GameObject& viewport = template_boxes::Panel(canvas, "Scroller", {0.0f, 0.15f, 1.0f, 0.7f}, SeriesSelectColours::Backdrop);
    kiln::GameObject& content = engine.CreateGameObject("Content", &viewport);
    kiln::RectTransform& contentRect = kiln::EnsureRectTransform(content);
    contentRect.SetLayout({0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    auto& layout = content.AddComponent<kiln::HorizontalLayoutGroup>();
    content.AddComponent<kiln::ContentSizeFitter>().SetHorizontalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    layout.SetSpacing(40);
    kiln::GameObject& itemTemplate = BuildSeriesSelectItem(canvas, screen);
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(&contentRect);
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    kiln::GameObject& scrollerObject = engine.CreateGameObject("SeriesScroller", &viewport);
    // Kept inactive while its fields are filled in, so that the scroller is activated only once
    // its scroll rect, layout group and item template are in place.
    scrollerObject.SetActive(false);
    auto& scroller = scrollerObject.AddComponent<QZScrollRect>();
    scroller.m_scrollRect = &scroll;
    scroller.m_layoutGroup = &layout;
    scroller.m_templateItem = &itemTemplate;
    scroller.m_alignment = ScrollRectAlignment::Horizontal;
    scrollerObject.SetActive(true);
    screen.m_scrollRect = &scroller;

    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.9f, 0.14f, 0.07f}, SeriesSelectColours::Button);
    screen.m_homeButton = &template_boxes::ButtonPanel(canvas, "HomeButton", {0.84f, 0.9f, 0.14f, 0.07f}, SeriesSelectColours::Button);
}

}  // namespace

// The name given here has to match the one the builder sets on the screen.
void UseSeriesSelectScreen() { HeadlessClientScene::UseScreenTemplate(ScreenNames::SeriesScreen, BuildSeriesSelectScreen); }

}  // namespace pitlune
