#pragma once
// The series select screen's rules: the snap target, the gates before matchmaking in their
// order, the unlock sequence of a newly reached series on the frame, and the pit pass trophies a
// series panel shows. The screen's scroller cells are built with it (SeriesSelectCells.h).

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

// Where the screen snaps on showing: the new series' panel while one waits, else the highest reached.
inline int32_t SeriesSnapTarget(int32_t newSeriesUnlocked, int32_t highestSeriesReached) {
    return newSeriesUnlocked > 0 ? 0 : highestSeriesReached;
}
// The highest series a panel treats as open: the waiting new series stays locked until its unlock plays.
inline int32_t SeriesPanelHighest(int32_t newSeriesUnlocked, int32_t highestSeriesReached) {
    return newSeriesUnlocked > 0 ? newSeriesUnlocked - 1 : highestSeriesReached;
}

// Choosing a series: the gates in order.
enum class SeriesSelectOutcome : int32_t {
    TooQuick = 0,          // matchmaking may not start yet (logged, nothing happens)
    CrateSlotsFull = 1,    // the crate-slots-full popup; its confirm continues with the fee
    MiniStore = 2,         // the fee is not affordable: the mini store offers the missing coins
    Matchmaking = 3,       // go to the matchmaking screen
};
struct SeriesSelectFacts {
    bool canStartMatchmaking = true;
    int32_t crateSlotsFree = 1;
    bool feeAffordable = true;
};
SeriesSelectOutcome SelectSeries(const SeriesSelectFacts& facts);
// After the crate-slots-full popup's confirm: the fee check.
inline SeriesSelectOutcome ContinueAfterCrateSlots(bool feeAffordable) {
    return feeAffordable ? SeriesSelectOutcome::Matchmaking : SeriesSelectOutcome::MiniStore;
}

// The unlock of a newly reached series: scroll to its item, 1 s of real time, the end of that
// frame, `SeriesUnlocked`, then 1.5 s of game time on the panel and the series is marked seen.
class SeriesUnlockSequence {
public:
    struct Hooks {
        std::function<void(int32_t item)> scrollTo;
        std::function<void(int32_t series)> seriesUnlocked;  // QZEventCode.SeriesUnlocked and the parallax trigger
        std::function<void()> markSeen;                      // Save.SetSeenNewSeries
    };
    explicit SeriesUnlockSequence(Hooks hooks) : m_hooks(std::move(hooks)) {}

    void Start(int32_t series, int32_t item);
    // Each frame: real and game time advance separately (the game clock may be scaled or paused).
    void Update(float realDeltaTime, float gameDeltaTime);
    // The end of the frame (after every update and the drawing).
    void EndOfFrame();
    bool Running() const { return m_phase != Phase::Idle; }

private:
    enum class Phase { Idle, WaitReal, WaitEndOfFrame, WaitSeen };
    Hooks m_hooks;
    Phase m_phase = Phase::Idle;
    float m_clock = 0.0f;
    int32_t m_series = 0;
};

// The pit pass trophies a series panel shows against the highest series reached.
struct SeriesTrophies {
    bool eligible = false;
    int32_t win = 0;
    int32_t loss = 0;
    bool showLoss = false;
};
SeriesTrophies SeriesTrophiesFor(int32_t seriesIndex, int32_t highestSeries, int32_t winReward, int32_t lossReward,
                                 int32_t secondHighestWinReward);
// "+{0}" before a loss reward of 1 or more, the bare number for 0.
std::string LossTrophyText(int32_t lossReward);

struct SeriesColour;  // features/season/SeriesList.h
// The colour of a series panel's number: the series' colour blended towards its second colour
// by `blend`, clamped to 0..1 (0: the first colour, 1: the second).
SeriesColour SeriesNumberColour(const SeriesColour& colour, const SeriesColour& secondary, float blend);

// Whether a panel at viewport position (x, y) is focused (its track preview may animate).
bool SeriesItemFocused(float x, float y, float viewportWidth, float viewportHeight, float sizeDeltaWidth,
                       bool horizontal, bool vertical);

}  // namespace pitlune
