#pragma once
// The fixture backend's debug routes of the collection and wallet cheats, per player, served
// while the game side is on (FixtureGame::RegisterDebugEconomyRoutes):
//   "debug/api/user/updatestats"           adds each delta to the statistic of the same place
//                                          ("stats" and "deltas"), answered with the profile;
//   "debug/api/user/setraceswon"           sets "racesWon";
//   "debug/api/user/triggersystemics"      counts the triggers in "systemicsTriggered";
//   "debug/api/content/unlockuserlivery"   adds "liveryId" to "unlockedLiveries";
//   "debug/api/cards/removecard"           adds "cardId" to "removedCards";
//   "debug/api/content/addcrate"           a record of "crateId" in the first free slot of the
//                                          crate side, "crateRecord" null when all four are full;
//   "debug/api/content/cratetimereduction" sets "crateTimeReduction";
//   "debug/api/content/crates/setuserfreecrates"  "crateCount" free crates claimable now (-1: none).
// Each answer carries the player's profile as it stands after the request. A malformed body
// (arrays of different lengths, a statistic that is not a number) is refused with 400.

namespace pitlune::testing {

struct FixtureDebugEconomyPaths {
    static constexpr const char* kUpdateStats = "debug/api/user/updatestats";
    static constexpr const char* kSetRacesWon = "debug/api/user/setraceswon";
    static constexpr const char* kTriggerSystemics = "debug/api/user/triggersystemics";
    static constexpr const char* kUnlockLivery = "debug/api/content/unlockuserlivery";
    static constexpr const char* kRemoveCard = "debug/api/cards/removecard";
    static constexpr const char* kAddCrate = "debug/api/content/addcrate";
    static constexpr const char* kCrateTimeReduction = "debug/api/content/cratetimereduction";
    static constexpr const char* kSetFreeCrates = "debug/api/content/crates/setuserfreecrates";
};

}  // namespace pitlune::testing
