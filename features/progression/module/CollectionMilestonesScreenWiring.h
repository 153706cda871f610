#pragma once
// The collection milestones screen in the program: a screen component the screen manager opens
// for CollectionMilestonesScreen, with CollectionMilestonesScreenPayload or, without one, the live
// collection milestones manager's data. Each showing builds the screen's logic (rows, viewed
// analytics, the first visit's narrator popup with the save's flag, the first positioning),
// tells it of its rows' first update in the next frame, and drops it when the screen leaves.
// While shown it hears the manager's player data, points and award events, and each row's
// reward cell claims its milestone behind the loading popup. Each row is drawn as a button of the
// "Rows" box; "HelpButton" opens the points table. Main thread only.

#include "app/compose/ShownScreenLogic.h"
#include "features/progression/collection_milestones/CollectionMilestoneRewardCell.h"
#include "features/progression/collection_milestones/CollectionMilestonesScreen.h"
#include "features/progression/collection_milestones/CollectionPointsBars.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"
#include "engine/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::client {

class CollectionMilestonesScreenPayload final : public QuarnScreenData {
public:
    explicit CollectionMilestonesScreenPayload(CollectionMilestonesScreenData data) : Data(std::move(data)) {}
    CollectionMilestonesScreenData Data;
};

// The reward-claimed popup's payload: the one reward a claim awarded.
class CollectionMilestoneRewardClaimedPopupData final : public QuarnPopupData {
public:
    explicit CollectionMilestoneRewardClaimedPopupData(RewardData reward) : Reward(std::move(reward)) {}
    RewardData Reward;
};

// The track's colours, read back from captures: the number line's discs (milestone reached or
// not), its arms out to the cells, its tracks (empty, and filled by the points towards the next
// milestone), and the narrator's tag marks in the cells.
struct CollectionMilestonesScreenColours {
    static constexpr kiln::Color DiscFull{0.95f, 0.72f, 0.20f, 1.0f};
    static constexpr kiln::Color DiscEmpty{0.34f, 0.34f, 0.40f, 1.0f};
    static constexpr kiln::Color ArmReached{0.85f, 0.65f, 0.22f, 1.0f};
    static constexpr kiln::Color ArmLocked{0.28f, 0.28f, 0.33f, 1.0f};
    static constexpr kiln::Color TrackEmpty{0.12f, 0.12f, 0.16f, 1.0f};
    static constexpr kiln::Color TrackFill{0.98f, 0.84f, 0.30f, 1.0f};
    static constexpr kiln::Color TagMark{1.0f, 1.0f, 1.0f, 1.0f};
    // A cell's colour by its state.
    static constexpr kiln::Color CellLocked{0.22f, 0.22f, 0.26f, 1.0f};
    static constexpr kiln::Color CellClaimable{0.18f, 0.58f, 0.28f, 1.0f};
    static constexpr kiln::Color CellClaimed{0.16f, 0.30f, 0.44f, 1.0f};
};

class UIGameCollectionMilestonesScreen final : public QuarnScreenBase {
public:
    // The rows drawn from the top ("Rows/Row<index>": the number line and the reward cell
    // "Milestone<index>" on the row's side, whose tap claims when it is claimable); the season's
    // track is shorter than this.
    static constexpr size_t k_shownRows = 8;
    UIGameCollectionMilestonesScreen() = default;
    UIGameCollectionMilestonesScreen(const UIGameCollectionMilestonesScreen& other) : QuarnScreenBase(other) {}

    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    CollectionMilestonesScreen* Screen() { return m_logic.Get(); }
    // The reward cells of the rows, in the rows' order (rebuilt with the rows).
    std::vector<CollectionMilestoneRewardCell>& Cells() { return m_cells; }
    // The header's points bar ("PointsBar": its fill and progress text): each showing starts it
    // from the segment and value the player last saw and fills it to the live points, saving what
    // it showed; none while the screen is not shown or the feature is off.
    const AnimatedCollectionPointsBar* PointsBar() const { return m_pointsBar.get(); }
    std::string PointsBarText() const;
    static UIGameCollectionMilestonesScreen* Shown() { return Logic::Shown(); }

private:
    using Logic = ShownScreenLogic<CollectionMilestonesScreen, UIGameCollectionMilestonesScreen>;
    void Drop();
    void BuildCells(const std::vector<int32_t>& milestoneIndices);
    void HearManagerEvents();
    void StartPointsBar();
    std::unique_ptr<AnimatedCollectionPointsBar> m_pointsBar;
    std::shared_ptr<CollectionMilestonesScreenPayload> m_pending;
    std::shared_ptr<CollectionMilestonesData> m_data;
    std::vector<CollectionMilestoneRewardCell> m_cells;
    RouterSubscription m_dataEvents, m_awardEvents, m_claimEvents;
    Logic m_logic;
    bool m_rowsChanged = false;
};

// The screen's template; a second call does nothing.
void UseCollectionMilestonesScreen();

}  // namespace pitlune::client
