// The fixture backend's game side through the real REST client: each player has state of its
// own, the sync refuses a stale content hash, purchases and rewards change the balances the
// next replies carry, a round-up reports the match only after the scripted number of calls,
// and a recovery finds the account a social sign-in belongs to.

#include "backend/rest/RestText.h"
#include "backend/rest/testing/RestRig.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

using Answer = RouteAnswer;

class GameSideTest : public ::testing::Test, protected RouteCallRig {};

TEST_F(GameSideTest, TheSyncRefusesAStaleContentHashAndCarriesThePlayersProfile) {
    const Answer stale = Call("api/game/sync_v2", std::nullopt, std::string("old-hash"));
    EXPECT_EQ(stale.status, 406);
    const Answer content = Call("api/content/latest_v2", std::nullopt, std::string("saved-hash-empty"));
    ASSERT_EQ(content.status, 200);
    const std::string hash = content.json.at("globalhash").get<std::string>();
    EXPECT_EQ(hash, rig.backend.ContentHash());
    const Answer synced = Call("api/game/sync_v2", std::nullopt, hash);
    ASSERT_EQ(synced.status, 200);
    EXPECT_EQ(synced.json["user"]["quarnId"], player);
    EXPECT_EQ(synced.json["user"]["softCurrency"].get<int64_t>(), Balance("softCurrency"));
    // A first login: registered at the previous login, dates the client can read.
    EXPECT_EQ(synced.json["user"]["registrationDate"], synced.json["user"]["previousLoginDate"]);
    EXPECT_TRUE(base::DateTime::TryParseIso(synced.json["user"]["registrationDate"].get<std::string>()));

    // New content on the server: the hash the client holds is stale again.
    rig.backend.SetContentHash("grid-2");
    EXPECT_EQ(Call("api/game/sync_v2", std::nullopt, hash).status, 406);
    EXPECT_EQ(Call("api/content/latest_v2", std::nullopt, hash).json["globalhash"], "grid-2");
    EXPECT_EQ(Call("api/game/sync_v2", std::nullopt, std::string("grid-2")).status, 200);
    rig.ExpectNoSecretsLogged();
}

TEST_F(GameSideTest, PurchasesChangeTheBalancesOfTheirPlayerOnly) {
    const Answer store = Call("api/game/storecontent", std::nullopt);
    ASSERT_EQ(store.status, 200);
    ASSERT_EQ(store.json["entries"].size(), 3u);

    const int64_t soft = Balance("softCurrency");
    const Answer crate = Call("api/game/purchasestoreentry", Payload{{"storeEntryId", "entry-crate"}, {"currencyType", "softCurrency"}});
    ASSERT_EQ(crate.status, 200) << crate.message;
    EXPECT_EQ(crate.json["user"]["softCurrency"].get<int64_t>(), soft - 500);
    EXPECT_EQ(crate.json["storeEntry"]["numberPurchased"], 1);
    EXPECT_EQ(Balance("softCurrency"), soft - 500);
    EXPECT_EQ(Call("api/game/storecontent", std::nullopt).json["entries"][0]["numberPurchased"], 1);

    struct Refusal {
        const char* name;
        Payload body;
        int32_t status;
    };
    rig.backend.SetProfileValue(player, "hardCurrency", 10);
    const Refusal refusals[] = {
        {"too few coins", {{"storeEntryId", "entry-driver"}, {"currencyType", "hardCurrency"}}, 400},
        {"wrong currency", {{"storeEntryId", "entry-driver"}, {"currencyType", "softCurrency"}}, 400},
        {"real money", {{"storeEntryId", "entry-gems"}, {"currencyType", ""}}, 400},
        {"unknown entry", {{"storeEntryId", "entry-none"}, {"currencyType", "softCurrency"}}, 404},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(Call("api/game/purchasestoreentry", r.body).status, r.status) << r.name;
    EXPECT_EQ(Balance("hardCurrency"), 10);

    // The offer: its price taken, its currency reward added, its other rewards listed; once.
    rig.backend.SetProfileValue(player, "hardCurrency", 300);
    const int64_t softBefore = Balance("softCurrency");
    const Answer offer = Call("api/game/claimofferv3", Payload{{"offerId", "offer-starter"}, {"currencyType", "hardCurrency"}});
    ASSERT_EQ(offer.status, 200) << offer.message;
    EXPECT_EQ(Balance("hardCurrency"), 200);
    EXPECT_EQ(Balance("softCurrency"), softBefore + 1500);
    ASSERT_EQ(offer.json["rewards"].size(), 4u);
    EXPECT_EQ(offer.json["rewards"][0]["amount"], 3);
    EXPECT_EQ(Call("api/game/claimofferv3", Payload{{"offerId", "offer-starter"}, {"currencyType", "hardCurrency"}}).status, 400);
    // A free offer (a compensation), named "hardCurrency" as the client names it: no charge, its
    // reward added; once.
    rig.backend.SetOffers(nlohmann::ordered_json::array({{{"id", "offer-free"}, {"maxClaims", 1}, {"softCurrency1Cost", 0},
                                                          {"hardCurrency1Cost", 0},
                                                          {"rewards", nlohmann::ordered_json::array({{{"type", 0}, {"amount", 250}}})}}}));
    const int64_t hardBeforeFree = Balance("hardCurrency");
    const int64_t softBeforeFree = Balance("softCurrency");
    const Answer free = Call("api/game/claimofferv3", Payload{{"offerId", "offer-free"}, {"currencyType", "hardCurrency"}});
    ASSERT_EQ(free.status, 200) << free.message;
    EXPECT_EQ(Balance("hardCurrency"), hardBeforeFree);
    EXPECT_EQ(Balance("softCurrency"), softBeforeFree + 250);
    EXPECT_EQ(Call("api/game/claimofferv3", Payload{{"offerId", "offer-free"}, {"currencyType", "hardCurrency"}}).status, 400);

    // Another install is another player with the sample's balances.
    const std::string first = player;
    LogIn();
    ASSERT_NE(player, first);
    EXPECT_EQ(Call("api/game/sync_v2", std::nullopt).json["user"]["softCurrency"].get<int64_t>(), soft);
    EXPECT_EQ(rig.backend.Profile(first)["hardCurrency"], 200);
}

// The coin mini store's quote and purchase: the quote carries the asking player's own profile
// (the client drops its data for another account's), the purchase takes the quoted cash and
// grants the coins, and a refusal changes nothing.
TEST_F(GameSideTest, TheCoinQuoteCarriesThePlayersProfileAndThePurchaseTradesThatCashForTheCoins) {
    struct Quote {
        int64_t coins;
        int64_t cash;
    };
    for (const Quote q : {Quote{300, 12}, Quote{301, 13}, Quote{1, 1}, Quote{25, 1}}) {
        const Answer quote = Call("api/game/currencyprice", Payload{{"softCurrency", q.coins}});
        ASSERT_EQ(quote.status, 200) << q.coins << " " << quote.message;
        EXPECT_EQ(quote.json["hardCurrencyPrice"].get<int64_t>(), q.cash) << q.coins;
        EXPECT_EQ(quote.json["user"]["quarnId"], player) << q.coins;
    }

    rig.backend.SetProfileValue(player, "hardCurrency", 20);
    const int64_t soft = Balance("softCurrency");
    const Answer bought = Call("api/game/purchasecoins", Payload{{"softCurrency", 300}});
    ASSERT_EQ(bought.status, 200) << bought.message;
    EXPECT_EQ(bought.json["user"]["quarnId"], player);
    EXPECT_EQ(bought.json["user"]["hardCurrency"].get<int64_t>(), 8);
    EXPECT_EQ(bought.json["user"]["softCurrency"].get<int64_t>(), soft + 300);
    EXPECT_EQ(Balance("hardCurrency"), 8);
    EXPECT_EQ(Balance("softCurrency"), soft + 300);

    struct Refusal {
        const char* name;
        Payload body;
    };
    const Refusal refusals[] = {
        {"short of cash (9 for 201 coins)", {{"softCurrency", 201}}},
        {"no coins asked", Payload::object()},
        {"zero coins", {{"softCurrency", 0}}},
        {"negative coins", {{"softCurrency", -50}}},
        {"coins as text", {{"softCurrency", "300"}}},
        {"a part of a coin", {{"softCurrency", 2.5}}},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(Call("api/game/purchasecoins", r.body).status, 400) << r.name;
        EXPECT_EQ(Balance("hardCurrency"), 8) << r.name;
        EXPECT_EQ(Balance("softCurrency"), soft + 300) << r.name;
    }
    EXPECT_EQ(Call("api/game/currencyprice", Payload{{"softCurrency", 0}}).status, 400);
    // Exactly the cash asked: bought, nothing left.
    ASSERT_EQ(Call("api/game/purchasecoins", Payload{{"softCurrency", 200}}).status, 200);
    EXPECT_EQ(Balance("hardCurrency"), 0);
    EXPECT_EQ(Balance("softCurrency"), soft + 500);
}

TEST_F(GameSideTest, ARoundUpReportsTheMatchAfterTheScriptedStaleCalls) {
    rig.backend.SetStaleRoundupCalls(2);
    const Answer match = Call("api/game/matchmake");
    ASSERT_EQ(match.status, 200);
    EXPECT_FALSE(match.json["key"].get<std::string>().empty());
    EXPECT_EQ(match.json["user"]["quarnId"], player);
    const int64_t soft = Balance("softCurrency");
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Call("api/game/raceroundup_v2", std::nullopt).json["lastMatchId"].is_null()) << i;
    const Answer roundup = Call("api/game/raceroundup_v2", std::nullopt);
    EXPECT_EQ(roundup.json["lastMatchId"], player + "-match-1");
    EXPECT_EQ(roundup.json["user"]["softCurrency"].get<int64_t>(), soft + FixtureBackend::kRaceWinSoftCurrency);
    // The winnings come once; the next match's round-up goes stale again first.
    EXPECT_EQ(Call("api/game/raceroundup_v2", std::nullopt).json["user"]["softCurrency"].get<int64_t>(),
              soft + FixtureBackend::kRaceWinSoftCurrency);
    ASSERT_EQ(Call("api/game/gpevent/matchmake").status, 200);
    EXPECT_EQ(Call("api/game/raceroundup_v2", std::nullopt).json["lastMatchId"], player + "-match-1");
    EXPECT_EQ(Call("api/game/featureraces/matchmake").status, 200);
    rig.ExpectNoSecretsLogged();
}

// The round-up of a race weekend race carries the player's entry in the running event, the
// board of his bucket and, while his tier has a loadout challenge for the running round, what it
// pays with whether he met it; the round-up of any other race carries none of them.
TEST_F(GameSideTest, ARaceWeekendRacesRoundUpCarriesTheEntryAndTheRoundsLoadoutChallenge) {
    rig.backend.SetClaims({{"userId", player}});  // the race weekend paths' player is the game's
    const nlohmann::ordered_json points{{"itemGUID", ""}, {"type", 8}, {"amount", 15}};
    std::string qualifying, opening;
    rig.backend.WithRaceWeekends([&](FixtureRaceWeekends& weekends) {
        weekends.AddEvent(6 * FixtureRaceWeekends::kRoundSeconds, "over");  // over, though entered
        qualifying = weekends.AddEvent(3600);
        opening = weekends.AddEvent(3 * FixtureRaceWeekends::kRoundSeconds + 60);
        weekends.loadoutChallenges = {{{"name", "Reds"}, {"winnerOnly", true}, {"rewards", {points}}, {"pitPassTrophies", 3}},
                                      nullptr, nullptr};
        FixtureRaceWeekends::Entry entry;
        entry.quarnId = player;
        entry.tier = 1;
        entry.buckets.assign(5, FixtureRaceWeekends::kEmptyBucket);
        entry.buckets[0] = qualifying + "-bucket-0";
        weekends.entries["gp-1"][player] = entry;
        weekends.entries[qualifying][player] = entry;
    });
    const auto roundupAfter = [&](const std::string& matchmakePath) {
        EXPECT_EQ(Call(matchmakePath).status, 200) << matchmakePath;
        return Call("api/game/raceroundup_v2", std::nullopt).json;
    };
    const char* const members[] = {"gpEventPlayerData", "gpLeaderboardEntries", "gpLoadoutChallengeRewards",
                                   "gpLoadoutChallengePlayerCompleted", "gpLoadoutChallengeRivalCompleted"};
    const nlohmann::json duel = roundupAfter("api/game/matchmake");
    EXPECT_EQ(duel["lastMatchId"], player + "-match-1");
    for (const char* member : members) EXPECT_FALSE(duel.contains(member)) << member;

    // The tiers list the challenge the round-up names.
    const nlohmann::json synced = Call("api/game/sync_v2", std::nullopt).json;
    ASSERT_EQ(synced["gpEvents"].size(), 3u);
    EXPECT_EQ(synced["gpEvents"][1]["difficultyTiers"][1]["loadoutChallenges"][0]["name"], "Reds");
    EXPECT_TRUE(synced["gpEvents"][1]["difficultyTiers"][1]["loadoutChallenges"][1].is_null());

    const nlohmann::json race = roundupAfter("api/game/gpevent/matchmake");
    EXPECT_EQ(race["lastMatchId"], player + "-match-2");
    const nlohmann::json& data = race["gpEventPlayerData"];
    EXPECT_EQ(data["quarnId"], player);
    EXPECT_EQ(data["eventId"], qualifying) << "the running event's entry, not the finished one's";
    EXPECT_EQ(data["difficultyTier"], 1);
    EXPECT_EQ(data["status"], 0);
    EXPECT_EQ(data["buckets"][0], qualifying + "-bucket-0");
    EXPECT_EQ(data, synced["gpEventPlayerDataArray"][1]) << "as the sync lists the entry";
    ASSERT_FALSE(race["gpLeaderboardEntries"].empty());
    EXPECT_EQ(race["gpLeaderboardEntries"][0]["bucketId"], qualifying + "-bucket-0");
    EXPECT_EQ(race["gpLoadoutChallengeRewards"],
              (nlohmann::json{{"winnerOnly", true}, {"rewards", nlohmann::json::array({points})}, {"pitPassTrophies", 3}}));
    EXPECT_EQ(race["gpLoadoutChallengePlayerCompleted"], false) << "not met unless the test says so";
    EXPECT_EQ(race["gpLoadoutChallengeRivalCompleted"], false);

    rig.backend.SetRaceWeekendLoadoutChallengeMet(player, true);
    EXPECT_EQ(roundupAfter("api/game/gpevent/matchmake")["gpLoadoutChallengePlayerCompleted"], true);
    // A round without a challenge: the entry and board only.
    rig.backend.WithRaceWeekends([&](FixtureRaceWeekends& weekends) {
        FixtureRaceWeekends::Entry entry = weekends.entries[qualifying][player];
        entry.status = 1;
        entry.buckets[3] = opening + "-bucket-3";
        weekends.entries[opening][player] = entry;
    });
    const nlohmann::json openingRace = roundupAfter("api/game/gpevent/matchmake");
    EXPECT_EQ(openingRace["gpEventPlayerData"]["eventId"], opening);
    EXPECT_EQ(openingRace["gpEventPlayerData"]["status"], 1);
    EXPECT_EQ(openingRace["gpLeaderboardEntries"][0]["bucketId"], opening + "-bucket-3");
    for (const char* member : {"gpLoadoutChallengeRewards", "gpLoadoutChallengePlayerCompleted"})
        EXPECT_FALSE(openingRace.contains(member)) << member;
    // The next duel's round-up carries none again.
    const nlohmann::json nextDuel = roundupAfter("api/game/matchmake");
    for (const char* member : members) EXPECT_FALSE(nextDuel.contains(member)) << member;
}

TEST_F(GameSideTest, RewardsEasyRacesAndRecovery) {
    const int64_t hard = Balance("hardCurrency");
    const Answer reward = Call("api/game/claimsocialloginreward");
    ASSERT_EQ(reward.status, 200);
    EXPECT_EQ(reward.json["user"]["hardCurrency"].get<int64_t>(), hard + FixtureBackend::kSocialRewardHardCurrency);
    EXPECT_EQ(Call("api/game/claimsocialloginreward").status, 400);

    Call("api/game/endftuematch_v2", Payload{{"won", true}});
    const Answer lost = Call("api/game/endftuematch_v2", Payload{{"won", false}});
    EXPECT_EQ(lost.json["ftueProgress"]["easyRacesCount"], 2);
    EXPECT_EQ(lost.json["ftueProgress"]["easyRacesWinCount"], 1);

    // A recovery answers with a token of the account the social sign-in belongs to.
    rig.backend.LinkSocialAccount("social-token-1", player);
    const Answer recovered = Call("api/user/recover", Payload{{"socialAccessToken", "social-token-1"}, {"socialType", "facebook"}});
    ASSERT_EQ(recovered.status, 200);
    const auto claims = rest::DecodeTokenClaims(recovered.json["accessToken"].get<std::string>(), nullptr);
    ASSERT_TRUE(claims);
    EXPECT_EQ((*claims)["userId"], player);
    EXPECT_EQ(Call("api/user/recover", Payload{{"socialAccessToken", "unknown"}, {"socialType", "facebook"}}).status, 404);
    rig.ExpectNoSecretsLogged();
}

// An association links the social network to the account: the player's tokens from then on are
// association tokens naming it (the REST client reads the account as linked), a second
// association of the network lists it once, and a token of another player names nothing.
TEST_F(GameSideTest, AnAssociationMakesThePlayersTokensNameTheLinkedNetwork) {
    const auto claimsOf = [](const Answer& answer) {
        const auto claims = rest::DecodeTokenClaims(answer.json.at("accessToken").get<std::string>(), nullptr);
        return claims ? *claims : Payload::object();
    };
    EXPECT_FALSE(rig.facade->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook)) << "nothing linked at the start";
    const Payload link{{"socialAccessToken", "social-token-2"}, {"socialType", "facebook"}};
    const Answer linked = Call("api/game/associate", link);
    ASSERT_EQ(linked.status, 200) << linked.message;
    const Payload claims = claimsOf(linked);
    EXPECT_EQ(claims["userId"], player);
    EXPECT_EQ(claims["tokenType"], "associate");
    EXPECT_EQ(claims["socialTypes"], Payload::array({"facebook"}));
    EXPECT_EQ(claims["socialIds"], Payload::array({"facebook-" + player}));
    EXPECT_EQ(claimsOf(Call("api/game/associate", link))["socialTypes"], Payload::array({"facebook"})) << "listed once";
    EXPECT_EQ(claimsOf(Call("api/refresh"))["socialTypes"], Payload::array({"facebook"})) << "later tokens name it too";

    // Through the client: the association's token is taken and the account reads as linked.
    rig.facade->AssociateFacebook("social-token-2", false);
    EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook); }));
    EXPECT_FALSE(rig.facade->CheckAssociation(QuarnSocial::ESocialProvider::k_eApple));

    // A new install is another player, whose tokens name no network.
    const std::string first = player;
    LogIn();
    ASSERT_NE(player, first);
    EXPECT_FALSE(rig.facade->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook));
    EXPECT_FALSE(claimsOf(Call("api/refresh")).contains("socialTypes"));
    rig.ExpectNoSecretsLogged();
}

}  // namespace
}  // namespace pitlune::testing
