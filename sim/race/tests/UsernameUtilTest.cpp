/*
 * Checks the made-up guest names and rival flag counts. A name is "Guest" plus up to six digits,
 * taken from an id or derived from a tick count; rival flags vary from call to call around the
 * player's count, so they are tested by bounds.
 */
#include "sim/race/UsernameUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using QZSimulation::UsernameUtil;

TEST(UsernameUtilTest, NameFromIdDropsTheVersionAndVariantDigits) {
    struct Case {
        const char* id;
        const char* name;
    };
    // The characters at positions 14 and 19 are removed, then the first six remaining digits are
    // kept. In the first id this drops the 4 of 4bcd and the 9 of 9def, leaving 4, 9, 2, 1, 1, 2.
    const Case cases[] = {
        {"e4b9c2f1-aaaa-4bcd-9def-a1b2c3d4e5f6", "Guest492112"},
        {"abcdefab-cdef-abcd-efab-cdef12a3bcde", "Guest123"},
        {"abcdefab-cdef-abcd-efab-cdefabcdefab", "Guest"},
        // Shorter ids skip the removals that lie beyond their end.
        {"", "Guest"},
        {"12345678", "Guest123456"},
        {"0123456789abcd5f", "Guest012345"},
        {"aaaaaaaaaaaaaa12345", "Guest2345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsernameUtil::FakeUsernameFromID(c.id), c.name) << c.id;
    }
}

TEST(UsernameUtilTest, FakeUsernameIsGuestAndSixDigits) {
    // Zero and negative ticks must still fill six digits, with no minus sign, and equal ticks must
    // repeat the name.
    for (int64_t ticks : {int64_t{0}, int64_t{638000000000000000}, int64_t{-1}}) {
        const std::string name = UsernameUtil::FakeUsernameAt(ticks);
        ASSERT_EQ(name.size(), 11u) << name;
        EXPECT_EQ(name.substr(0, 5), "Guest");
        for (char c : name.substr(5)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << name;
        EXPECT_EQ(UsernameUtil::FakeUsernameAt(ticks), name);
    }
    EXPECT_EQ(UsernameUtil::FakeUsername().size(), 11u);
}

TEST(UsernameUtilTest, RivalFlagsStayNearThePlayersAndUnderTheCap) {
    // The result varies, so the bounds are tried 50 times. They fit an offset from 3 below to 2
    // above, held between 0 and the cap: 1 gives 0 to 3, 10 gives 7 to 10.
    for (int i = 0; i < 50; ++i) {
        const int32_t low = UsernameUtil::FakeRivalFlags(1, 10);
        EXPECT_GE(low, 0);
        EXPECT_LE(low, 3);
        const int32_t capped = UsernameUtil::FakeRivalFlags(10, 10);
        EXPECT_GE(capped, 7);
        EXPECT_LE(capped, 10);
    }
    // A negative cap wins over the floor of 0.
    EXPECT_EQ(UsernameUtil::FakeRivalFlags(5, -1), -1);
    // Even 3 below INT32_MAX is over this cap, so the result is fixed; a sum that wrapped to a
    // negative number would miss it.
    EXPECT_EQ(UsernameUtil::FakeRivalFlags(INT32_MAX, INT32_MAX - 5) , INT32_MAX - 5);
}

}  // namespace
