/*
 * Applies the series select screen's gates, times the unlock of a new series and works out what a
 * series panel shows. The unlock runs from Start through Update, EndOfFrame and Update again, with
 * one clock reused for both waits; the other functions keep no state.
 */
#include "features/season/ui/SeriesSelectFlow.h"

#include "features/season/SeriesList.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

SeriesSelectOutcome SelectSeries(const SeriesSelectFacts& facts) {
    if (!facts.canStartMatchmaking) return SeriesSelectOutcome::TooQuick;
    if (facts.crateSlotsFree == 0) return SeriesSelectOutcome::CrateSlotsFull;
    // The popup's confirm enters at this same call, so both paths share one fee check.
    return ContinueAfterCrateSlots(facts.feeAffordable);
}

void SeriesUnlockSequence::Start(int32_t series, int32_t item) {
    m_series = series;
    m_clock = 0.0f;
    m_phase = Phase::WaitReal;
    if (m_hooks.scrollTo) m_hooks.scrollTo(item);
}

void SeriesUnlockSequence::Update(float realDeltaTime, float gameDeltaTime) {
    if (m_phase == Phase::WaitReal) {
        m_clock += realDeltaTime;
        // Time beyond the second is dropped, since EndOfFrame restarts the clock; until that call,
        // further updates change nothing.
        if (m_clock >= 1.0f) m_phase = Phase::WaitEndOfFrame;
    } else if (m_phase == Phase::WaitSeen) {
        m_clock += gameDeltaTime;
        if (m_clock >= 1.5f) {
            // Idle is set before the hook runs, so a Start made inside markSeen is not
            // overwritten.
            m_phase = Phase::Idle;
            if (m_hooks.markSeen) m_hooks.markSeen();
        }
    }
}

void SeriesUnlockSequence::EndOfFrame() {
    if (m_phase != Phase::WaitEndOfFrame) return;
    m_phase = Phase::WaitSeen;
    m_clock = 0.0f;
    if (m_hooks.seriesUnlocked) m_hooks.seriesUnlocked(m_series);
}

SeriesTrophies SeriesTrophiesFor(int32_t seriesIndex, int32_t highestSeries, int32_t winReward, int32_t lossReward,
                                 int32_t secondHighestWinReward) {
    if (seriesIndex == highestSeries) return {true, winReward, lossReward, true};
    // With highest series 5 and a second reward of 2, series 4 shows a win of 2 and no loss;
    // series 3 shows nothing.
    if (seriesIndex == highestSeries - 1 && secondHighestWinReward >= 1) return {true, secondHighestWinReward, 0, false};
    return {};
}

std::string LossTrophyText(int32_t lossReward) {
    // 3 gives "+3", 0 gives "0", and a negative number brings its own minus sign.
    return (lossReward >= 1 ? "+" : "") + std::to_string(lossReward);
}

SeriesColour SeriesNumberColour(const SeriesColour& colour, const SeriesColour& secondary, float blend) {
    const float t = std::clamp(blend, 0.0f, 1.0f);
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(colour.r, secondary.r), mix(colour.g, secondary.g), mix(colour.b, secondary.b), mix(colour.a, secondary.a)};
}

bool SeriesItemFocused(float x, float y, float viewportWidth, float viewportHeight, float sizeDeltaWidth,
                       bool horizontal, bool vertical) {
    float d = y - viewportHeight / 2.0f;
    if (horizontal) {
        const float dx = x - viewportWidth / 2.0f;
        // Both axes use the straight distance from the centre, horizontal alone uses dx, and
        // otherwise the vertical offset stands.
        d = vertical ? std::sqrt(dx * dx + d * d) : dx;
    }
    // With a size of 300 the limit is 250: an offset of 200 is focused, exactly 250 is not.
    return std::fabs(d) < sizeDeltaWidth - 50.0f;
}

}  // namespace pitlune
