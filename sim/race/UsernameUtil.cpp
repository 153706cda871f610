/*
 * Builds guest names from a clock-seeded draw or from the digits of an id, and draws a rival's
 * flag count around the player's.
 */
#include "sim/race/UsernameUtil.h"

#include "base/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace QZSimulation {

namespace {

int64_t UtcNowTicks() { return base::DateTime::UtcNow().Ticks(); }

uint32_t SeedFromTicks(int64_t ticks) { return static_cast<uint32_t>(static_cast<uint64_t>(ticks)); }

}  // namespace

std::string UsernameUtil::FakeUsername() { return FakeUsernameAt(UtcNowTicks()); }

std::string UsernameUtil::FakeUsernameAt(int64_t utcTicks) {
    std::mt19937 generator(SeedFromTicks(utcTicks));
    // Both bounds are inclusive, so 999999 is never drawn.
    std::uniform_int_distribution<int32_t> draw(0, 999998);
    char digits[8];
    // Zero padding keeps six digits: 42 gives Guest000042.
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(draw(generator)));
    return std::string("Guest") + digits;
}

std::string UsernameUtil::FakeUsernameFromID(std::string_view quarnID) {
    std::string id(quarnID);
    // Index 19 goes first, because erasing 14 would shift the later characters down by one.
    if (id.size() > 19) id.erase(19, 1);
    if (id.size() > 14) id.erase(14, 1);
    std::string name = "Guest";
    for (char c : id) {
        if (c < '0' || c > '9') continue;
        name.push_back(c);
        // Five letters plus six digits make 11; an id with fewer digits gives a shorter name.
        if (name.size() == 11) break;
    }
    return name;
}

int32_t UsernameUtil::FakeRivalFlags(int32_t playerFlags, int32_t maxFlags) {
    std::uniform_int_distribution<int32_t> draw(-3, 2);
    std::mt19937 generator(SeedFromTicks(UtcNowTicks()));
    // Widened, so that a count at the top of the int range cannot overflow.
    const int64_t near = std::max<int64_t>(0, static_cast<int64_t>(playerFlags) + draw(generator));
    // The cap is applied last, so maxFlags wins even over the floor of 0.
    return static_cast<int32_t>(std::min<int64_t>(maxFlags, near));
}

}  // namespace QZSimulation
