/*
 * Checks reading, writing, generating and ordering of 128-bit identifiers. One sample value links
 * most of the tests: each accepted spelling must parse to it, and its text and byte forms must
 * convert back and forth without loss. Rejected spellings must fail through both the throwing and
 * the non-throwing parser, with an exact message from the former.
 */
#include "base/Exceptions.h"
#include "base/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace {

constexpr const char* kText = "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5";

TEST(Guid, ParsesEveryAcceptedForm) {
    const char* forms[] = {
        "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5",   "A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5",
        "a0b1c2d3e4f5a6b7c8d9eaf1a2b3c4d5",       "{a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5}",
        "(A0b1C2d3-e4F5-a6b7-C8D9-eaf1a2b3c4d5)", "  a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5\t\n",
    };
    for (const char* form : forms) {
        // Letter case, wrappers and surrounding whitespace are not kept, so each spelling prints
        // back in the same lowercase dashed form.
        EXPECT_EQ(base::Guid::Parse(form).ToString(), kText) << form;
        EXPECT_EQ(base::Guid::TryParse(form), base::Guid::Parse(kText)) << form;
    }
}

TEST(Guid, RejectsOtherForms) {
    struct Case {
        const char* text;
        const char* message;
    };
    const char* dashes = "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).";
    const char* hex = "Guid string should only contain hexadecimal characters.";
    const char* unknown = "Unrecognized Guid format.";
    // The expected message depends on the overall shape first. Texts of 34 or 35 characters match
    // no form, a text of 36 must have its dashes in the right places and nowhere else, and only
    // then are the digits judged. The last entry is 38 characters long inside braces, the same as
    // the braced form, so it is reported for its dashes.
    const Case cases[] = {
        {"", unknown},
        {"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d", unknown},
        {"a0b1c2d3e4f5a6b7c8d9eaf1a2b3c4d5ff", unknown},
        {"a0b1c2d3-e4f5-a6b7-c8d9eeaf1a2b3c4d5", dashes},
        {"a0b1c2d3+e4f5-a6b7-c8d9-eaf1a2b3c4d5", dashes},
        {"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c-d5", dashes},
        {"g0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5", hex},
        {"a0b1c2d3e4f5a6b7c8d9eaf1a2b3c4dx", hex},
        {"{a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5)", unknown},
        {"[a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5]", unknown},
        {"{0xa0b1c2d3,0xe4f5,0xa6b7,{0xc8,0xd9}}", dashes},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(base::Guid::TryParse(c.text)) << c.text;
        try {
            base::Guid::Parse(c.text);
            ADD_FAILURE() << "parsed " << c.text;
        } catch (const base::FormatException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(Guid, TextAndByteForms) {
    const base::Guid guid = base::Guid::Parse(kText);
    EXPECT_EQ(guid.ToString('N'), "a0b1c2d3e4f5a6b7c8d9eaf1a2b3c4d5");
    EXPECT_EQ(guid.ToString('B'), "{a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5}");
    EXPECT_EQ(guid.ToString('P'), "(a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5)");
    EXPECT_THROW(guid.ToString('Q'), base::FormatException);

    // The first three groups are stored lowest byte first, so a0b1c2d3 becomes d3 c2 b1 a0, while
    // the last eight bytes keep the order of the text.
    const std::array<uint8_t, 16> bytes{0xd3, 0xc2, 0xb1, 0xa0, 0xf5, 0xe4, 0xb7, 0xa6,
                                        0xc8, 0xd9, 0xea, 0xf1, 0xa2, 0xb3, 0xc4, 0xd5};
    EXPECT_EQ(guid.ToByteArray(), bytes);
    EXPECT_EQ(base::Guid::FromByteArray(bytes), guid);
    // One byte short of the required 16.
    const uint8_t shortBytes[15] = {};
    EXPECT_THROW(base::Guid::FromByteArray(shortBytes), base::ArgumentException);

    EXPECT_EQ(base::Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(base::Guid().IsEmpty());
    EXPECT_FALSE(guid.IsEmpty());
}

TEST(Guid, NewGuidsAreRandomVersionFour) {
    std::unordered_set<base::Guid> seen;
    for (int i = 0; i < 64; ++i) {
        const base::Guid guid = base::Guid::NewGuid();
        const std::string text = guid.ToString();
        // Index 14 is the first digit of the third group, which holds the version. Index 19 starts
        // the fourth group, whose top two bits are fixed at binary 10, leaving only 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_TRUE(seen.insert(guid).second) << text;
    }
}

TEST(Guid, OrderFollowsTheGroupsAsUnsignedNumbers) {
    // Neighbours are chosen to expose a wrong comparison: 7fffffff before 80000000 fails if the
    // group is treated as signed, and also if the stored bytes are compared in order, since the
    // low byte comes first.
    const char* ascending[] = {
        "00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000001",
        "00000000-0000-0001-0000-000000000000", "00000000-ffff-0000-0000-000000000000",
        "7fffffff-0000-0000-0000-000000000000", "80000000-0000-0000-0000-000000000000",
        "ffffffff-ffff-ffff-ffff-ffffffffffff",
    };
    for (std::size_t i = 1; i < std::size(ascending); ++i) {
        EXPECT_LT(base::Guid::Parse(ascending[i - 1]), base::Guid::Parse(ascending[i])) << ascending[i];
    }
    // The larger value is listed first, so finding the empty one at the front shows that the set
    // sorted them.
    std::set<base::Guid> ordered{base::Guid::Parse(ascending[6]), base::Guid::Parse(ascending[0])};
    EXPECT_EQ(*ordered.begin(), base::Guid::Empty);
}

}  // namespace
