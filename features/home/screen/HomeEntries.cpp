/*
 * Decides which entries the home screen offers, purely from the values passed in and with no state
 * kept between calls.
 */
#include "features/home/screen/HomeEntries.h"

namespace pitlune {

HomeEventButton PickLeftSideButton(std::optional<HomeEventButtonState> sprintRaces,
                                   std::optional<HomeEventButtonState> clubTournament) {
    const HomeEventButtonState sprint = sprintRaces.value_or(HomeEventButtonState::Disabled);
    const HomeEventButtonState tournament = clubTournament.value_or(HomeEventButtonState::Disabled);
    // The strict comparison leaves ties to sprint races: Participating against Open picks the
    // tournament, PendingReward on both picks sprint races.
    if (tournament > sprint) return HomeEventButton::ClubTournament;
    return sprint == HomeEventButtonState::Disabled ? HomeEventButton::None : HomeEventButton::SprintRaces;
}

bool HasAnySpin(const HomeSpinState& state, base::DateTime serverTime) {
    // A next use equal to the server time already counts; with the MaxValue default only a ticket
    // gives a spin.
    const bool free = !(state.NextFreeSpinUse > serverTime) || state.NumFreeSpinTickets >= 1;
    const bool gold = !(state.NextGoldSpinUse > serverTime) || state.NumGoldSpinTickets >= 1;
    return free || gold;
}

bool ShowCCStoreButton(bool seasonInProgress, int64_t championshipPoints) {
    return !seasonInProgress || championshipPoints > 0;
}

}  // namespace pitlune
