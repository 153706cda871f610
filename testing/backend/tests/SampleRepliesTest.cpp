// The fixture backend answers the sync and content routes with the checked-in samples, and the
// REST client decodes them into their records.
#include "base/DateTime.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/WireTextOr.h"
#include "backend/rest/testing/RestRig.h"
#include "testing/backend/FixtureGame.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/SyncResponse.h"

namespace pitlune::testing {
namespace {

TEST(SampleRepliesTest, SessionNonceIsSetAtTheTopLevelOnly) {
    struct Case {
        std::string json;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"a":1,"nextSessionNonce":null})", R"({"a":1,"nextSessionNonce":"n1"})"},
        {R"({"nextSessionNonce" : "old" , "b":[1]})", R"({"nextSessionNonce" : "n1" , "b":[1]})"},
        {R"({"x":{"nextSessionNonce":"in"},"s":"\",\"nextSessionNonce\":2","nextSessionNonce":{"a":[1,"}"]}})",
         R"({"x":{"nextSessionNonce":"in"},"s":"\",\"nextSessionNonce\":2","nextSessionNonce":"n1"})"},
        {R"({"x":{"nextSessionNonce":"in"}})", R"({"nextSessionNonce":"n1","x":{"nextSessionNonce":"in"}})"},
        {R"({})", R"({"nextSessionNonce":"n1"})"},
        {R"( { } )", R"( {"nextSessionNonce":"n1" } )"},
        {R"(["nextSessionNonce",1])", R"(["nextSessionNonce",1])"},
    };
    for (const auto& c : cases) EXPECT_EQ(FixtureBackend::WithSessionNonce(c.json, "n1"), c.expected) << c.json;
}

template <class Reply>
std::shared_ptr<Reply> FetchThroughTheClient(RestRig& rig, const std::string& path) {
    std::shared_ptr<Reply> reply;
    std::string failure;
    rig.facade->Execute<Reply>(
        path, std::string("hash-1"), std::nullopt, [&](const std::shared_ptr<Reply>& r) { reply = r; },
        [&](int32_t status, const std::string& message) { failure = std::to_string(status) + " " + message; });
    EXPECT_TRUE(rig.RunUntil([&] { return reply || !failure.empty(); })) << path;
    EXPECT_EQ(failure, "") << path;
    return reply;
}

template <class Reply>
void ExpectSampleDecoded(const std::shared_ptr<Reply>& reply, const std::string& fileName, const std::string& nonce) {
    ASSERT_TRUE(reply) << fileName;
    auto expected = base::ReadWire<Reply>(FixtureBackend::SampleReply(fileName), fileName);
    ASSERT_TRUE(expected);
    expected->nextSessionNonce = nonce;
    EXPECT_TRUE(base::WireEqual(*reply, *expected)) << fileName;
}

TEST(SampleRepliesTest, TheClientDecodesTheSyncAndContentSamples) {
    RestRig rig;
    rig.Start();
    const auto sync = FetchThroughTheClient<SyncResponse>(rig, "api/game/sync_v2");
    const auto content = FetchThroughTheClient<ContentLatestResponse>(rig, "api/content/latest_v2");
    const auto syncRequests = rig.backend.RequestsTo("api/game/sync_v2");
    ASSERT_EQ(syncRequests.size(), 1u);
    EXPECT_EQ(syncRequests[0].method, "GET");
    ASSERT_EQ(rig.backend.RequestsTo("api/content/latest_v2").size(), 1u);

    // Each reply carries the nonce the fixture issued for it.
    const auto nonces = rig.backend.IssuedNonces();
    ASSERT_GE(nonces.size(), 2u);
    ExpectSampleDecoded(sync, "sync_heavy_player.json", nonces[nonces.size() - 2]);
    ExpectSampleDecoded(content, "content_latest.json", nonces.back());
    ASSERT_TRUE(sync && sync->user && content);
    EXPECT_FALSE(sync->user->quarnId.value_or("").empty());
    rig.ExpectNoSecretsLogged();
}

// The economy and progression paths answer with their samples (FixtureEconomy.h), an id
// segment of the path taken as any id.
TEST(SampleRepliesTest, TheClientDecodesTheEconomySamplesOnTheirPaths) {
    RestRig rig;
    rig.Start();
    const auto store = FetchThroughTheClient<StoreContentResponse>(rig, "api/game/storecontent");
    const auto fame = FetchThroughTheClient<HallOfFameResponse>(rig, "api/game/halloffame/player-1/3");
    const auto nonces = rig.backend.IssuedNonces();
    ASSERT_GE(nonces.size(), 2u);
    ExpectSampleDecoded(store, "economy/store_content.json", nonces[nonces.size() - 2]);
    ExpectSampleDecoded(fame, "economy/hall_of_fame.json", nonces.back());
}

// With the coherent world the sync and content routes answer the world's replies, a path the
// world holds a reply of answers that reply (every other economy path its sample), and every
// reply is stamped by the server's clock, which starts at the world's moment.
TEST(SampleRepliesTest, TheCoherentWorldAnswersOnTheClockOfItsMoment) {
    RestRig rig;
    rig.backend.UseCoherentWorld();
    rig.Start();
    const auto sync = FetchThroughTheClient<SyncResponse>(rig, "api/game/sync_v2");
    const auto content = FetchThroughTheClient<ContentLatestResponse>(rig, "api/content/latest_v2");
    const auto store = FetchThroughTheClient<StoreContentResponse>(rig, "api/game/storecontent");
    const auto fame = FetchThroughTheClient<HallOfFameResponse>(rig, "api/game/halloffame/player-1/3");
    ASSERT_TRUE(sync && content && store && fame);
    const std::string stamp =
        nlohmann::json::parse(*FixtureBackend::TopLevelText(FixtureBackend::SampleReply("world/sync_player.json"), "serverTime"))
            .get<std::string>();
    const base::DateTime moment = base::DateTime::ParseIso(stamp);
    const std::pair<const Quarn::ServerResponses::QuarnResponse*, std::string> replies[] = {
        {sync.get(), "world/sync_player.json"},
        {content.get(), "world/content_latest.json"},
        {store.get(), "world/replies/api/game/storecontent.json"},
        {fame.get(), "economy/hall_of_fame.json"}};
    const auto nonces = rig.backend.IssuedNonces();
    ASSERT_GE(nonces.size(), 4u);
    for (std::size_t i = 0; i < std::size(replies); ++i) {
        const auto& [reply, file] = replies[i];
        const auto at = base::DateTime::TryParseIso(reply->serverTime.value_or(""));
        ASSERT_TRUE(at) << file << ": " << reply->serverTime.value_or("(none)");
        EXPECT_GE((*at - moment).TotalSeconds(), 0.0) << file;
        EXPECT_LT((*at - moment).TotalSeconds(), 60.0) << file << ": the clock runs from the world's moment";
        EXPECT_EQ(reply->nextSessionNonce, nonces[nonces.size() - std::size(replies) + i]) << file;
    }
    auto expect = [](const auto& reply, const std::string& file) {
        auto expected = base::ReadWire<std::remove_cvref_t<decltype(*reply)>>(FixtureBackend::SampleReply(file), file);
        ASSERT_TRUE(expected) << file;
        expected->serverTime = reply->serverTime;
        expected->nextSessionNonce = reply->nextSessionNonce;
        EXPECT_TRUE(base::WireEqual(*reply, *expected)) << file;
    };
    // The club tournament's section is the world tournament's (FixtureWorldTournamentTest).
    auto stored = base::ReadWire<SyncResponse>(FixtureBackend::SampleReply("world/sync_player.json"), "world/sync_player.json");
    ASSERT_TRUE(stored && stored->clubTournamentInfo && sync->clubTournamentInfo);
    EXPECT_EQ(sync->clubTournamentInfo->clubTournament->id, stored->clubTournamentInfo->clubTournament->id);
    sync->clubTournamentInfo = stored->clubTournamentInfo;
    // The league entries: the stored ones and his entry of last week's league, whose prize is not
    // yet awarded at the sync (FixtureWorldLeague.cpp).
    ASSERT_TRUE(sync->allEventPlayerData && stored->allEventPlayerData);
    ASSERT_EQ(sync->allEventPlayerData->size(), stored->allEventPlayerData->size() + 1);
    EXPECT_EQ(base::TextOrEmpty(sync->allEventPlayerData->back()->eventId), FixtureGame::kWorldLeagueEarlierId);
    sync->allEventPlayerData = stored->allEventPlayerData;
    // The collection milestones are the world milestones' (FixtureWorldMilestonesTest): the feature
    // on, the season's points table, crates paid as coins.
    ASSERT_TRUE(sync->configVars && stored->configVars);
    EXPECT_EQ(sync->configVars->CollectionMilestonesEnabled, std::optional<bool>(true));
    sync->configVars->CollectionMilestonesEnabled = stored->configVars->CollectionMilestonesEnabled;
    // The race weekend's tiers cap the series (FixtureRaceWeekends::WithWorldTierLimits): the two
    // lowest at 4, the two highest at 7.
    ASSERT_TRUE(sync->gpEvents && !sync->gpEvents->empty() && sync->gpEvents->front() && sync->gpEvents->front()->difficultyTiers && stored->gpEvents);
    std::vector<int32_t> maxSeries;
    for (const auto& tier : *sync->gpEvents->front()->difficultyTiers)
        if (tier) maxSeries.push_back(tier->maxSeries);
    EXPECT_EQ(maxSeries, (std::vector<int32_t>{4, 4, 7, 7}));
    sync->gpEvents = stored->gpEvents;
    auto storedContent = base::ReadWire<ContentLatestResponse>(FixtureBackend::SampleReply("world/content_latest.json"), "world/content_latest.json");
    ASSERT_TRUE(storedContent);
    ASSERT_TRUE(content->collectionMilestones && storedContent->collectionMilestones);
    EXPECT_EQ(content->collectionMilestones->size(), storedContent->collectionMilestones->size());
    content->collectionMilestones = storedContent->collectionMilestones;
    content->collectionPoints = storedContent->collectionPoints;
    expect(sync, "world/sync_player.json");
    expect(content, "world/content_latest.json");
    expect(store, "world/replies/api/game/storecontent.json");
    expect(fame, "economy/hall_of_fame.json");
}

// Without the game side the campaign completion's sample completes only the campaign it names:
// the heavy player's sync lists dozens of ended campaigns, and each of them is answered without a
// completed campaign (nothing to convert) rather than with the sample's coins again.
TEST(SampleRepliesTest, TheCompletionSampleCompletesOnlyTheCampaignItNames) {
    RestRig rig;
    rig.Start();
    const auto sample = nlohmann::json::parse(FixtureBackend::SampleReply("economy/campaign_complete.json"));
    const auto sync = nlohmann::json::parse(FixtureBackend::SampleReply("sync_heavy_player.json"));
    const std::string own = sample["completedCampaign"]["campaignId"].get<std::string>();
    const std::string listed = sync["objectivesSync"]["completedCampaigns"][0].get<std::string>();
    ASSERT_NE(own, listed);
    auto complete = [&rig](const std::string& campaign) {
        std::shared_ptr<CompleteCampaignResponse> reply;
        int32_t refused = 0;
        rig.facade->Execute<CompleteCampaignResponse>(
            "api/game/objective/completecampaign", std::string("hash-1"), Payload{{"campaignId", campaign}},
            [&](const std::shared_ptr<CompleteCampaignResponse>& r) { reply = r; },
            [&](int32_t status, const std::string&) { refused = status; }, 0);
        EXPECT_TRUE(rig.RunUntil([&] { return reply || refused != 0; })) << campaign;
        return std::make_pair(reply, refused);
    };
    const auto [ownReply, ownRefused] = complete(own);
    EXPECT_EQ(ownRefused, 0);
    ASSERT_TRUE(ownReply && ownReply->completedCampaign);
    EXPECT_EQ(ownReply->completedCampaign->convertedSoftCurrency,
              sample["completedCampaign"]["convertedSoftCurrency"].get<int64_t>());
    const auto [listedReply, listedRefused] = complete(listed);
    EXPECT_EQ(listedRefused, 0);
    ASSERT_TRUE(listedReply);
    EXPECT_FALSE(listedReply->completedCampaign);
}

}  // namespace
}  // namespace pitlune::testing
