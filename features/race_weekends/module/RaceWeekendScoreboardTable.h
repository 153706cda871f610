#pragma once
// One player's race weekend scores as the player profile popup shows them (`UIGPScoreboardTable`):
// a tab per scoring round (qualifying, opening, all-out) with every race's points in rows of up to
// six cells, the most recent race lit, and the round's total; and the tie-break tab ("laps") with
// the values that decide ties (`TieBreakRulesTab`), the earlier rounds' rules only from the
// opening round on. A scoring tab without a score record shows the empty record.
//
//     table.SetData({scores, entry, event});
//     table.RefreshTabsAnimatorsStates();
//     table.SwitchToRoundTab(ERaceWeekendRoundType::OpeningRound);

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/ui/RaceWeekendBoardRows.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;

struct TieBreakRule {
    kiln::GameObject* m_root = nullptr;
    QuarnText* m_currentValueText = nullptr;
};

struct TieBreakRulesTab {
    static constexpr const char* k_defaultTimeFormat = "mm\\.ss\\.fff";
    kiln::GameObject* m_root = nullptr;
    TieBreakRule m_allRoundsScore, m_currentRoundRaces, m_allRoundsRaces, m_currentRoundFastestLap, m_previousRoundFastestLap;

    // The tab follows `visible`; the all-rounds rules and the previous round's lap only from the
    // opening round on.
    void SetVisibility(bool visible, ERaceWeekendState state) const;
    void RefreshTieBreakRulesUI(const RaceWeekendLeaderboardEntry& entry, ERaceWeekendState state) const;
};

class UIGPScoreboardTable : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIGPScoreboardTable";
    using Tab = GPScoreTab;
    enum class UIType : int32_t { GpScores = 0, Laps = 1 };

    struct Data {
        // One record per scoring round in tab order; none: no scores at all.
        std::optional<std::vector<RaceWeekendHistoricalScoreData>> GpScores;
        std::optional<RaceWeekendLeaderboardEntry> LeaderboardEntry;
        std::shared_ptr<const pitlune::RaceWeekendData> RaceWeekendData;
    };

    struct Cell {
        // A race without points (not run yet, or stored as no points) shows the symbol.
        static constexpr int64_t k_noPointsValue = -1;
        static constexpr const char* k_noPointsSymbol = k_NoPointsSymbol;
        kiln::GameObject* m_root = nullptr;
        QuarnText* m_pointsLabel = nullptr;
        QuarnText* m_pointIndexLabel = nullptr;
        QuarnAnimatedUI* m_animatedUi = nullptr;  // bool "On": the most recent race
    };
    struct Row {
        static constexpr int32_t k_numOfLabels = k_ScoreGridCellsPerRow;
        kiln::GameObject* m_root = nullptr;
        std::vector<Cell> m_cells;
    };

    UIGPScoreboardTable() = default;
    UIGPScoreboardTable(const UIGPScoreboardTable& other) = default;

    TieBreakRulesTab m_tieBreakRulesTab;
    kiln::GameObject* m_totalScoreLabelRoot = nullptr;
    QuarnText* m_totalScoreLabel = nullptr;
    std::string m_totalScoreLocKey = "GP_RACE_POINTS";  // designer's key, one parameter
    // The tabs' animators: "Disabled" and "Normal" triggers on the scoring tabs, "On" bool on all.
    QuarnAnimatedUI* m_lapsTabButtonAnimator = nullptr;
    QuarnAnimatedUI* m_qualifyingTabButtonAnimator = nullptr;
    QuarnAnimatedUI* m_openingTabButtonAnimator = nullptr;
    QuarnAnimatedUI* m_allOutTabButtonAnimator = nullptr;
    // The tab buttons, by Tab.
    std::array<kiln::Button*, 4> m_tabButtons{};
    std::vector<Row> m_rows;

    void Awake() override;
    // The tab buttons take their taps.
    void Start() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void SetData(Data data) { m_data = std::move(data); }
    const Data& GetData() const { return m_data; }
    // The three scoring tabs' triggers: "Normal" for a tab with a score record, else "Disabled".
    void RefreshTabsAnimatorsStates();
    void SwitchToRoundTab(ERaceWeekendRoundType roundType);
    // The tab buttons: an index that names no tab is logged; a scoring tab without a record is
    // ignored.
    void SwitchToTab(int32_t tabIndex);

    Tab CurrentTab() const { return m_currentTab; }
    // The animator of a tab's button (none when unset).
    QuarnAnimatedUI* TabButtonAnimator(Tab tab) const;
    // Collects the three scoring tabs' animators by tab; the widget does so when it wakes, the
    // template part once its animators are in place.
    void CollectGpScoresTabButtonsAnimators();
    const std::map<Tab, QuarnAnimatedUI*>& GpScoresTabButtonsAnimators() const { return m_gpScoresTabButtonsAnimators; }

private:
    void ShowTab(Tab tab);
    void SwitchUIType(UIType type);
    // The round's races in rows of up to six cells, the most recent race lit, and its total.
    void PopulateScoresTable(Tab tab, const RaceWeekendHistoricalScoreData& score, const pitlune::RaceWeekendData* event);

    Data m_data;
    Tab m_currentTab = Tab::Qualifying;
    std::map<Tab, QuarnAnimatedUI*> m_gpScoresTabButtonsAnimators;
    // What a scoring tab without a record shows: a total of 0 and every race without points.
    RaceWeekendHistoricalScoreData m_emptyScore = RaceWeekendHistoricalScoreData::MakeEmptyScoreData();
};

// The table's template part under the parent at the anchors (left, bottom, width, height): four
// tab buttons, three rows of six cells, the total and the tie-break rules.
UIGPScoreboardTable& BuildGPScoreboardTable(kiln::GameObject& parent, kiln::Rect anchors);

}  // namespace pitlune
