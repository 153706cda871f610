#pragma once
// The bits of the server's user flag word (the profile's "flags").

#include <cstdint>

namespace pitlune {

class UserFlags {
public:
    enum class QZUserAppProfileFlags : int32_t {
        Banned = 1,
        VIP1 = 8,
        VIP2 = 16,
        VIP3 = 32,
        RateRewardClaimed = 64,
        VIP4 = 128,
        VIP0 = 256,  // spender
        LDU = 1024,  // limited data use chosen by the player
        Staff = 2048,
        Influencer = 4096,
    };

    static bool ValueContainsFlag(int32_t value, QZUserAppProfileFlags flag) {
        return (value & static_cast<int32_t>(flag)) != 0;
    }
    static bool IsBanned(int32_t flags) { return ValueContainsFlag(flags, QZUserAppProfileFlags::Banned); }
    static bool HasClaimedRateReward(int32_t flags) {
        return ValueContainsFlag(flags, QZUserAppProfileFlags::RateRewardClaimed);
    }
    static bool HasEnabledLDU(int32_t flags) { return ValueContainsFlag(flags, QZUserAppProfileFlags::LDU); }
};

}  // namespace pitlune
