// ASCII case rules: only A-Z and a-z change, whatever the process's locale; bytes of UTF-8
// texts (names of drivers, clubs and countries) stay as they are and order by their value.
#include "base/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(base::AsciiUppered("Ren\xC9 zo\xEB [7]"), "REN\xC9 ZO\xEB [7]");
    EXPECT_EQ(base::AsciiLowered("\xC3\x89MILE"), "\xC3\x89mile");
    EXPECT_FALSE(base::EqualsIgnoreAsciiCase("\xC9", "\xE9"));
}

TEST(AsciiCaseTest, ComparesPrefixesAndOrderWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        bool startsWith, less, greater;
    };
    for (const Case& c : {Case{"Driver_Unlock_12", "driver_unlock_", true, false, true},
                          Case{"driver", "driver_unlock_", false, true, false},
                          Case{"apex", "Brake", false, true, false},
                          Case{"Brake", "apex", false, false, true},
                          Case{"BOOST", "boost", true, false, false},
                          Case{"z", "\xC3\x89", false, true, false}}) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(base::StartsWithIgnoreAsciiCase(c.a, c.b), c.startsWith);
        EXPECT_EQ(base::LessIgnoreAsciiCase(c.a, c.b), c.less);
        EXPECT_EQ(base::LessIgnoreAsciiCase(c.b, c.a), c.greater);
    }
}

}  // namespace
