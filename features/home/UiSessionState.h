#pragma once
// Interface header: the UI side of one session, made new when the session restarts.
// Plain data the home feature widens when it is built.

#include <cstdint>

namespace pitlune {

struct UiSessionState {
    // The legacy-points counter: the balance last shown and the one to count up to.
    struct CounterState {
        int64_t PreviousBalance = 0;
        int64_t CurrentBalance = 0;
    };
    CounterState LegacyPointsCounter;
};

}  // namespace pitlune
