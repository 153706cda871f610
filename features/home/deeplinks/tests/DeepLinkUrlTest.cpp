/*
 * Checks ParseDeepLinkUrl from both sides: links it accepts, with the exact payload their query
 * yields, and links it refuses, with a fragment of the reason it reports. Accepted links use the
 * app's own scheme or https on the configured share domain. A link made by GenerateDeepLinkURL is
 * also read back, which ties the writing and the reading code together.
 */
#include "features/home/deeplinks/DeepLinkUrl.h"

#include <gtest/gtest.h>

namespace pitlune::deeplinks {
namespace {

const ClubShareSettings kShare{"pitlune.link.example", "https://www.example.com/pitlune"};

TEST(DeepLinkUrlTest, TheQueryOfAnAppOrShareLinkIsThePayload) {
    struct Case {
        const char* url;
        DeepLinkData expected;
    };
    // Scheme and host ignore letter case, and the path and the part after # leave no trace in the
    // payload. In the third link both %20 and + become blanks, the empty piece between the two &
    // is skipped, and "Flag" without = gets an empty value.
    const Case cases[] = {
        {"pitlune://open?DeepLinkAction=GotoStore&StoreSection=SpecialOffer",
         {{"DeepLinkAction", "GotoStore"}, {"StoreSection", "SpecialOffer"}}},
        {"PITLUNE://open/store_1?DeepLinkAction=ShowGrandPrix#ignored", {{"DeepLinkAction", "ShowGrandPrix"}}},
        {"pitlune://?OfferEvent=winter%20sale+now&&Flag", {{"OfferEvent", "winter sale now"}, {"Flag", ""}}},
        {"pitlune://open", {}},
        // The share link the club screens make comes back whole.
        {"https://pitlune.link.example/iViG?pid=client&af_dp=pitlune%3A%2F%2F&c=ClubsShare&DeepLinkAction=ShowClubAction"
         "&ClubID=0f8fad5b-d9cb-469f-a165-70867728950e",
         {{"pid", "client"}, {"af_dp", "pitlune://"}, {"c", "ClubsShare"}, {"DeepLinkAction", "ShowClubAction"},
          {"ClubID", "0f8fad5b-d9cb-469f-a165-70867728950e"}}},
        {"https://PITLUNE.LINK.EXAMPLE/iViG?DeepLinkAction=GotoStore", {{"DeepLinkAction", "GotoStore"}}},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the check below proves a successful parse clears an old
        // message.
        std::string error = "stale";
        const auto data = ParseDeepLinkUrl(c.url, kShare, error);
        // Has to stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(data.has_value()) << c.url << ": " << error;
        EXPECT_EQ(*data, c.expected) << c.url;
        EXPECT_EQ(error, "") << c.url;
    }
    // The club link made by GenerateDeepLinkURL reads back to its club.
    const auto club = base::Guid::TryParse("0f8fad5b-d9cb-469f-a165-70867728950e");
    std::string error;
    const auto back = ParseDeepLinkUrl(GenerateDeepLinkURL(*club, kShare), kShare, error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->at("ClubID"), "0f8fad5b-d9cb-469f-a165-70867728950e");
    // The address was percent-encoded inside the link, so equality shows that encoding and
    // decoding undo each other.
    EXPECT_EQ(back->at("af_web_dp"), kShare.webPageAddress);
}

TEST(DeepLinkUrlTest, UnsafeOrBrokenLinksAreRefusedWithTheirReason) {
    struct Case {
        std::string url;
        const char* reason;
    };
    // The share domain must be the whole host: a longer host that begins with it, or a user name
    // before it, is refused, and so is plain http. Escapes in a path are refused as they stand,
    // without decoding them to dots first. The last URL exceeds the limit by its 17 leading
    // characters.
    const Case cases[] = {
        {"file:///etc/passwd", "only pitlune:// links"},
        {"/etc/passwd", "only pitlune:// links"},
        {"http://pitlune.link.example/iViG?DeepLinkAction=GotoStore", "only pitlune:// links"},
        {"javascript:alert(1)", "only pitlune:// links"},
        {"https://evil.example/iViG?DeepLinkAction=GotoStore", "share link's domain"},
        {"https://pitlune.link.example.evil.example/?DeepLinkAction=GotoStore", "share link's domain"},
        {"https://user@pitlune.link.example/?a=b", "share link's domain"},
        {"pitlune://open/../../etc?DeepLinkAction=GotoStore", "path may hold only"},
        {"pitlune://open/%2e%2e/x", "path may hold only"},
        {"pitlune://open\\..\\x", "host is not a name"},
        {"pitlune://open?DeepLinkAction=Goto\nStore", "blanks or control"},
        {"pitlune://open?DeepLinkAction=Goto Store", "blanks or control"},
        {"pitlune://open?DeepLinkAction=Goto%0AStore", "broken or control escape"},
        {"pitlune://open?DeepLinkAction=GotoStore%", "broken or control escape"},
        {"pitlune://open?DeepLinkAction=GotoStore%4", "broken or control escape"},
        {"pitlune://open?DeepLinkAction=%zzx", "broken or control escape"},
        {"pitlune://open?=GotoStore", "empty key"},
        {"pitlune://open?ClubID=a&ClubID=b", "'ClubID' twice"},
        {"pitlune://open?a=" + std::string(k_maxDeepLinkUrlLength, 'x'), "longer than 2048"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDeepLinkUrl(c.url, kShare, error).has_value()) << c.url;
        // Looks for a fragment, so the full message may also name details such as the key that
        // came twice.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.url << ": " << error;
    }
    // Without a link domain set, no https link is followed.
    std::string error;
    // The same host passes with kShare above, so the settings alone decide here.
    EXPECT_FALSE(ParseDeepLinkUrl("https://pitlune.link.example/?a=b", ClubShareSettings{}, error).has_value());
}

}  // namespace
}  // namespace pitlune::deeplinks
