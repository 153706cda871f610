#pragma once
// The frame work of the feature rows that `Game`'s own frame does not do: each frame it runs
// the rows' per-frame updates and wakes what sleeps on the game clock (the offers' refresh
// after a claim cooldown) or on the real clock (the power-ups' expiry). It is a component of
// the game object, so it goes with the game and a restart's rows get a new one.

#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kiln { class GameObject; }

namespace pitlune::rows {

// Wake-ups on one clock, run from the frame in the order they fall due. A wake may ask for
// another (run from a later frame at the earliest); one cancelled before it runs never runs.
class FrameWakeups final {
public:
    explicit FrameWakeups(std::function<double()> now) : m_now(std::move(now)) {}

    uint64_t After(double seconds, std::function<void()> wake);
    void Cancel(uint64_t handle);
    // Runs every wake-up due by now.
    void Poll();
    size_t Pending() const { return m_entries.size(); }

private:
    struct Entry {
        uint64_t handle;
        double due;
        std::function<void()> wake;
    };
    std::function<double()> m_now;
    std::vector<Entry> m_entries;
    std::vector<std::pair<double, uint64_t>> m_due;  // kept between frames: a poll allocates nothing
    uint64_t m_nextHandle = 1;
};

class FeatureRowsFrame final : public kiln::Component {
public:
    // The game object's frame component, added on first use.
    static FeatureRowsFrame& On(kiln::GameObject& game);

    void AddPerFrame(std::function<void()> update) { m_perFrame.push_back(std::move(update)); }
    // Game time (scaled, paused with the game) and real time since start-up.
    const std::shared_ptr<FrameWakeups>& GameClock();
    const std::shared_ptr<FrameWakeups>& RealClock();

    void Update() override;

private:
    std::vector<std::function<void()>> m_perFrame;
    std::shared_ptr<FrameWakeups> m_gameClock;
    std::shared_ptr<FrameWakeups> m_realClock;
};

}  // namespace pitlune::rows
