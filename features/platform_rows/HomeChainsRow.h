#pragma once
// The home screen's popup chains in the program. A component on the game object follows the
// screen manager's events: when the home screen has ended its entrance it runs the arrival chain
// (or, with race weekend results waiting, their flow instead) and starts the per-second task;
// every popup closed while home is shown runs the closed-popup chain; the chains' delayed
// actions and the per-second task end when home starts to leave (another screen opens, or the
// home screen closes). The chains' neighbours come from the game's rows
// (`MakeGameHomeChainNeighbours`); a test gives scripted ones.

#include "engine/Component.h"
#include "features/home/chains/HomePopupChains.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class QuarnScreenBase;
class PlatformSocialServices;

class HomeScreenChains final : public kiln::Component {
public:
    static constexpr float k_tickSeconds = 1.0f;
    static constexpr size_t k_logLimit = 64;

    // What the entrance asks before the chain (race weekend results take the arrival instead).
    struct Entrance {
        std::function<bool()> raceWeekendResultsWaiting;  // results to show, no cached rewards, no popup
        std::function<void()> doRaceWeekendFlow;
        std::function<void()> everySecond;                // the per-second task's body
    };

    void Configure(std::unique_ptr<HomeChainNeighbours> neighbours, Entrance entrance);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A delayed action of the shown home screen; dropped when home leaves first.
    void RunAfter(double seconds, std::function<void()> action);
    // A line of what the chains did ("arrival", "opened SocialLoginPopup", "closed X"), oldest
    // first; the oldest lines go past the limit.
    void Note(std::string line);

    const std::vector<std::string>& Log() const { return m_log; }
    bool IsHomeShown() const { return m_shown; }
    int64_t Ticks() const { return m_ticks; }
    int64_t Arrivals() const { return m_arrivals; }
    HomePopupChains* Chains() { return m_chains.get(); }

private:
    void OnUiEvent(EventValue code, const EventParameter& payload);
    void EntranceEnded();
    void Leave();
    static kiln::Task EverySecond(HomeScreenChains& self);
    static kiln::Task Delayed(HomeScreenChains& self, double seconds, std::function<void()> action);

    std::unique_ptr<HomeChainNeighbours> m_neighbours;
    std::unique_ptr<HomePopupChains> m_chains;
    Entrance m_entrance;
    RouterSubscription m_subscription;
    QuarnScreenBase* m_home = nullptr;       // while shown or entering
    QuarnScreenBase* m_chainsFor = nullptr;  // the instance the chains' state belongs to
    bool m_entering = false;
    bool m_shown = false;
    std::vector<kiln::Coroutine> m_tasks;
    std::vector<std::string> m_log;
    int64_t m_ticks = 0;
    int64_t m_arrivals = 0;
};

// The chains' neighbours over the game's rows, the save, the screen manager and the platform's
// backend facade; the runner takes the delayed actions and the log of opened popups.
std::unique_ptr<HomeChainNeighbours> MakeGameHomeChainNeighbours(HomeScreenChains& runner);

// The entrance over the race weekend manager and the crate manager.
HomeScreenChains::Entrance MakeGameHomeEntrance();

// The neighbours this build leaves empty, for the wiring dump ("deep links, offers, ...").
std::string MissingHomeChainNeighbours();

}  // namespace pitlune
