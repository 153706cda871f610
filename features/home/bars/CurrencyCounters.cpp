/*
 * Computes how the bars' animated numbers move without touching a widget: each function takes
 * balances and the caller's state and returns the values to show. A refresh ends by making the
 * previous balance equal to the current one, so a change is counted once. TopBarEntrance only
 * reads that state.
 */
#include "features/home/bars/CurrencyCounters.h"

namespace pitlune {

namespace {
// With the top bar open, 100 to 150 gives {100, 150, true} and 150 to 100 gives {150, 100, false};
// equal balances give no move.
std::optional<CounterMove> Move(int64_t previous, int64_t current, bool topBarOpen) {
    if (previous < current) return CounterMove{previous, current, topBarOpen};
    if (current < previous) return CounterMove{previous, current, false};
    return std::nullopt;
}
}  // namespace

TopBarRefresh RefreshTopBarCurrency(TopBarState& state, int64_t soft, int64_t premium, bool topBarOpen,
                                    bool fakeNoCurrencies) {
    state.CurrentSoftCurrency = soft;
    state.CurrentPremiumCurrency = premium;
    // With the previous balances set to the new ones, both moves below come out empty.
    if (state.m_fromBoot) {
        state.m_fromBoot = false;
        state.PreviousSoftCurrency = soft;
        state.PreviousPremiumCurrency = premium;
    }
    TopBarRefresh out;
    // No move is returned in this case, yet the state still advances, so the change is not counted
    // later.
    if (!fakeNoCurrencies) {
        out.Soft = Move(state.PreviousSoftCurrency, soft, topBarOpen);
        out.Premium = Move(state.PreviousPremiumCurrency, premium, topBarOpen);
    }
    state.PreviousSoftCurrency = soft;
    state.PreviousPremiumCurrency = premium;
    return out;
}

TopBarEntranceValues TopBarEntrance(const TopBarState& state) {
    const bool unchanged = state.PreviousSoftCurrency == state.CurrentSoftCurrency &&
                           state.PreviousPremiumCurrency == state.CurrentPremiumCurrency;
    if (unchanged || state.m_fromBoot) return {state.CurrentSoftCurrency, state.CurrentPremiumCurrency};
    return {state.PreviousSoftCurrency, state.PreviousPremiumCurrency};
}

CounterMove RefreshLegacyPoints(UiSessionState::CounterState& state, int64_t previous, int64_t sessionPoints,
                                bool shouldAnimate) {
    state.CurrentBalance = sessionPoints;
    // Unlike the top bar's refresh, equal amounts still return a move, with From equal to To.
    CounterMove move{previous, sessionPoints, previous < sessionPoints && shouldAnimate};
    state.PreviousBalance = sessionPoints;
    return move;
}

}  // namespace pitlune
