#pragma once
// The collection points bars and the points table, without their widgets:
// - CollectionPointsBar: the plain bar of the live progress in the current milestone segment;
// - AnimatedCollectionPointsBar: starts where the player last looked (the save's last-seen total
//   picks the segment, its bar value the start) and fills segment by segment to the live total,
//   saving what it showed at each fill's end, so an interrupted fill replays from there;
// - CardUpgradeCollectionPointsBar: the card upgrade popup's sequence around an animated bar
//   (wait, "In", the particles' lifetime, the fill with its sounds, wait, "Out");
// - the help popup's table of points per card level and rarity.
// The bars refresh on Network_ReceivedCollectionPlayerData from the time they are first shown.
// Widgets are driven through callbacks; an empty callback is a widget the designer left out.
// Main thread only.

#include "features/progression/collection_milestones/CollectionMilestonesData.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class CollectionMilestonesManager;

// What the bars read and write: the milestone data (none until a sync set the season up), the
// save's info cache and the bookkeeping at a fill's end (last-seen total = the live points,
// last-seen bar value = the value shown).
struct CollectionPointsSource {
    std::function<std::shared_ptr<CollectionMilestonesData>()> data;
    std::function<const CollectionMilestonesInfoCache*()> infoCache;
    std::function<void(float barValue)> saveSeen;
};
// The source over the game's manager (which outlives the bars that read it).
CollectionPointsSource CollectionPointsSourceOf(CollectionMilestonesManager& manager);

struct CollectionPointsBarWidgets {
    std::function<void(float maximum)> setSliderMaximum;
    std::function<void(float value)> setSliderValue;
    std::function<void(const std::string& text)> setProgressText;
    std::function<void(const std::string& text)> setCurrentMilestoneLabel;  // optional
    std::function<void(const std::string& text)> setNextMilestoneLabel;     // optional
};

// "<sprite=11><b>{value}</b>/{maximum}": the maximum without decimals when whole.
std::string CollectionPointsProgressText(int32_t value, float maximum);
// 0.5 s for a fill of 1 point or less, 2 s for 10 points or more, linear between.
float CollectionPointsFillTime(float amount);

class CollectionPointsBar {
public:
    CollectionPointsBar(CollectionPointsSource source, CollectionPointsBarWidgets widgets, EventRouter& router);
    // The first showing subscribes to new player data and refreshes; later ones refresh.
    void OnShown();
    // The live progress: maximum the segment's points, value the points towards it.
    void RefreshBarInfo();

private:
    CollectionPointsSource m_source;
    CollectionPointsBarWidgets m_widgets;
    EventRouter& m_router;
    RouterSubscription m_subscription;
};

class AnimatedCollectionPointsBar {
public:
    enum class State { Idle, Animating };
    static constexpr float k_minBarFillTime = 0.5f;
    static constexpr float k_maxBarFillTime = 2.0f;
    static constexpr float k_minBarFillAmount = 1.0f;
    static constexpr float k_maxBarFillAmount = 10.0f;

    AnimatedCollectionPointsBar(CollectionPointsSource source, CollectionPointsBarWidgets widgets, EventRouter& router);

    // The easing of one fill over 0..1; linear when empty.
    std::function<float(float)> curve;

    void OnShown();
    // The live segment: its target (the live points in it, capped at its end) and maximum;
    // Animating when the bar is not there yet, else the text of the value shown.
    void RefreshBarInfo();
    // The segment the player last saw, started from the saved bar value.
    void SetBarValueToLastSeen();
    // One frame of the fill; the owner calls it while the bar is Animating.
    void UpdatePointsBar(float deltaSeconds);
    void ResetBarFillToZero();
    void SetBarToAnimate() { m_state = State::Animating; }

    State CurrentBarState() const { return m_state; }
    bool IsMilestoneDataAvailable() const { return m_data != nullptr; }
    float CurrentValue() const { return m_current; }
    float TargetValue() const { return m_target; }
    float Maximum() const { return m_maximum; }
    // The duration of the fill under way (0 before the first frame of a fill).
    float FillTime() const { return m_remainingFill != 0.0f ? m_barTimeToFill : 0.0f; }

private:
    void ShowSegment(const CollectionMilestoneProgress& progress);

    CollectionPointsSource m_source;
    CollectionPointsBarWidgets m_widgets;
    EventRouter& m_router;
    RouterSubscription m_subscription;
    std::shared_ptr<CollectionMilestonesData> m_data;
    State m_state = State::Idle;
    float m_current = -1.0f;  // the first refresh always differs from its target
    float m_target = 0.0f;
    float m_maximum = 0.0f;
    float m_currentTime = 0.0f;
    float m_remainingFill = 0.0f;
    float m_barTimeToFill = 0.0f;
    int32_t m_shownMilestone = -1;  // the segment's milestone
};

// The card upgrade popup's filling sequence. Sounds are played by id through `playSound` unless
// the id is empty (the designer's "None").
struct CardUpgradeCollectionPointsBarParts {
    std::function<void(const char* trigger)> fireTrigger;  // "In", "Out"
    float particlesStartLifetime = 0.0f;                   // seconds the entrance waits
    std::string soundWhenPointsBeingAdded;
    std::string soundWhenPointsFinishedAdding;
    std::function<void(const std::string& soundId)> playSound;
};

class CardUpgradeCollectionPointsBar {
public:
    static constexpr float k_waitSeconds = 0.5f;
    CardUpgradeCollectionPointsBar(AnimatedCollectionPointsBar& bar, CardUpgradeCollectionPointsBarParts parts)
        : m_bar(bar), m_parts(std::move(parts)) {}
    // Starts the sequence when the bar holds data (the card upgrade popup calls it after an
    // upgrade that earned points short of the final milestone). False when it did not start.
    bool ShowBarFilling();
    // One frame of the sequence.
    void Update(float deltaSeconds);
    // A disabled widget stops the sequence where it is.
    void OnDisabled() { m_step = Step::None; }
    bool Running() const { return m_step != Step::None; }

private:
    enum class Step { None, BeforeIn, Entrance, Filling, BeforeOut };
    void Play(const std::string& sound) const;

    AnimatedCollectionPointsBar& m_bar;
    CardUpgradeCollectionPointsBarParts m_parts;
    Step m_step = Step::None;
    float m_waited = 0.0f;
};

// One row of the help popup's table: the level shows level + 1, each amount as an integer or
// "-" for 0.
struct CollectionPointsTableRowTexts {
    std::string level, common, rare, epic, legendary;
    bool operator==(const CollectionPointsTableRowTexts&) const = default;
};
CollectionPointsTableRowTexts SetCollectionPointsTableAmounts(int32_t level, int32_t common, int32_t rare, int32_t epic,
                                                              int32_t legendary);
// Rows 0 .. rows - 1 of the table: row r holds the points an upgrade from level r to r + 1 earns
// per rarity; a level beyond a rarity's list, or a list not built yet, counts 0.
std::vector<CollectionPointsTableRowTexts> CollectionPointsTableRows(const CollectionPointsTables& tables, int32_t rows);

}  // namespace pitlune
