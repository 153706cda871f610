/*
 * Lets a test move time by hand: a frame steps the server clock and the engine's virtual clock by
 * the same amount and then runs the engine once, so waiting routines and date checks agree. The
 * record builders take small integers and turn them into GUIDs, so a campaign, an objective and
 * its progress belong together when a test passes the same numbers.
 */
#pragma once
// What the objectives tests share: a settable server clock, an engine whose frames run the
// manager's routines, and record builders.

#include <gtest/gtest.h>

#include <memory>

#include "app/game/ICurrentTimeProvider.h"
#include "engine/Engine.h"
#include "foundation/QZCoroutineScheduler.h"
#include "wire/core/messages/ObjectiveRecords.h"

namespace Objectives::testing {

class SetClock final : public pitlune::ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return now; }
    void Advance(double seconds) { now = now.AddSeconds(seconds); }
    // Public so that a test can set any moment directly as well as advance it.
    base::DateTime now{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};
};

// An engine on a virtual clock, current while the test runs, so the process-wide task runner
// resumes the routines frame by frame.
class EngineFixture : public ::testing::Test {
protected:
    // Config reads frameClock, so that member must stay declared above engine; the other way round
    // the engine would be built from a pointer not yet constructed.
    EngineFixture() : engine(Config(frameClock)) { kiln::Engine::SetCurrent(&engine); }
    // Runs before the engine member is destroyed, so the current-engine pointer never refers to a
    // dead engine.
    ~EngineFixture() override { kiln::Engine::SetCurrent(nullptr); }
    // One frame; the server clock moves with it.
    void Frame(double seconds = 0.25) {
        // Both clocks move before the frame runs, so routines resumed in it already see the new
        // time. At the default step four frames make one second.
        clock->Advance(seconds);
        frameClock->Advance(seconds);
        engine.RunFrame();
    }

    std::shared_ptr<SetClock> clock = std::make_shared<SetClock>();
    std::shared_ptr<kiln::VirtualTimeSource> frameClock = std::make_shared<kiln::VirtualTimeSource>();
    kiln::Engine engine;
    std::shared_ptr<pitlune::QZCoroutineScheduler> scheduler = std::make_shared<pitlune::QZCoroutineScheduler>();

private:
    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }
};

// Pads the number to the twelve digits of the last group, so Id(11) ends in 000000000011.
inline base::Guid Id(int n) {
    return base::Guid::Parse("00000000-0000-0000-0000-" + std::string(12 - std::to_string(n).size(), '0') +
                             std::to_string(n));
}

inline std::shared_ptr<pitlune::RewardDataDTO> Reward(int32_t type, int64_t amount) {
    auto r = std::make_shared<pitlune::RewardDataDTO>();
    r->type = type;
    r->amount = amount;
    return r;
}

inline std::shared_ptr<pitlune::ObjectiveDTO> ObjectiveRecord(int id, int campaign, int32_t refresh, base::DateTime start,
                                                              base::DateTime end, int64_t required = 10,
                                                              int64_t points = 100, int32_t type = 0) {
    auto o = std::make_shared<pitlune::ObjectiveDTO>();
    o->objectiveId = Id(id);
    o->campaignId = Id(campaign);
    o->objectiveRefreshType = refresh;
    o->startDate = start;
    o->endDate = end;
    o->requiredProgress = required;
    o->objectiveType = type;
    // A negative points value leaves the rewards unset, while 0 still adds a reward with amount 0.
    if (points >= 0) o->rewards = std::vector{Reward(26, points)};
    return o;
}

inline std::shared_ptr<pitlune::ObjectiveCampaignDTO> CampaignRecord(int id, base::DateTime start, base::DateTime end) {
    auto c = std::make_shared<pitlune::ObjectiveCampaignDTO>();
    c->id = Id(id);
    c->startDate = start;
    c->endDate = end;
    c->name = "Campaign " + std::to_string(id);
    return c;
}

// Claimed and unlocked are set independently of the progress, so a test can build any combination.
inline std::shared_ptr<pitlune::ProgressDTO> ProgressRecord(int objective, int campaign, int64_t progress,
                                                            bool claimed = false, bool unlocked = false) {
    auto p = std::make_shared<pitlune::ProgressDTO>();
    p->objectiveId = Id(objective);
    p->campaignId = Id(campaign);
    p->progress = progress;
    p->claimed = claimed;
    p->unlocked = unlocked;
    return p;
}

}  // namespace Objectives::testing
