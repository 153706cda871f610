#pragma once
// Made-up player names and a bot rival's flag count. Each draw uses a generator of its own,
// never a race's seeded table, so none of it touches the determinism of a race.

#include "base/Determinism.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace QZSimulation {

class UsernameUtil {
public:
    UsernameUtil() = delete;

    // "Guest" and six digits, from a generator seeded with the low 32 bits of the current UTC
    // time in 100-ns ticks: two calls within one clock tick give the same name.
    static std::string FakeUsername();
    // The same for a given tick count, so that the name of a moment can be reproduced.
    static std::string FakeUsernameAt(int64_t utcTicks);

    // "Guest" and at most six digits of the player id, after dropping the characters at
    // index 19 and then 14 (the variant and version digits of a GUID-form id). A removal whose
    // index lies beyond a short id is skipped.
    static std::string FakeUsernameFromID(std::string_view quarnID);

    // A flag count near the player's: min(maxFlags, max(0, playerFlags + r)), r in -3..2.
    static int32_t FakeRivalFlags(int32_t playerFlags, int32_t maxFlags);
};

}  // namespace QZSimulation
