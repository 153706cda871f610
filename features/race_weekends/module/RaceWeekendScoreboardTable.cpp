// The profile's race weekend scoreboard table and its template part.

#include "features/race_weekends/module/RaceWeekendScoreboardTable.h"

#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <utility>

namespace pitlune {

namespace {

// The tab and cell animators are both switched by this string, so it must equal the Bool parameter
// name that ScoreboardTableController adds.
constexpr const char* kScoreboardTableOn = "On";
constexpr int32_t kScoreboardTableScoringTabs = 3;

// Accepts a null object, so a table with an unset part still draws the parts it has.
void ScoreboardTableShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

void ScoreboardTableSetRule(const TieBreakRule& rule, const std::string& value) {
    if (rule.m_currentValueText != nullptr) rule.m_currentValueText->SetText(value);
}

}  // namespace

// --- the tie-break rules ------------------------------------------------------------------------

void TieBreakRulesTab::SetVisibility(bool visible, ERaceWeekendState state) const {
    // The five rule rows are set even when the tab itself is being hidden, so they are already
    // right for the given state when it next appears.
    ScoreboardTableShow(m_root, visible);
    // This comparison depends on the enum listing its states in event order: PostQualifying3 still
    // hides the three rows below, and the first state after it shows them.
    const bool fromOpening = state > ERaceWeekendState::PostQualifying3;
    ScoreboardTableShow(m_allRoundsScore.m_root, fromOpening);
    ScoreboardTableShow(m_allRoundsRaces.m_root, fromOpening);
    ScoreboardTableShow(m_previousRoundFastestLap.m_root, fromOpening);
    ScoreboardTableShow(m_currentRoundRaces.m_root, true);
    ScoreboardTableShow(m_currentRoundFastestLap.m_root, true);
}

// TieBreakValuesOf turns the entry into ready strings for the given state, and all five labels are
// written, including those SetVisibility has hidden. The two methods can therefore run in either
// order.
void TieBreakRulesTab::RefreshTieBreakRulesUI(const RaceWeekendLeaderboardEntry& entry, ERaceWeekendState state) const {
    const TieBreakValues values = TieBreakValuesOf(entry, state);
    ScoreboardTableSetRule(m_allRoundsScore, values.allRoundsScore);
    ScoreboardTableSetRule(m_allRoundsRaces, values.allRoundsRaces);
    ScoreboardTableSetRule(m_currentRoundRaces, values.currentRoundRaces);
    ScoreboardTableSetRule(m_currentRoundFastestLap, values.currentRoundFastestLap);
    ScoreboardTableSetRule(m_previousRoundFastestLap, values.previousRoundFastestLap);
}

// --- the table ----------------------------------------------------------------------------------

void UIGPScoreboardTable::Awake() {
    kiln::Component::Awake();
    // The map copies the animator pointers as they stand at this moment. For a table being built
    // under an active parent they are still null here, which is why BuildGPScoreboardTable
    // collects them a second time.
    CollectGpScoresTabButtonsAnimators();
}

void UIGPScoreboardTable::Start() {
    kiln::Component::Start();
    // Bound here, once the references are in place: a table built under an active parent wakes
    // before its template part sets its buttons.
    for (int32_t t = 0; t < static_cast<int32_t>(m_tabButtons.size()); ++t) {
        // The lambda captures t by value, so button 2 goes on calling SwitchToTab(2) after the
        // loop has ended. Capturing it by reference would leave a dangling index.
        if (m_tabButtons[static_cast<size_t>(t)] != nullptr) m_tabButtons[static_cast<size_t>(t)]->onClick.AddListener([this, t] { SwitchToTab(t); });
    }
}

// Passes each object and component pointer the table holds through remap by reference, so that it
// can be rewritten in place. A pointer field added to the class needs a line here too, or it would
// be skipped.
void UIGPScoreboardTable::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_tieBreakRulesTab.m_root);
    for (TieBreakRule* rule : {&m_tieBreakRulesTab.m_allRoundsScore, &m_tieBreakRulesTab.m_currentRoundRaces, &m_tieBreakRulesTab.m_allRoundsRaces,
                               &m_tieBreakRulesTab.m_currentRoundFastestLap, &m_tieBreakRulesTab.m_previousRoundFastestLap}) {
        remap(rule->m_root);
        remap(rule->m_currentValueText);
    }
    remap(m_totalScoreLabelRoot);
    remap(m_totalScoreLabel);
    for (QuarnAnimatedUI** animator : {&m_lapsTabButtonAnimator, &m_qualifyingTabButtonAnimator, &m_openingTabButtonAnimator, &m_allOutTabButtonAnimator}) {
        remap(*animator);
    }
    // The map holds its own copies of three animator pointers, so remapping the fields above does
    // not reach them.
    for (auto& [tab, animator] : m_gpScoresTabButtonsAnimators) remap(animator);
    for (kiln::Button*& button : m_tabButtons) remap(button);
    for (Row& row : m_rows) {
        remap(row.m_root);
        for (Cell& cell : row.m_cells) {
            remap(cell.m_root);
            remap(cell.m_pointsLabel);
            remap(cell.m_pointIndexLabel);
            remap(cell.m_animatedUi);
        }
    }
}

QuarnAnimatedUI* UIGPScoreboardTable::TabButtonAnimator(Tab tab) const {
    switch (tab) {
        case Tab::Qualifying: return m_qualifyingTabButtonAnimator;
        case Tab::Opening: return m_openingTabButtonAnimator;
        case Tab::AllOut: return m_allOutTabButtonAnimator;
        case Tab::Laps: return m_lapsTabButtonAnimator;
    }
    // Reached only by a value outside the four enumerators; callers test for null in any case,
    // because an animator may also be unset.
    return nullptr;
}

void UIGPScoreboardTable::CollectGpScoresTabButtonsAnimators() {
    // Assigning the whole map replaces earlier contents, so collecting twice is harmless. Laps is
    // left out because its button has no score record to be enabled or disabled by.
    m_gpScoresTabButtonsAnimators = {{Tab::Qualifying, m_qualifyingTabButtonAnimator},
                                     {Tab::Opening, m_openingTabButtonAnimator},
                                     {Tab::AllOut, m_allOutTabButtonAnimator}};
}

void UIGPScoreboardTable::RefreshTabsAnimatorsStates() {
    for (const auto& [tab, animator] : m_gpScoresTabButtonsAnimators) {
        if (animator == nullptr) continue;
        // Both triggers are cleared first, so one left over from an earlier refresh cannot stay
        // set beside the new one.
        animator->ResetTrigger("Disabled");
        animator->ResetTrigger("Normal");
        // The tab's value doubles as its index into the records. With two records, Qualifying (0)
        // and Opening (1) get "Normal" and AllOut (2) gets "Disabled". With no record list at all,
        // neither trigger is set.
        if (m_data.GpScores) animator->SetTrigger(static_cast<size_t>(tab) < m_data.GpScores->size() ? "Normal" : "Disabled");
    }
}

// Goes straight to ShowTab without the selectable check that a tap passes, so a round without a
// record still opens, on the empty score.
void UIGPScoreboardTable::SwitchToRoundTab(ERaceWeekendRoundType roundType) { ShowTab(TabOfRound(roundType)); }

void UIGPScoreboardTable::SwitchToTab(int32_t tabIndex) {
    if (tabIndex < 0 || tabIndex > static_cast<int32_t>(Tab::Laps)) {
        QZLogUtil::LogError(k_logSectionName, "Unknown tab index: " + std::to_string(tabIndex));
        return;
    }
    if (GPScoreTabSelectable(tabIndex, m_data.GpScores ? m_data.GpScores->size() : 0)) ShowTab(static_cast<Tab>(tabIndex));
}

// Both entry points end here. The tab is stored first, then the button looks, then the content for
// one of two kinds: tie-break rules for Laps, a score grid for the other three.
void UIGPScoreboardTable::ShowTab(Tab tab) {
    m_currentTab = tab;
    for (Tab each : {Tab::Qualifying, Tab::Opening, Tab::AllOut, Tab::Laps}) {
        QuarnAnimatedUI* animator = TabButtonAnimator(each);
        const bool on = each == tab;
        // Writes the bool only when it differs, so showing the same tab again leaves the animators
        // alone.
        if (animator != nullptr && animator->GetBool(kScoreboardTableOn) != on) animator->SetBool(kScoreboardTableOn, on);
    }
    if (tab == Tab::Laps) {
        SwitchUIType(UIType::Laps);
        const ERaceWeekendState state = m_data.RaceWeekendData != nullptr ? m_data.RaceWeekendData->GetState(Game::ServerTime()) : ERaceWeekendState::NoneRunning;
        if (m_data.LeaderboardEntry) m_tieBreakRulesTab.RefreshTieBreakRulesUI(*m_data.LeaderboardEntry, state);
        return;
    }
    SwitchUIType(UIType::GpScores);
    const auto index = static_cast<size_t>(tab);
    // Both arms name stored objects, so the reference binds to a record or to m_emptyScore without
    // a copy. The index test has to come before the element access, since a round may have no
    // record yet.
    const RaceWeekendHistoricalScoreData& score = m_data.GpScores && index < m_data.GpScores->size() ? (*m_data.GpScores)[index] : m_emptyScore;
    PopulateScoresTable(tab, score, m_data.RaceWeekendData.get());
}

void UIGPScoreboardTable::SwitchUIType(UIType type) {
    const bool laps = type == UIType::Laps;
    const ERaceWeekendState state = m_data.RaceWeekendData != nullptr ? m_data.RaceWeekendData->GetState(Game::ServerTime()) : ERaceWeekendState::NoneRunning;
    m_tieBreakRulesTab.SetVisibility(laps, state);
    ScoreboardTableShow(m_totalScoreLabelRoot, !laps);
    // For the score view this turns every row on, and PopulateScoresTable then hides the ones its
    // layout does not use. Swapping the two calls in ShowTab would bring unused rows back.
    for (const Row& row : m_rows) ScoreboardTableShow(row.m_root, !laps);
}

void UIGPScoreboardTable::PopulateScoresTable(Tab tab, const RaceWeekendHistoricalScoreData& score, const pitlune::RaceWeekendData* event) {
    // The qualifying tab takes its race count from the first qualifying round, whichever
    // qualifying round is running.
    ERaceWeekendRoundType roundType = ERaceWeekendRoundType::QualifyingRound1;
    if (tab == Tab::Opening) roundType = ERaceWeekendRoundType::OpeningRound;
    if (tab == Tab::AllOut) roundType = ERaceWeekendRoundType::AllOutRound;
    const RaceWeekendRound* round = event != nullptr ? event->GetRound(roundType) : nullptr;
    // Without an event or round the grid falls back to one row's worth of cells.
    const int32_t races = round != nullptr ? round->NumberOfRaces : Row::k_numOfLabels;
    // The grid places the races (rows used, cells per row, the lit race); the points come from
    // the record, a race past its scores or stored without points showing the symbol.
    const ScoreGridLayout layout = LayoutScoreGrid(races, score.Scores);
    if (m_totalScoreLabel != nullptr) m_totalScoreLabel->SetText(Game::Localise(m_totalScoreLocKey, {std::to_string(score.RoundScore)}));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        // Rows beyond the layout are hidden. Layout rows beyond m_rows are not drawn, so the built
        // table of three rows with six cells holds at most 18 races.
        const bool shown = r < layout.rows.size();
        ScoreboardTableShow(row.m_root, shown);
        if (!shown) continue;
        for (size_t c = 0; c < row.m_cells.size(); ++c) {
            const Cell& cell = row.m_cells[c];
            // A layout row may be shorter than the six built cells. If the second row holds two
            // races, cells 2 to 5 get no data and are hidden.
            const ScoreGridCell* data = c < layout.rows[r].size() ? &layout.rows[r][c] : nullptr;
            ScoreboardTableShow(cell.m_root, data != nullptr);
            if (data == nullptr) continue;
            // Race numbers start at 1 and the record at 0: race 7 reads Scores[6]. With four
            // stored scores, race 5 maps to index 4, which fails the size test and becomes -1,
            // shown as the symbol.
            const auto race = static_cast<size_t>(data->raceNumber - 1);
            const int64_t points = race < score.Scores.size() ? score.Scores[race] : Cell::k_noPointsValue;
            if (cell.m_pointsLabel != nullptr) cell.m_pointsLabel->SetText(points == Cell::k_noPointsValue ? Cell::k_noPointsSymbol : std::to_string(points));
            if (cell.m_pointIndexLabel != nullptr) cell.m_pointIndexLabel->SetText(std::to_string(data->raceNumber));
            if (cell.m_animatedUi != nullptr) cell.m_animatedUi->SetBool(kScoreboardTableOn, data->highlighted);
        }
    }
}

// --- the template part --------------------------------------------------------------------------

namespace {

constexpr kiln::Color kScoreboardTableTab{0.85f, 0.85f, 0.90f, 1.0f};
constexpr kiln::Color kScoreboardTableCell{0.25f, 0.30f, 0.40f, 1.0f};
constexpr int32_t kScoreboardTableRows = 3;

// Makes a fresh controller on each call. Its one idle state does no animation; the controller is
// there to hold the parameters that the table sets and reads back.
std::shared_ptr<kiln::AnimatorController> ScoreboardTableController(bool triggers) {
    auto controller = std::make_shared<kiln::AnimatorController>(triggers ? "GPScoreboardTab" : "GPScoreboardCell");
    if (triggers) {
        controller->AddParameter("Normal", kiln::AnimatorControllerParameterType::Trigger);
        controller->AddParameter("Disabled", kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddParameter(kScoreboardTableOn, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// The name serves twice, as the box's object name and as the localisation key of its label, so
// renaming a rule here also changes its text.
TieBreakRule BuildScoreboardTableRule(kiln::GameObject& parent, const char* name, float bottom) {
    TieBreakRule rule;
    rule.m_root = &template_boxes::Box(parent, name, {0.0f, bottom, 1.0f, 0.18f});
    template_boxes::WhiteLabel(*rule.m_root, "Label", {0.0f, 0.0f, 0.6f, 1.0f}).SetCustomKey(name);
    rule.m_currentValueText = &template_boxes::LiteralWhiteLabel(*rule.m_root, "Value", {0.62f, 0.0f, 0.38f, 1.0f});
    return rule;
}

}  // namespace

UIGPScoreboardTable& BuildGPScoreboardTable(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "GPScoreboardTable", anchors);
    // Under an active parent the component may wake right here, before any field below is set.
    auto& table = root.AddComponent<UIGPScoreboardTable>();
    // Names, animator fields and m_tabButtons are matched by position and must all follow the Tab
    // order, because Start passes the button's index to SwitchToTab.
    const char* tabNames[] = {"QualifyingTab", "OpeningTab", "AllOutTab", "LapsTab"};
    QuarnAnimatedUI** tabAnimators[] = {&table.m_qualifyingTabButtonAnimator, &table.m_openingTabButtonAnimator, &table.m_allOutTabButtonAnimator,
                                        &table.m_lapsTabButtonAnimator};
    for (size_t t = 0; t < table.m_tabButtons.size(); ++t) {
        // The four buttons start at 0.01, 0.26, 0.51 and 0.76, each 0.23 wide, so the last one
        // ends at 0.99.
        kiln::Button& button = template_boxes::ButtonPanel(root, tabNames[t], {0.01f + 0.25f * static_cast<float>(t), 0.86f, 0.23f, 0.12f}, kScoreboardTableTab);
        button.GetGameObject().AddComponent<kiln::Animator>().SetRuntimeAnimatorController(ScoreboardTableController(true));
        QuarnAnimatedUI& animator = button.GetGameObject().AddComponent<QuarnAnimatedUI>();
        *tabAnimators[t] = &animator;
        table.m_tabButtons[t] = &button;
    }
    // Has to follow the loop above: it copies the pointers that loop has just filled in.
    table.CollectGpScoresTabButtonsAnimators();
    kiln::GameObject& rows = template_boxes::Box(root, "Rows", {0.0f, 0.15f, 1.0f, 0.69f});
    for (int32_t r = 0; r < kScoreboardTableRows; ++r) {
        UIGPScoreboardTable::Row row;
        // Rows run from the top down, with bottoms at 0.67, 0.335 and 0.0, so row 0 holds the
        // first races.
        row.m_root = &template_boxes::Box(rows, "Row" + std::to_string(r), {0.0f, 0.67f - 0.335f * static_cast<float>(r), 1.0f, 0.32f});
        for (int32_t c = 0; c < UIGPScoreboardTable::Row::k_numOfLabels; ++c) {
            UIGPScoreboardTable::Cell cell;
            cell.m_root = &template_boxes::Panel(*row.m_root, "Cell" + std::to_string(c), {0.01f + 0.165f * static_cast<float>(c), 0.0f, 0.155f, 1.0f},
                                                 kScoreboardTableCell);
            cell.m_root->AddComponent<kiln::Animator>().SetRuntimeAnimatorController(ScoreboardTableController(false));
            cell.m_animatedUi = &cell.m_root->AddComponent<QuarnAnimatedUI>();
            cell.m_pointIndexLabel = &template_boxes::LiteralWhiteLabel(*cell.m_root, "RaceNumber", {0.0f, 0.6f, 1.0f, 0.4f});
            cell.m_pointsLabel = &template_boxes::LiteralWhiteLabel(*cell.m_root, "Points", {0.0f, 0.0f, 1.0f, 0.6f});
            row.m_cells.push_back(cell);
        }
        table.m_rows.push_back(std::move(row));
    }
    table.m_totalScoreLabelRoot = &template_boxes::Box(root, "TotalScore", {0.0f, 0.0f, 1.0f, 0.13f});
    table.m_totalScoreLabel = &template_boxes::LiteralWhiteLabel(*table.m_totalScoreLabelRoot, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    TieBreakRulesTab& tab = table.m_tieBreakRulesTab;
    // The rules cover the same area as the rows and the total, below the tab buttons. SwitchUIType
    // shows one set or the other, and the rules start hidden.
    tab.m_root = &template_boxes::Box(root, "TieBreakRules", {0.0f, 0.0f, 1.0f, 0.84f});
    tab.m_allRoundsScore = BuildScoreboardTableRule(*tab.m_root, "TIE_BREAK_ALL_ROUNDS_SCORE", 0.8f);
    tab.m_currentRoundRaces = BuildScoreboardTableRule(*tab.m_root, "TIE_BREAK_CURRENT_ROUND_RACES", 0.6f);
    tab.m_allRoundsRaces = BuildScoreboardTableRule(*tab.m_root, "TIE_BREAK_ALL_ROUNDS_RACES", 0.4f);
    tab.m_currentRoundFastestLap = BuildScoreboardTableRule(*tab.m_root, "TIE_BREAK_CURRENT_ROUND_FASTEST_LAP", 0.2f);
    tab.m_previousRoundFastestLap = BuildScoreboardTableRule(*tab.m_root, "TIE_BREAK_PREVIOUS_ROUND_FASTEST_LAP", 0.0f);
    tab.m_root->SetActive(false);
    return table;
}

}  // namespace pitlune
