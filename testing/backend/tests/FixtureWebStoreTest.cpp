// The fixture backend's web store and statistics through the real REST client: a link code
// works once, a linked player's prizes are credited once each, pre-authorised links are https,
// and statistics answer for known players only.

#include "backend/rest/testing/RestRig.h"
#include "testing/backend/FixtureWebStore.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

using Answer = RouteAnswer;

// Runs the web store as one player's sequence: linking the account makes two prizes claimable, and
// claims move them from the unclaimed list to the history. Coins and cash are compared with
// balances taken between the link and the first claim. A second test covers the pre-authorised
// link and the statistics, which need no linking first.
class FixtureWebStoreTest : public ::testing::Test, protected RouteCallRig {};

TEST_F(FixtureWebStoreTest, ALinkCodeWorksOnceAndEachPrizeIsCreditedOnce) {
    EXPECT_FALSE(Call("api/game/paddock/hasunclaimedprizes", std::nullopt).json["hasUnclaimedPrizes"].get<bool>());
    // A wrong code is refused without spoiling the right one, which still works on the next call.
    EXPECT_EQ(Call("api/game/webstore/accountlink", Payload{{"loginCode", "WRONG"}, {"appsFlyerId", ""}}).status, 400);
    const Payload link{{"loginCode", std::string(kFixtureWebStoreChallenge)}, {"appsFlyerId", ""}};
    EXPECT_EQ(Call("api/game/webstore/accountlink", link).status, 200);
    EXPECT_EQ(Call("api/game/webstore/accountlink", link).status, 400);  // used

    const Answer unclaimed = Call("api/game/paddock/unclaimedprizes", std::nullopt);
    ASSERT_EQ(unclaimed.json["prizes"].size(), 2u);
    // Both balances are taken before the first claim, as the totals at the end are measured from
    // here.
    const int64_t soft = Balance("softCurrency");
    const int64_t hard = Balance("hardCurrency");
    const Answer first = Call("api/game/paddock/claimprize", Payload{{"prizeId", "ws-prize-1"}});
    ASSERT_EQ(first.status, 200);
    // Still true, because ws-prize-2 is left; it turns false with the second claim.
    EXPECT_TRUE(first.json["hasUnclaimedPrizes"].get<bool>());
    EXPECT_EQ(first.json["user"]["softCurrency"].get<int64_t>(), soft + kFixtureWebStorePrizeCoins);
    // A repeated claim is a conflict, 409, and the coin balance below shows that it paid nothing
    // more.
    EXPECT_EQ(Call("api/game/paddock/claimprize", Payload{{"prizeId", "ws-prize-1"}}).status, 409);
    const Answer second = Call("api/game/paddock/claimprize", Payload{{"prizeId", "ws-prize-2"}});
    EXPECT_FALSE(second.json["hasUnclaimedPrizes"].get<bool>());
    EXPECT_EQ(Balance("softCurrency"), soft + kFixtureWebStorePrizeCoins);
    // The cash is checked once as the sum over both claims, so this line does not tell which prize
    // paid which part.
    EXPECT_EQ(Balance("hardCurrency"), hard + kFixtureWebStoreBonusCash + kFixtureWebStorePrizeCash);
    EXPECT_EQ(Call("api/game/paddock/prizeshistory", std::nullopt).json["prizes"].size(), 2u);
    EXPECT_TRUE(Call("api/game/paddock/unclaimedprizes", std::nullopt).json["prizes"].empty());
}

TEST_F(FixtureWebStoreTest, PreAuthorisedLinksAreHttpsAndStatisticsAnswerForKnownPlayers) {
    const Answer link = Call("api/game/webstore/generatepreauthurl", Payload{{"appsFlyerId", ""}, {"target", "STORE"}});
    ASSERT_EQ(link.status, 200);
    // rfind with position 0 can match at the very start only, so this is a prefix test; the text
    // after "auth=" is left unchecked.
    EXPECT_EQ(link.json["url"].get<std::string>().rfind(std::string(kFixtureWebStoreUrl) + "store?auth=", 0), 0u);
    EXPECT_EQ(Call("api/game/webstore/generatepreauthurl", Payload{{"appsFlyerId", ""}, {"target", "ELSEWHERE"}}).status, 400);

    const Answer stats = Call("api/game/stats", Payload{{"quarnId", player}, {"region", "eu"}});
    ASSERT_EQ(stats.status, 200);
    EXPECT_EQ(stats.json["stats"]["skillPoints"], kFixtureSkillPoints);
    // The region is the same as in the accepted request, so the unknown player id is what makes
    // the difference.
    EXPECT_EQ(Call("api/game/stats", Payload{{"quarnId", "nobody"}, {"region", "eu"}}).status, 404);
}

}  // namespace
}  // namespace pitlune::testing
