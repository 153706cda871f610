#pragma once
// The home screen's popup chains in the program. A component on the game object follows the
// screen manager's events and the home screen it opens: when the home screen announces an
// arrival that runs the chain (not a race weekend crate's return, nor race weekend results'
// flow, which the screen decides), it runs the arrival chain; every popup closed while home is
// shown runs the closed-popup chain; the chains' delayed actions end when home starts to leave
// (another screen opens, or the home screen closes). The per-second task is the screen's own.
// The chains' neighbours come from the game's rows (`MakeGameHomeChainNeighbours`); a test
// gives scripted ones.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "features/home/chains/HomePopupChains.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class MainScreensStateManager;
class QuarnScreenBase;
class UIHomeScreen;

class HomeScreenChains final : public kiln::Component {
public:
    static constexpr size_t k_logLimit = 64;

    void Configure(std::unique_ptr<HomeChainNeighbours> neighbours);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A delayed action of the shown home screen; dropped when home leaves first.
    void RunAfter(double seconds, std::function<void()> action);
    // A line of what the chains did ("arrival", "opened SocialLoginPopup", "closed X"), oldest
    // first; the oldest lines go past the limit.
    void Note(std::string line);

    const std::vector<std::string>& Log() const { return m_log; }
    // Whether a delayed action of the shown home screen is still to run (the legendary drivers'
    // flow waits behind its blocker before it goes to the cards screen).
    bool HasDelayedAction() const { return m_delayedActions > 0; }
    bool IsHomeShown() const { return m_shown; }
    // The per-second ticks of the home screens shown since the boot.
    int64_t Ticks() const;
    int64_t Arrivals() const { return m_arrivals; }
    HomePopupChains* Chains() { return m_chains.get(); }

private:
    void OnUiEvent(EventValue code, const EventParameter& payload);
    void ArrivalChain();
    void Leave();
    static kiln::Task Delayed(HomeScreenChains& self, double seconds, std::function<void()> action);

    std::unique_ptr<HomeChainNeighbours> m_neighbours;
    std::unique_ptr<HomePopupChains> m_chains;
    RouterSubscription m_subscription;
    kiln::Ref<UIHomeScreen> m_home;       // while shown or entering
    kiln::Ref<UIHomeScreen> m_chainsFor;  // the instance the chains' state belongs to
    base::ScopedEventHandle m_arrival;
    bool m_shown = false;
    std::vector<kiln::Coroutine> m_tasks;
    std::vector<std::string> m_log;
    int64_t m_ticksBefore = 0;  // of the home screens no longer followed
    int64_t m_arrivals = 0;
    int32_t m_delayedActions = 0;  // started and neither run nor dropped
};

// The chains' neighbours over the game's rows, the save, the screen manager and the platform's
// backend facade; the runner takes the delayed actions and the log of opened popups.
std::unique_ptr<HomeChainNeighbours> MakeGameHomeChainNeighbours(HomeScreenChains& runner);

// The game's navigation between the main screens (row 33), for the home screen's bottom bar.
MainScreensStateManager* ComposedMainScreens();

// The clubs tab's unlock over the first-run overlay, outside the first-run flow: the tab's
// blocker (tag "Menu Clubs Button"), darkened, a tap-up gesture after 1.5 s, input outside the
// tab blocked, with the tap indicator.
void ShowClubsUnlockBlocker();

}  // namespace pitlune
