#pragma once
// The fixture backend's name-change routes (FixtureGame::RegisterNameChangeRoutes), while the
// game side is on:
//   POST "api/game/inquirynamechange"  "newName": answered with "status" (0 success, 1 a length
//                                      outside kMinLength..kMaxLength UTF-16 units, 2 a name
//                                      holding one of the refused words, -1 the player's own
//                                      name) and "fee": 0 until the player's first change went
//                                      through, kFee after it;
//   POST "api/game/changename"         "newName": checked again as above; with the fee held in
//                                      hard currency the fee is taken, the profile's
//                                      "socialName" becomes the name and later inquiries quote
//                                      the fee; short of it, -1 and nothing changes.
// Neither reply carries the profile. With `refuseAll` set (from any thread) both paths answer 500.

#include "testing/backend/FixtureGame.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pitlune::testing {

struct FixtureNameChanges {
    static constexpr int32_t kMinLength = 2;
    static constexpr int32_t kMaxLength = 12;
    static constexpr int32_t kFee = 40;
    // Lower-case words a name may not hold.
    std::vector<std::string> refusedWords = {"rude"};
    std::atomic<bool> refuseAll{false};
    std::map<std::string, int> changes;  // quarn id -> names changed (the server's thread only)
};

}  // namespace pitlune::testing
