#pragma once
// The season score screens' timed widgets on the frame: the milestone screen's scroll to the
// reached milestone (animated on the first opening in a run only), and the help popup's pages,
// each turned on 0.15 s after the previous one was turned off.

#include "base/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pitlune {

// The milestone list's scroll target: (K + 1) / n for reached milestone K of n, 0 with none reached.
float MilestoneScrollTarget(int32_t reachedIndex, int32_t milestones);

// One entry of the milestone list for reached milestone K (-1 for none).
enum class MilestoneEntryState : int32_t { Locked = 0, Old = 1, Current = 2, Next = 3 };
struct MilestoneEntry {
    MilestoneEntryState state = MilestoneEntryState::Locked;
    float fill = 0.0f;
    bool showsPercent = false;  // the next entry shows the overall progress
};
// currentRequired: the required percent of the reached milestone (unused without one);
// nextRequired: the next milestone's, none when there is no next one.
MilestoneEntry MilestoneEntryFor(int32_t index, int32_t reachedIndex, float overallProgress, float currentRequired,
                                 std::optional<float> nextRequired);
// The current-percent marker's x: fraction × 135 local units.
inline float MilestoneMarkerX(float fraction) { return fraction * 135.0f; }

// The home screen's season score button by the season stage.
struct SeasonScoreButtonParts {
    bool teaser = false, live = false, ccStore = false;
    bool progressBool = false;  // animator "Progress" (the live part)
};
SeasonScoreButtonParts SeasonScoreButtonFor(int32_t seasonStage);  // SeasonStage: 0 InProgress, 1 Announced, 2 ScoreHubOpen

// What the button's refresh writes over its parts. Only at ScoreHubOpen does it show anything:
// the local overall progress, a countdown to the next season's start while that start is later
// than the server's now ("Timer" true), and the current milestone's name when one is reached.
struct SeasonScoreButtonLive {
    bool shown = false;  // the stage is ScoreHubOpen
    std::string progressText;
    std::optional<base::DateTime> countdownTo;
    std::optional<std::string> currentMilestone;
};
SeasonScoreButtonLive SeasonScoreButtonLiveFor(int32_t seasonStage, std::optional<float> localOverallProgress,
                                               base::DateTime nextSeasonStart, base::DateTime serverNow,
                                               const std::string* currentMilestoneName);

// The season overlays' countdown: the next season's start while it is later than the server's
// now; none (the timer without a date) otherwise.
std::optional<base::DateTime> NextSeasonCountdown(base::DateTime nextSeasonStart, base::DateTime serverNow);

// The season-change reminder's date after the do-not-show-again tick: never (the calendar's
// largest date) while ticked, else today's server date + 7 days.
inline constexpr int32_t k_daysBetweenSeasonReminders = 7;
base::DateTime SeasonChangeReminderDate(bool doNotShowAgain, base::DateTime serverNow);

class MilestoneScroll {
public:
    explicit MilestoneScroll(float speed = 0.5f) : m_speed(speed) {}
    // The first opening in a run animates from 0 (scrolling and the back button off meanwhile);
    // later openings jump to the target.
    void Open(float target, bool firstOpenInRun);
    void Update(float deltaTime);
    bool Animating() const { return m_animating; }
    float Position() const { return m_position; }
    bool BackInteractable() const { return !m_animating; }

private:
    float m_speed;
    float m_target = 0.0f;
    float m_progress = 0.0f;
    float m_position = 0.0f;
    bool m_animating = false;
};

class HelpPager {
public:
    static constexpr float k_pageHandOver = 0.15f;
    explicit HelpPager(int32_t pages, float firstDelay = 0.01f) : m_pages(pages), m_animateOut(firstDelay) {}
    // Turns the current page off and the chosen one (clamped) on after the hand-over; a change
    // during a hand-over waits only for the time left.
    void ShowPage(int32_t page);
    void NextPage() { ShowPage(m_current + 1); }
    void Update(float deltaTime);
    int32_t Current() const { return m_current; }
    // The page whose "On" is set, -1 during a hand-over.
    int32_t PageOn() const { return m_on; }

private:
    int32_t m_pages;
    int32_t m_current = 0;
    int32_t m_on = -1;
    float m_animateOut;
};

}  // namespace pitlune
