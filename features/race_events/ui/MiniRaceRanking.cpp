/*
 * On each due tick the ranking finds the focused car, places the window around its rank and passes
 * every row, or one row in turn, the rank it should show. Each row fetches that car from the
 * source and lets its own state decide whether to redraw at once, start a fade or ignore the call.
 * The fades finish outside this code, so rows depend on the animation events to leave their
 * transition states. Init must come first, since without rows a refresh does nothing.
 */
#include "features/race_events/ui/MiniRaceRanking.h"

#include <cmath>
#include <cstdio>

namespace pitlune {

int32_t MiniRankingFirstPosition(int32_t focusRank, int32_t above, int32_t below, int32_t activeCars) {
    int32_t p0 = focusRank - above;
    if (p0 <= 0) return 1;
    // Near the back the window slides up to stay full: rank 9 of 10 with two above and two below
    // starts at 6, not 7. With 4 cars and rank 3 this gives 0, which the last line raises to 1.
    if (focusRank + below > activeCars) p0 = activeCars - above - below;
    return p0 < 1 ? 1 : p0;
}

void MiniRankingRow::Store(const MiniRankingCar& car, int32_t visual) {
    m_car = car;
    m_hasCar = true;
    m_visual = visual;
}

void MiniRankingRow::Refresh(const IMiniRankingSource& source, int32_t position, int32_t visual) {
    if (!source.IsRacing()) return;
    MiniRankingCar car;
    const bool found = source.CarAtRank(position, car);
    switch (m_state) {
        case State::None:
            if (found) {
                Store(car, visual);
                Redraw();
            }
            // The row becomes Idle even when no car was found, so a car that turns up later comes
            // in through a fade.
            m_state = State::Idle;
            break;
        case State::Idle:
            // A rank without a car leaves the row showing what it had.
            if (!found) break;
            if (m_hasCar && car.carIndex == m_car.carIndex) {
                Store(car, visual);
                Redraw();
            } else {
                // The fade-out's end redraws the row with the new car.
                Store(car, visual);
                m_state = State::TransitionOut;
                ++m_positionChanged;
            }
            break;
        case State::TransitionOut:
            // Only stored, not drawn: the text on screen still belongs to the old car, and the end
            // of the fade draws whichever car was stored last.
            if (found) Store(car, visual);
            break;
        case State::TransitionIn:
        // Refreshes are dropped here until OnFadeInAnimDone or OnChangeDriverComplete moves the
        // row on.
        case State::ChangingDriver: break;
    }
}

void MiniRankingRow::OnFadeOutAnimDone() {
    m_state = State::TransitionIn;
    Redraw();
}

void MiniRankingRow::OnWillChangeDriver() { m_state = State::ChangingDriver; }

void MiniRankingRow::Redraw() {
    ++m_redraws;
    if (!m_hasCar) {
        m_position.clear();
        m_name.assign("-");
        m_time.assign("-");
        return;
    }
    // Short texts stay within the strings' own storage: a redraw allocates nothing.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", m_car.raceRank);
    m_position.assign(buffer);
    m_name.assign(m_car.name);
    // The order sets the priority: a retired car shows as retired even in the pit lane, and a
    // leader in the pit lane shows the pit text.
    if (m_car.retired) {
        m_time.assign("HUD_DRIVER_RET");
    } else if (m_car.inPitLane) {
        m_time.assign("HUD_DRIVER_PIT");
    } else if (m_car.raceRank == 1) {
        m_time.assign("HUD_DRIVER_LEADER");
    } else {
        // An infinite or NaN gap is shown as +0.000.
        const float gap = std::isfinite(m_car.gapToLeader) ? m_car.gapToLeader : 0.0f;
        std::snprintf(buffer, sizeof buffer, "+%.3f", static_cast<double>(gap));
        m_time.assign(buffer);
    }
}

MiniRaceRanking::MiniRaceRanking(const IMiniRankingSource& source, int32_t above, int32_t below)
    : m_source(source), m_above(above), m_below(below), m_numberOfRankingsToDisplay(above + below + 1) {}

void MiniRaceRanking::Init() {
    m_rows.assign(static_cast<size_t>(m_numberOfRankingsToDisplay), MiniRankingRow{});
    for (auto& row : m_rows) row.SetIndex();
    Refresh(true);
    m_timeToNextRefresh = 0.0f;
}

void MiniRaceRanking::Update(float deltaTime) {
    m_timeToNextRefresh -= deltaTime;
    if (m_timeToNextRefresh > 0.0f) return;
    // The timer restarts from the full period instead of carrying the overshoot, so a long frame
    // causes one refresh, not several.
    m_timeToNextRefresh = KRefreshFrequencySeconds;
    Refresh(false);
}

void MiniRaceRanking::UpdateCar() {
    MiniRankingCar car;
    if (!m_source.SelectedCar(car)) {
        // "Could not find selected car!": the local player's first driver stands in.
        m_focusRank = m_source.FirstDriverRank();
        return;
    }
    m_focusRank = car.raceRank;
    // The fallback above leaves the previous index alone, so coming back to the same car does not
    // count as a change of focus.
    if (car.carIndex != m_previousFocusCarIndex) {
        ++m_refreshRankingTriggers;
        m_previousFocusCarIndex = car.carIndex;
    }
}

void MiniRaceRanking::Refresh(bool force) {
    if (!m_source.IsRacing() || m_rows.empty()) return;
    UpdateCar();
    const int32_t p0 = MiniRankingFirstPosition(m_focusRank, m_above, m_below, m_source.ActiveCars());
    m_firstPosition = p0;
    int32_t target = m_source.NextDriverRankTarget();
    if (target == m_focusRank) {
        ++m_misplacedTarget;  // "Trying to display target race rank in the same rank as driver rank"
        target = -1;
    }
    // Only a target ahead of the window is pinned. With p0 = 6 and target 3, row 0 shows rank 3 in
    // place of 6 and rows 1 to 4 still show 7 to 10. A target behind the window matches no row and
    // gets no mark.
    const bool targetInWindow = target == -1 || target >= p0;
    const int32_t n = m_numberOfRankingsToDisplay;
    // With five rows, counts 0 to 4 refresh them all; count 5 then takes row 0 and count 7 row 2.
    // Calls that return early outside a race do not advance the count.
    const bool all = force || m_currentRefreshIndex < n;
    const int32_t only = m_currentRefreshIndex % n;
    const int32_t targetVisual = MiniRankingVisual::TargetHighlight | MiniRankingVisual::TargetPin;
    for (int32_t i = 0; i < n; ++i) {
        if (!all && i != only) continue;
        auto& row = m_rows[static_cast<size_t>(i)];
        if (i == 0 && !targetInWindow) {
            row.Refresh(m_source, target, targetVisual | static_cast<int32_t>(MiniRankingVisual::Separator));
            continue;
        }
        const int32_t p = p0 + i;
        row.Refresh(m_source, p, p == target ? targetVisual : 0);
    }
    ++m_currentRefreshIndex;
}

void MiniRaceRanking::OnChangeDriverAnimStart() {
    // Rows must be marked before the refresh: it then moves the focus and window, while the rows
    // ignore it and keep their old content.
    for (auto& row : m_rows) row.OnWillChangeDriver();
    Refresh(true);
}

void MiniRaceRanking::OnChangeDriverAnimComplete() {
    // Back in None, each row that finds a car draws it directly in the forced refresh, without a
    // fade.
    for (auto& row : m_rows) row.OnChangeDriverComplete();
    Refresh(true);
}

}  // namespace pitlune
