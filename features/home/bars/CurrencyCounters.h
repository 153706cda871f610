#pragma once
// The bars' count-ups: the top bar's soft and premium currencies and the legacy points counter.
// Their balances live in the session's UiSessionState, so a bar rebuilt between two screens
// counts from the balance it last showed; the first display after the boot does not count.

#include "app/game/UiSessionState.h"

#include <cstdint>
#include <optional>

namespace pitlune {

// One animated number's move, and whether the "Collect" trigger plays with it.
struct CounterMove {
    int64_t From = 0;
    int64_t To = 0;
    bool Collect = false;
};

struct TopBarRefresh {
    std::optional<CounterMove> Soft;
    std::optional<CounterMove> Premium;
};

// RefreshCurrency: a rise counts up (with "Collect" while the top bar overlay is open), a fall
// counts down without it; the first refresh after the boot only takes the balances.
TopBarRefresh RefreshTopBarCurrency(TopBarState& state, int64_t soft, int64_t premium, bool topBarOpen,
                                    bool fakeNoCurrencies);

// The values both counters take, unanimated, at the start of the top bar's entrance.
struct TopBarEntranceValues {
    int64_t Soft = 0;
    int64_t Premium = 0;
};
TopBarEntranceValues TopBarEntrance(const TopBarState& state);

// The legacy points counter's DoRefresh: counts from previous to the session's points.
CounterMove RefreshLegacyPoints(UiSessionState::CounterState& state, int64_t previous, int64_t sessionPoints,
                                bool shouldAnimate);

}  // namespace pitlune
