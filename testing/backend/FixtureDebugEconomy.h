#pragma once
// The fixture backend's debug routes of the collection and wallet cheats, per player, served
// while the game side is on (FixtureGame::RegisterDebugEconomyRoutes):
//   "debug/api/user/updatestats"           adds each delta to the statistic of the same place
//                                          ("stats" and "deltas"), answered with the profile;
//   "debug/api/user/setraceswon"           sets "racesWon";
//   "debug/api/user/triggersystemics"      counts the triggers in "systemicsTriggered";
//   "debug/api/content/unlockuserlivery"   adds "liveryId" to "unlockedLiveries";
//   "debug/api/cards/removecard"           adds "cardId" to "removedCards".
// Each answer carries the player's profile as it stands after the request. A malformed body
// (arrays of different lengths, a statistic that is not a number) is refused with 400.

namespace pitlune::testing {

struct FixtureDebugEconomyPaths {
    static constexpr const char* kUpdateStats = "debug/api/user/updatestats";
    static constexpr const char* kSetRacesWon = "debug/api/user/setraceswon";
    static constexpr const char* kTriggerSystemics = "debug/api/user/triggersystemics";
    static constexpr const char* kUnlockLivery = "debug/api/content/unlockuserlivery";
    static constexpr const char* kRemoveCard = "debug/api/cards/removecard";
};

}  // namespace pitlune::testing
