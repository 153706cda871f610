#include "base/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "é" is 2 bytes and 1 unit, "€" 3 bytes and 1 unit, the emoji 4 bytes and 2 units.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";

TEST(Utf16, LengthCountsCodeUnits) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"hello", 5},
        {kMixed, 6},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4},
        {"\xFF", 1},                  // a byte that starts nothing
        {"\xE2\x82", 1},              // a truncated sequence is one replacement
        {"\xE2\x82x", 2},
        {"\xC0\xAF", 2},              // an overlong form: each byte is its own fault
        {"\xED\xA0\x80", 3},          // an encoded surrogate
        {"\xF4\x90\x80\x80", 4},      // beyond U+10FFFF
        {std::string("a\0b", 3), 3},  // an embedded NUL is a character like any other
    };
    for (const auto& c : cases) EXPECT_EQ(base::Utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, TruncationKeepsWholeCharactersAndPairs) {
    struct Case {
        std::size_t maxUnits;
        std::string expected;
    };
    const Case cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a\xC3\xA9"},
        {3, "a\xC3\xA9\xE2\x82\xAC"},
        {4, "a\xC3\xA9\xE2\x82\xAC"},  // the emoji's pair does not fit in one unit
        {5, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {6, kMixed},
        {100, kMixed},
    };
    for (const auto& c : cases) EXPECT_EQ(base::TruncateToUtf16Length(kMixed, c.maxUnits), c.expected) << c.maxUnits;
    EXPECT_EQ(base::TruncateToUtf16Length("ab\xE2\x82", 3), "ab\xE2\x82");
    EXPECT_EQ(base::TruncateToUtf16Length("ab\xE2\x82x", 2), "ab");
}

TEST(Utf16, ConversionsBothWays) {
    const std::u16string units = base::ToUtf16(kMixed);
    EXPECT_EQ(units, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(base::ToUtf8(units), kMixed);
    EXPECT_EQ(base::ToUtf16("x\xFFy"), (std::u16string{u'x', 0xFFFD, u'y'}));
    EXPECT_EQ(base::ToUtf8(std::u16string{0xD83D, u'a', 0xDE00}), "\xEF\xBF\xBD" "a" "\xEF\xBF\xBD");
    EXPECT_EQ(base::ToUtf8(std::u16string{0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF");
}

}  // namespace
