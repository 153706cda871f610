#pragma once
// The sprint races home button's points: the "{0}/{1}" label that counts up from the points
// last shown to the current points (a 2 s delay, "Collect", 0.5 s of counting, then the state's
// trigger again and 0.3 s later the new points are stored as shown), stepped by the frame, and
// the progress bar's share. A stopped count-up leaves the stored points, so the next redraw
// counts up again from them.

#include "base/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

class SprintPointsCountUp {
public:
    struct Settings {
        float startDelay = 2.0f;
        float duration = 0.5f;
        float hold = 0.3f;
    };
    struct Hooks {
        std::function<int64_t()> lastDisplayedPoints;            // the save's points last shown
        std::function<void(int64_t)> updateLastDisplayedPoints;  // stored only while the save holds a cache
        std::function<void()> collect;                           // the animator trigger "Collect"
        std::function<void()> stateTrigger;                      // the current state's trigger again
    };

    SprintPointsCountUp(Settings settings, Hooks hooks) : m_settings(settings), m_hooks(std::move(hooks)) {}

    // The label's redraw with points p and goal g; an inactive button draws nothing.
    void Redraw(int64_t points, int64_t goal, bool buttonActive);
    // Stops the running count-up (hiding, disabling, every redraw).
    void Stop() { m_phase = Phase::Idle; }
    void Update(float deltaTime);

    bool Running() const { return m_phase != Phase::Idle; }
    const std::string& Label() const { return m_label; }

private:
    enum class Phase { Idle, Delay, Counting, Hold };
    void Write(int64_t points);

    Settings m_settings;
    Hooks m_hooks;
    Phase m_phase = Phase::Idle;
    float m_clock = 0.0f;
    int64_t m_from = 0;
    int64_t m_to = 0;
    int64_t m_goal = 0;
    std::string m_label;
};

// The home button's states by the view model's event state, their animator trigger and details,
// and what the home screen's column reads of it.
enum class SprintHomeButtonState : int32_t { NotEnrolled = 0, Enrolled = 1, RewardsClaimable = 2 };
enum class SprintHomeDetails : int32_t { None = 0, Points = 1, Date = 2, Both = 3 };
enum class EventButtonState : int32_t { Disabled = 0, Open = 1, Participating = 2, PendingReward = 3 };
const char* SprintHomeTrigger(SprintHomeButtonState state);
SprintHomeDetails SprintHomeDetailsOf(SprintHomeButtonState state);
// The details animator's "RacePoints" and "Timer" booleans.
inline bool DetailsShowPoints(SprintHomeDetails d) { return d == SprintHomeDetails::Points || d == SprintHomeDetails::Both; }
inline bool DetailsShowTimer(SprintHomeDetails d) { return d == SprintHomeDetails::Date || d == SprintHomeDetails::Both; }
// Disabled with the feature off, without participation or without an event model.
EventButtonState SprintHomeEventState(bool featureEnabled, bool canParticipate, bool hasEventModel,
                                      SprintHomeButtonState state);

// The button's timer: before the start it counts to the start, while the event runs to the end
// (then the end callback), after the end it is off.
enum class SprintHomeTimer : int32_t { ToStart = 0, ToEnd = 1, Off = 2 };
SprintHomeTimer SprintHomeTimerFor(base::DateTime now, base::DateTime start, base::DateTime end);

// (points - min) / (goal - min) limited to 0..1; 0 when min equals goal.
float SprintBarShare(int64_t min, int64_t goal, int64_t points);
// The bar's right edge offset: -(full - share × full).
inline float SprintBarRightOffset(float fullWidth, float share) { return -(fullWidth - share * fullWidth); }

}  // namespace pitlune
