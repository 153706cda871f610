#pragma once
// The feature race's mini ranking: a window of five rows around the focused car (two above, two
// below), the next rank target pinned in it or shown in row 0 above a separator, refreshed every
// 0.1 s. After five refreshes one row is redrawn per tick in turn, so a steady tick costs a fifth
// of a full redraw and allocates nothing. The race screen feeds it through `IMiniRankingSource`.

#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

// What the ranking reads of the live race (the client race in the race screen, a script in tests).
struct MiniRankingCar {
    int32_t carIndex = -1;
    int32_t raceRank = 0;
    const char* name = "";        // the driver's three-letter name
    bool isLocalPlayer = false;
    bool isSelectedDriver = false;  // the local player's car of the selected driver index
    bool retired = false;
    bool inPitLane = false;
    bool fastestLap = false;
    float gapToLeader = 0.0f;       // seconds
    ETyreType tyre = ETyreType::None;  // the tyres on the car now
    float tyreCondition = 1.0f;        // 1 new, 0 worn out
    Team team = Team::Player;
};

class IMiniRankingSource {
public:
    virtual ~IMiniRankingSource() = default;
    // Race mode in race or starting race; the ranking stands still otherwise.
    virtual bool IsRacing() const = 0;
    virtual int32_t ActiveCars() const = 0;
    // The selected car; false when none is selected (the local player's first driver is used).
    virtual bool SelectedCar(MiniRankingCar& out) const = 0;
    virtual int32_t FirstDriverRank() const = 0;
    // The next rank the selected driver aims at; -1 for none.
    virtual int32_t NextDriverRankTarget() const = 0;
    virtual bool CarAtRank(int32_t rank, MiniRankingCar& out) const = 0;
};

enum class MiniRankingVisual : int32_t { None = 0, TargetHighlight = 1, TargetPin = 2, Separator = 4 };
inline int32_t operator|(MiniRankingVisual a, MiniRankingVisual b) { return static_cast<int32_t>(a) | static_cast<int32_t>(b); }

// One row: its transition state and what it draws.
class MiniRankingRow {
public:
    enum class State : int32_t { None = 0, Idle = 1, TransitionOut = 2, TransitionIn = 3, ChangingDriver = 4 };

    void Refresh(const IMiniRankingSource& source, int32_t position, int32_t visual);
    // Animation events: the fade-out ends (the row redraws with the stored car), the fade-in ends.
    void OnFadeOutAnimDone();
    void OnFadeInAnimDone() { m_state = State::Idle; }
    void OnWillChangeDriver();
    void OnChangeDriverComplete() { m_state = State::None; }
    void SetIndex() { m_state = State::None; }

    State GetState() const { return m_state; }
    int32_t Visual() const { return m_visual; }
    bool HasCar() const { return m_hasCar; }
    const MiniRankingCar& Car() const { return m_car; }
    const std::string& PositionText() const { return m_position; }
    const std::string& NameText() const { return m_name; }
    // A localisation key ("HUD_DRIVER_RET", "HUD_DRIVER_PIT", "HUD_DRIVER_LEADER") or "+0.000".
    const std::string& TimeText() const { return m_time; }
    bool ShowsTyres() const { return m_hasCar && m_car.isLocalPlayer; }
    bool PlayerHighlight() const { return m_hasCar && m_car.isSelectedDriver; }
    int32_t PositionChangedTriggers() const { return m_positionChanged; }
    int32_t Redraws() const { return m_redraws; }

private:
    void Store(const MiniRankingCar& car, int32_t visual);
    void Redraw();

    State m_state = State::None;
    MiniRankingCar m_car;
    bool m_hasCar = false;
    int32_t m_visual = 0;
    std::string m_position;
    std::string m_name;
    std::string m_time;
    int32_t m_positionChanged = 0;
    int32_t m_redraws = 0;
};

class MiniRaceRanking {
public:
    static constexpr float KRefreshFrequencySeconds = 0.1f;

    MiniRaceRanking(const IMiniRankingSource& source, int32_t above = 2, int32_t below = 2);

    // Spawns the rows and draws them all.
    void Init();
    // Every frame: the periodic refresh.
    void Update(float deltaTime);
    void Refresh(bool force);
    void OnChangeDriverAnimStart();
    void OnChangeDriverAnimComplete();

    const std::vector<MiniRankingRow>& Rows() const { return m_rows; }
    std::vector<MiniRankingRow>& Rows() { return m_rows; }
    int32_t FocusRank() const { return m_focusRank; }
    int32_t FirstPosition() const { return m_firstPosition; }
    int32_t RefreshRankingTriggers() const { return m_refreshRankingTriggers; }
    int32_t MisplacedTargetLogs() const { return m_misplacedTarget; }

private:
    void UpdateCar();

    const IMiniRankingSource& m_source;
    int32_t m_above;
    int32_t m_below;
    int32_t m_numberOfRankingsToDisplay;
    std::vector<MiniRankingRow> m_rows;
    float m_timeToNextRefresh = 0.0f;
    int32_t m_currentRefreshIndex = 0;
    int32_t m_focusRank = -1;
    int32_t m_previousFocusCarIndex = -1;
    int32_t m_firstPosition = 1;
    int32_t m_refreshRankingTriggers = 0;
    int32_t m_misplacedTarget = 0;
};

// The first displayed position of the window; never below 1, also when fewer cars than rows race.
int32_t MiniRankingFirstPosition(int32_t focusRank, int32_t above, int32_t below, int32_t activeCars);

}  // namespace pitlune
