// The web store's deep links and pre-authorised links, read strictly.

#include "features/store/webstore/WebStoreLinks.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

// The code is decoded exactly once and then checked: "ab%2Dcd" gives "ab-cd", while "ab%252D"
// becomes "ab%2D", whose leftover percent sign is refused. Scheme, host and path must match to the
// letter, so an upper-case scheme fails. The length limit is 128 characters, with 128 accepted and
// 129 refused.
TEST(WebStoreLinks, OnlyAnExactAccountLinkGivesItsChallengeDecodedOnce) {
    const std::pair<std::string, std::optional<std::string>> links[] = {
        {"pitlune://stash/login?code=abc-123_X.~", "abc-123_X.~"},
        {"pitlune://stash/login?code=ab%2Dcd", "ab-cd"},
        {"pitlune://stash/login?code=ab%252D", std::nullopt},  // "%" after one decoding: refused
        {"pitlune://stash/login?code=", std::nullopt},
        {"pitlune://stash/login?code=abc&next=evil", std::nullopt},
        {"pitlune://stash/login?code=a/login?code=b", std::nullopt},
        {"pitlune://stash/login?code=a b", std::nullopt},
        {"pitlune://stash/login?code=ab%2", std::nullopt},
        {"pitlune://stash/login?code=ab%zz", std::nullopt},
        {"pitlune://stashx/login?code=abc", std::nullopt},
        {"PITLUNE://stash/login?code=abc", std::nullopt},
        {"other://pitlune://stash/login?code=abc", std::nullopt},
        {"pitlune://stash/other?code=abc", std::nullopt},
        {"pitlune://stash/login?code=" + std::string(128, 'a'), std::string(128, 'a')},
        {"pitlune://stash/login?code=" + std::string(129, 'a'), std::nullopt},
    };
    // Streaming the link names the failing row, since one assertion serves the whole table.
    for (const auto& [link, challenge] : links) EXPECT_EQ(ParseWebStoreChallenge(link), challenge) << link;
}

// Unlike the deep link's scheme, the https scheme is matched without regard to case.
TEST(WebStoreLinks, PreAuthorisedLinksOpenOnlyOverHttps) {
    EXPECT_TRUE(IsSafePreAuthUrl("https://store.example/redirect?token=t"));
    EXPECT_TRUE(IsSafePreAuthUrl("HTTPS://store.example"));
    EXPECT_FALSE(IsSafePreAuthUrl("http://store.example/redirect?token=t"));
    EXPECT_FALSE(IsSafePreAuthUrl("javascript:alert(1)"));
    EXPECT_FALSE(IsSafePreAuthUrl("file:///etc/passwd"));
    // A host is required: here nothing follows the slashes, and in the next line the path starts
    // straight after them.
    EXPECT_FALSE(IsSafePreAuthUrl("https://"));
    EXPECT_FALSE(IsSafePreAuthUrl("https:///path"));
    // A space or line break anywhere refuses the whole link; it is not trimmed off.
    EXPECT_FALSE(IsSafePreAuthUrl("https://store.example/a b"));
    EXPECT_FALSE(IsSafePreAuthUrl(std::string("https://store.example/\n")));
}

}  // namespace
}  // namespace pitlune::store
