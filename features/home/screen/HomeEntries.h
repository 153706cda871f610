#pragma once
// The rules of the home screen's entries to other features: the left-side container's one event
// button (sprint races or club tournament), the spinners' free and gold spins, and the CC store
// button. The model applies them; the tests check them by table.

#include "base/DateTime.h"

#include <cstdint>
#include <optional>

namespace pitlune {

// An event button's state, lowest first (the container shows the highest).
enum class HomeEventButtonState : int32_t { Disabled = 0, Open = 1, Participating = 2, PendingReward = 3 };

enum class HomeEventButton : int32_t { None = 0, SprintRaces = 1, ClubTournament = 2 };

// The button with the highest state shows (sprint races on a tie), and none when that state is
// Disabled; a button without a model (its feature off) counts as Disabled.
HomeEventButton PickLeftSideButton(std::optional<HomeEventButtonState> sprintRaces,
                                   std::optional<HomeEventButtonState> clubTournament);

// The spinner state the spinners' button reads.
struct HomeSpinState {
    base::DateTime NextFreeSpinUse = base::DateTime::MaxValue;
    int32_t NumFreeSpinTickets = 0;
    base::DateTime NextGoldSpinUse = base::DateTime::MaxValue;
    int32_t NumGoldSpinTickets = 0;
};

// A free or a gold spin can be used now: its next use is not later than the server time, or a
// ticket is held.
bool HasAnySpin(const HomeSpinState& state, base::DateTime serverTime);

// The CC store button shows outside the running season, or with championship points to spend.
bool ShowCCStoreButton(bool seasonInProgress, int64_t championshipPoints);

}  // namespace pitlune
