#pragma once
// The fixture backend's debug paths of seasons, grand prix medals, the pit pass and profile
// frames (FixtureGame::RegisterDebugProgressionRoutes), stateful per player while the game side
// is on. The grand prix look-ups answer from the small table of events below.

#include <cstdint>

namespace pitlune::testing {

// The season the fixture runs when a player has no testing season of their own.
inline constexpr int32_t kFixtureServerSeason = 6;

struct FixtureGpEvent {
    int32_t season;
    const char* theme;
    const char* id;
    const char* name;
};

// The events by season and theme; a theme missing from a season has no event there.
inline constexpr FixtureGpEvent kFixtureGpEvents[] = {
    {5, "MON", "11111111-2222-3333-4444-555555555555", "Monaco Weekend"},
    {5, "SPA", "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee", "Spa Weekend"},
    {4, "MON", "22222222-3333-4444-5555-666666666666", "Monaco Weekend 4"},
};

}  // namespace pitlune::testing
