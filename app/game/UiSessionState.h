#pragma once
// The UI side of one session, made new when the session restarts.
// Screens and overlays read it through Game::UiSessionState() each time they need it and keep no
// copy, so a restart (which replaces the instance) resets the bars, the crate slots and the counter.

#include <cstdint>
#include <memory>

namespace pitlune {

// The top bar's currency animation state: the balances last shown and the ones to count to.
struct TopBarState {
    int64_t PreviousSoftCurrency = 0;
    int64_t CurrentSoftCurrency = 0;
    int64_t PreviousPremiumCurrency = 0;
    int64_t CurrentPremiumCurrency = 0;
    bool ShouldAnimateCoins = false;
    bool ShouldAnimateCash = false;
    int32_t CoinsChange = 0;
    int32_t CashChange = 0;
    // True until the bar has shown the balances once after the boot.
    bool m_fromBoot = true;
};

// The crate slots' memory across home screens (features/crates/ui/CrateSlotView.h): made by the
// first home screen of the session that shows the slots.
class UICratesSlotStateManager;

struct UiSessionState {
    // The legacy-points counter: the balance last shown and the one to count up to.
    struct CounterState {
        int64_t PreviousBalance = 0;
        int64_t CurrentBalance = 0;
    };

    TopBarState UiTopBarState;
    std::shared_ptr<UICratesSlotStateManager> UiCratesSlotStateManager;
    // The composition root sets both balances to the player's points at the boot.
    CounterState LegacyPointsCounter;

    CounterState& UiLegacyPointsState() { return LegacyPointsCounter; }
    const CounterState& UiLegacyPointsState() const { return LegacyPointsCounter; }
};

}  // namespace pitlune
