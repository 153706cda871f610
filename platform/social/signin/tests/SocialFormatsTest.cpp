/*
 * Pins the text and parsing rules of the formatting helpers with tables of input and expected
 * output. The helpers are called directly with no rig or shared state, so each row stands alone.
 * They cover score text, scores and recipient lists read from JSON, masking of secrets, and the
 * escaping of ids put into a request path.
 */
#include "platform/social/signin/SocialFormats.h"

#include <gtest/gtest.h>

#include <limits>

namespace pitlune::QuarnSocial {
namespace {

using F = EScoreFormatType;

TEST(SocialFormatsTest, ScoresArePaddedAfterTheFirstPartWithOneSignInFront) {
    struct Case {
        int64_t value;
        F format;
        const char* text;
    };
    // Fixed-point values carry their decimals in the low digits: 1205 with two decimals is 12.05,
    // and 5 is padded to 0.05. Elapsed times split by 60 with a dot between the parts: 3725
    // seconds is 1 hour, 2 minutes, 5 seconds, so 1.02.05. The smallest int64 has no positive
    // counterpart, so its sign cannot be handled by plain negation.
    const Case cases[] = {
        {1234567, F::k_eInteger, "1,234,567"},
        {-1234, F::k_eInteger, "-1,234"},
        {999, F::k_eInteger, "999"},
        {105, F::k_eFixedPoint1DP, "10.5"},
        {1205, F::k_eFixedPoint2DP, "12.05"},
        {-1205, F::k_eFixedPoint2DP, "-12.05"},
        {5, F::k_eMoney2DP, "0.05"},
        {12005, F::k_eFixedPoint3DP, "12.005"},
        {-7, F::k_eFixedPoint3DP, "-0.007"},
        {125, F::k_eElapsedTimeMin, "2.05"},
        {3725, F::k_eElapsedTimeSec, "1.02.05"},
        {-3725, F::k_eElapsedTimeSec, "-1.02.05"},
        {372507, F::k_eElapsedTimeHun, "1.02.05.07"},
        {4200, F::k_eMoneyWhole, "4200"},
        {std::numeric_limits<int64_t>::min(), F::k_eInteger, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatScore(c.value, c.format), c.text) << c.value << " " << static_cast<int>(c.format);
}

TEST(SocialFormatsTest, OnlyA64BitIntegerIsAScore) {
    using nlohmann::json;
    EXPECT_EQ(ReadGraphScore(json(42)), 42);
    EXPECT_EQ(ReadGraphScore(json(-3)), -3);
    EXPECT_EQ(ReadGraphScore(json(std::numeric_limits<int64_t>::max())), std::numeric_limits<int64_t>::max());
    // The first value is 2^64 - 1, which a JSON number can hold but an int64_t cannot; it must be
    // refused, not wrapped to -1.
    for (const json& bad : {json(18446744073709551615ull), json(1.5), json("42"), json(nullptr), json::array({1}), json(true)})
        EXPECT_FALSE(ReadGraphScore(bad)) << bad.dump();
}

TEST(SocialFormatsTest, AppRequestsCountTheRecipientsOfTo) {
    // The recipients may come as an array or as comma-separated text. Blank pieces do not count,
    // so "1, ,2," gives 2.
    const std::pair<const char*, int64_t> cases[] = {
        {R"({"request":"77","to":["1","2","3"]})", 3},
        {R"({"request":"77","to":"1,2"})", 2},
        {R"({"request":"77","to":"1, ,2,"})", 2},
        {R"({"request":"77","to":""})", 0},
        {R"({"request":"77","token":"tototo"})", 0},  // "to" inside other text never counts
        {R"({"to":{"a":1}})", 0},
        {R"(["to","to"])", 0},
        {"not json to to", 0},
        {"", 0},
    };
    for (const auto& [raw, count] : cases) EXPECT_EQ(CountAppRequestRecipients(raw), count) << raw;
}

TEST(SocialFormatsTest, TokensAndCodesAreMaskedWhereverTheyAppear) {
    EXPECT_EQ(MaskSecrets("GET https://graph.test/me?fields=id&access_token=EAAB123&x=1"),
              "GET https://graph.test/me?fields=id&access_token=***&x=1");
    EXPECT_EQ(MaskSecrets("https://graph.test/me?access_token=EAAB123"), "https://graph.test/me?access_token=***");
    EXPECT_EQ(MaskSecrets(R"({"access_token":"EAAB123","id":"5"})"), R"({"access_token":"***","id":"5"})");
    // The second argument names further secrets to hide by value, for codes that stand in free
    // text with no access_token key before them.
    EXPECT_EQ(MaskSecrets("code 4/abc then 4/abc again", {"4/abc", ""}), "code *** then *** again");
    EXPECT_EQ(MaskSecrets("nothing secret"), "nothing secret");
}

TEST(SocialFormatsTest, APlayerIdIsOnePathSegment) {
    EXPECT_EQ(EncodePathSegment("1234"), "1234");
    // The dots may stay because the slash after them is escaped, so the text is no longer a
    // parent-folder step. An id that is exactly ".." has its dots escaped too, while "a..b" is
    // left as it is.
    EXPECT_EQ(EncodePathSegment("../me?x=1&access_token=a"), "..%2Fme%3Fx%3D1%26access_token%3Da");
    // The explicit length keeps the zero byte and the c after it in the string.
    EXPECT_EQ(EncodePathSegment(std::string("a b\0c", 5)), "a%20b%00c");
    EXPECT_EQ(EncodePathSegment(".."), "%2E%2E");
    EXPECT_EQ(EncodePathSegment("a..b"), "a..b");
}

}  // namespace
}  // namespace pitlune::QuarnSocial
