// The sprint race, card upgrade and collection milestone flows against the fixture backend over
// TLS: the real request classes and managers on the headless host's clock, the sprint section's
// registration pressed through the panel, the fixture's state read back after each reply.
#include "backend/api/testing/ApiRig.h"
#include "backend/persistence/Save.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "debug/meta/progression/DebugSprintRaces.h"
#include "debug/meta/progression/testing/SectionRig.h"
#include "features/collection/cards/CardManager.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"
#include "features/race_events/sprint/SprintRacesNetworkHandler.h"
#include "testing/backend/FixtureEconomyRoutes.h"
#include "testing/backend/FixtureEventRoutes.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/DebugMessages.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

const base::Guid kEvent = base::Guid::Parse(kFixtureSprintEventId);
const base::Guid kPastEvent = base::Guid::Parse(kFixtureSprintPastEventId);
const base::Guid kPastBucket = base::Guid::Parse(kFixtureSprintPastBucketId);

// A request's outcome: none until answered, then the status (200 for a success).
struct Outcome {
    // An empty status means still waiting and 0 means failed where the callback carries no status.
    // Both differ from 200, so Ok() alone can't tell a refusal from a request nobody has answered
    // yet.
    std::optional<int32_t> status;
    bool Ok() const { return status == 200; }
};

// Logs a player in against the fixture backend before each test. The game side is enabled first,
// and the player id is read after LogIn because it names the account that login produced. Later
// profile reads go by this id.
class DebugProgressionFixtureTest : public ::testing::Test {
protected:
    DebugProgressionFixtureTest() {
        api.rest.backend.EnableGameSide();
        api.LogIn();
        player = api.rest.facade->UserId();
    }
    // Runs the rig until an answer has come, and a refused request counts as one. A true result
    // therefore says nothing about success, which callers check with Ok().
    bool Wait(const Outcome& outcome) { return api.rest.RunUntil([&] { return outcome.status.has_value(); }); }
    int64_t Coins() { return api.rest.backend.Profile(player).at("softCurrency").get<int64_t>(); }

    // Starts a request and returns before it is answered, so the caller has to Wait on the
    // outcome. The outcome is shared because the callbacks write to it after this call has
    // returned. T has to be named by the caller, since it can't be deduced from a lambda.
    template <class T>
    std::shared_ptr<Outcome> Send(const PostEndpoint& endpoint, Payload payload, std::function<void(const std::shared_ptr<T>&)> onReply) {
        auto outcome = std::make_shared<Outcome>();
        typename Request<T>::Builder(endpoint)
            .WithPayload(std::move(payload))
            .WithSuccessCallback([outcome, onReply](const std::shared_ptr<T>& reply) {
                // The status and onReply are handled in one callback, so once Wait sees 200
                // outside it, the reply has also been applied to the managers. On failure onReply
                // is not run and local state stays as it was.
                outcome->status = 200;
                if (onReply) onReply(reply);
            })
            .WithFailureCallback([outcome](int32_t status, const std::string&) { outcome->status = status; })
            .Build()
            ->Execute();
        return outcome;
    }

    // Declared ahead of the panel, so it is destroyed after it.
    ApiRig api;
    SectionRig panel;
    std::string player;
};

class SprintFixtureTest : public DebugProgressionFixtureTest {
protected:
    // Builds the manager on the fixture's own save and the real network handler. The save writer
    // and the enrolment hook only count their calls, which lets tests check that they ran without
    // any storage.
    SprintFixtureTest() {
        save.m_quarnId = "00000000-0000-4000-8000-000000000001";
        SprintRacesManagerImpl::Services s;
        s.serverTime = [] { return base::DateTime::UtcNow(); };
        s.currentSave = [this] { return &save; };
        s.writeSave = [this] { ++saves; };
        s.highestSeriesReached = [] { return kFixtureSprintBucketSeries; };
        s.sprintEventEnrolled = [this] { ++enrolled; };
        manager = std::make_unique<SprintRacesManagerImpl>(std::make_shared<SprintRacesNetworkHandler>(), s);
    }
    // The manager's callbacks carry no status, so success becomes 200 and failure 0. Writing a
    // value on failure matters: without it Wait would run on after a refused sync. False covers
    // both no answer and a refusal.
    bool Sync() {
        Outcome outcome;
        manager->RequestSync([&] { outcome.status = 200; }, [&] { outcome.status = 0; });
        return Wait(outcome) && outcome.Ok();
    }
    // Returns the outcome instead of asserting success, because the tests also expect refusals.
    // The missing-answer check is an EXPECT since a gtest ASSERT can't be used in a function that
    // returns a value.
    Outcome Claim(base::Guid event, base::Guid bucket) {
        Outcome outcome;
        manager->ClaimPrize(event, bucket, nullptr, [&](const auto&, const auto&) { outcome.status = 200; },
                            [&] { outcome.status = 0; });
        EXPECT_TRUE(Wait(outcome));
        return outcome;
    }

    Save save;
    int saves = 0;
    int enrolled = 0;
    std::unique_ptr<SprintRacesManagerImpl> manager;
};

TEST_F(SprintFixtureTest, TheSectionsRegistrationIsSeenByTheNextSync) {
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(manager->EventModel());
    EXPECT_EQ(manager->EventModel()->EventId(), kEvent);
    ASSERT_TRUE(manager->CanParticipate());
    EXPECT_FALSE(manager->IsParticipating());

    DebugSprintRacesServices services;
    // The section works on the same manager as the checks below, so a registration made by the
    // button shows up in IsParticipating() here.
    services.manager = [this] { return manager.get(); };
    DebugSprintRaces section(panel.gui, services);
    panel.Open(section);
    ASSERT_TRUE(panel.Press("Manual event registration"));
    ASSERT_TRUE(api.RunUntilSent("api/game/sprintrace/register"));
    // The whole body is compared as text, so an extra field or different spacing would fail as
    // well as a wrong id.
    EXPECT_EQ(api.LastBody("api/game/sprintrace/register"), std::string(R"({"eventId":")") + kFixtureSprintEventId + "\"}");
    // The request having been sent is not enough: the manager takes part only once the reply has
    // been handled, hence this second wait.
    ASSERT_TRUE(api.rest.RunUntil([&] { return manager->IsParticipating(); }));
    EXPECT_EQ(enrolled, 1);
    // The heavy sample's series (280) lies above the fixture's three common prize steps, which
    // enters it in a step of its own.
    EXPECT_EQ(manager->EventSeries(), 280);
    const base::Guid bucket = manager->PlayerDataModel()->BucketId();
    ASSERT_TRUE(manager->Cache());
    EXPECT_EQ(manager->Cache()->BucketGuid(), bucket);
    EXPECT_GE(saves, 1);  // the entry cache is written at once
    EXPECT_FALSE(panel.Has("Manual event registration"));  // registered: the button is gone
    EXPECT_TRUE(panel.Has("Open event screen"));

    // Another device (a manager on an empty save) learns the entry from the fixture's sync alone.
    SprintRacesManagerImpl::Services fresh;
    fresh.serverTime = [] { return base::DateTime::UtcNow(); };
    SprintRacesManagerImpl other(std::make_shared<SprintRacesNetworkHandler>(), fresh);
    Outcome synced;
    other.RequestSync([&] { synced.status = 200; }, [&] { synced.status = 0; });
    // Wait is satisfied by a failed sync too; the participation check after it is what shows that
    // the entry arrived.
    ASSERT_TRUE(Wait(synced));
    ASSERT_TRUE(other.IsParticipating());
    EXPECT_EQ(other.PlayerDataModel()->BucketId(), bucket);
    EXPECT_EQ(other.PlayerDataModel()->EventId(), kEvent);
}

TEST_F(SprintFixtureTest, APendingPrizeIsClaimedOnceThroughTheManager) {
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(manager->HasPendingRewards());
    const auto prize = manager->GetPendingPrizeModel();
    ASSERT_TRUE(prize);
    EXPECT_EQ(prize->BucketId(), kPastBucket);
    // Read after the sync and before any claim, so later differences come from the claims alone.
    const int64_t coins = Coins();
    // kEvent is a well-formed id, but of an event and not of a bucket. The refusal must leave the
    // pending prize in place, or the proper claim below could not succeed.
    EXPECT_FALSE(Claim(kPastEvent, kEvent).Ok());  // a bucket with no prize
    EXPECT_TRUE(manager->HasPendingRewards());
    EXPECT_TRUE(Claim(kPastEvent, kPastBucket).Ok());
    EXPECT_FALSE(manager->HasPendingRewards());
    EXPECT_EQ(Coins(), coins + kFixtureSprintPrizeCoins);
    // A repeated claim has to fail and leave the balance at one prize above the start, not two.
    EXPECT_FALSE(Claim(kPastEvent, kPastBucket).Ok());
    EXPECT_EQ(Coins(), coins + kFixtureSprintPrizeCoins);
    // Asks the fixture again: the prize must be gone from its state too, not just from the
    // manager's local copy.
    ASSERT_TRUE(Sync());
    EXPECT_FALSE(manager->HasPendingRewards());
}

// Card definitions of the fixture's table with its prices, stats left plain.
base::WireRecordArray<CarComponentDTO> FixtureParts() {
    base::WireRecordArray<CarComponentDTO> parts;
    // The array starts out absent; emplace makes it present and empty so cards can be pushed into
    // it.
    parts.emplace();
    for (const auto& card : kFixtureUpgradeCards) {
        // Driver cards get no definition here, and the driver list handed over with these parts is
        // empty.
        if (card.driver) continue;
        auto dto = std::make_shared<CarComponentDTO>();
        dto->id = card.id;
        dto->name = card.id;
        dto->rarity = 1;
        dto->season = 1;
        dto->carPartType = 2;
        dto->carPartStatsPerLevel.emplace();
        // Levels count from 1 while the vector counts from 0, so level n is stored at index n - 1.
        for (int32_t level = 1; level <= card.levels; ++level) {
            auto stats = std::make_shared<CarComponentStatsDTO>();
            // The five stats share one value that rises with the level, 11 at level 1 and 12 at
            // level 2, so an upgrade is visible in the numbers.
            stats->speed = stats->cornering = stats->powerUnit = stats->qualifying = stats->drs = 10 + level;
            stats->pitStopTime = 1.0f;
            const auto cost = FixtureUpgradePrice(card, level);
            // The price stored on a level is the one paid to leave it. The last level leads
            // nowhere, so it asks for no cards.
            stats->cardsToUpgrade = level < card.levels ? cost.cards : 0;
            stats->softCurrencyToUpgrade = static_cast<int32_t>(cost.coins);
            dto->carPartStatsPerLevel->push_back(stats);
        }
        parts->push_back(dto);
    }
    return parts;
}

// The card requests as the game sends them, through Request<T> to the request handler.
class FixtureCardRequests : public ICardRequests {
public:
    // The failure callback is passed on untouched, so the card manager receives the backend's own
    // status and message when an upgrade is refused.
    void UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> onSuccess,
                     Failure onFailure) override {
        Payload payload = Payload::object();
        payload["cardId"] = cardId;
        Request<UpgradeCardResponse>::Builder(EndPoints::k_upgradeCard)
            .WithPayload(std::move(payload))
            .WithSuccessCallback([onSuccess](const std::shared_ptr<UpgradeCardResponse>& reply) { onSuccess(reply); })
            .WithFailureCallback(onFailure)
            .Build()
            ->Execute();
    }
    void RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)>, Failure onFailure) override {
        // Fails at once without sending anything, so a caller is not left waiting for a reply.
        onFailure(501, "not served here");
    }
    void TradeInAsset(const std::string&, std::function<void(std::shared_ptr<TradeAssetResponse>)>, Failure onFailure) override {
        onFailure(501, "not served here");
    }
};

class CollectionFixtureTest : public DebugProgressionFixtureTest {
protected:
    // Prepares both managers from the same tables the fixture uses, so client and backend agree on
    // steps and prices. On each side the content goes in before the player's own state: milestones
    // before OnSync, card definitions before the owned records.
    CollectionFixtureTest() {
        base::WireRecordArray<CollectionMilestoneDTO> milestones;
        milestones.emplace();
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFixtureCollectionSteps)); ++i) {
            auto dto = std::make_shared<CollectionMilestoneDTO>();
            // Indices start at 0, so ClaimMilestone(0) asks for the first step of the table.
            dto->index = i;
            dto->pointsToUnlock = kFixtureCollectionSteps[i];
            dto->season = kFixtureCollectionSeason;
            dto->rewards.emplace();
            auto reward = std::make_shared<RewardDataDTO>();
            reward->type = 0;
            reward->amount = kFixtureCollectionPrizeCoins;
            dto->rewards->push_back(reward);
            milestones->push_back(dto);
        }
        collection.SetDataFromContentLatest(&milestones, nullptr);
        // A default record is a player with no points yet, which is why one upgrade later
        // CurrentPoints equals a single upgrade's gain.
        CollectionPlayerDataDTO start;
        collection.OnSync(kFixtureCollectionSeason, &start);

        auto rules = std::make_shared<GameRules>();
        rules->MinMaxStats.MinimumSingleComponentStat = 1;
        rules->MinMaxStats.MaximumSingleComponentStat = 100;
        cards = std::make_unique<CardManager>(CardManagerServices{}, rules);
        CardTradingServices trading;
        trading.requests = std::make_shared<FixtureCardRequests>();
        // Joins the two managers: the collection data that comes with an upgrade goes to the
        // collection manager, which works out the gain and the new balance. The gain then reaches
        // the callback given to UpgradeItem.
        trading.processCollectionPoints = [this](const std::shared_ptr<CollectionPlayerDataDTO>& dto) {
            int32_t gained = 0, balance = 0;
            collection.ProcessCollectionPointsGain(dto.get(), gained, balance);
            return std::pair<int64_t, int64_t>(gained, balance);
        };
        trading.currencySpent = [this](const std::string& currency, int64_t amount, const std::string&) {
            spent.push_back(currency + " " + std::to_string(amount));
        };
        cards->SetTradingServices(trading);
        base::WireRecordArray<DriverDTO> drivers;
        drivers.emplace();
        base::WireRecordArray<BoostCardDTO> boosts;
        boosts.emplace();
        cards->SetCardDefinitions(FixtureParts(), drivers, boosts);
        std::vector<std::shared_ptr<CardRecordDTO>> owned;
        for (const auto& card : kFixtureUpgradeCards) {
            auto record = std::make_shared<CardRecordDTO>();
            record->cardId = card.id;
            // Record levels start at 0 while the definitions start at 1, so one upgrade from here
            // reads back as level 2.
            record->level = 0;
            record->amount = card.startAmount;
            owned.push_back(record);
        }
        cards->UpdateCardRecordsFromServerAndTriggerEvents(owned);
    }
    // The gained points are optional for the caller. They are written before Wait returns, because
    // the same callback sets the status.
    Outcome Upgrade(const std::string& guid, int64_t* gained = nullptr) {
        Outcome outcome;
        cards->UpgradeItem(guid, [&](bool success, int64_t points) {
            outcome.status = success ? 200 : 0;
            if (gained) *gained = points;
        });
        EXPECT_TRUE(Wait(outcome));
        return outcome;
    }
    Outcome ClaimMilestone(int32_t index) {
        // The reply's player data replaces the manager's, so a claimed step is visible as soon as
        // this returns. A refused claim leaves the old data.
        auto outcome = Send<ClaimCollectionMilestonePrizeResponse>(
            CollectionMilestoneEndpoints::k_ClaimCollectionMilestonePrizeEndpoint, Payload{{"index", index}, {"season", kFixtureCollectionSeason}},
            [this](const auto& reply) { collection.SetPlayerData(reply->collectionPlayerData.get()); });
        EXPECT_TRUE(Wait(*outcome));
        return *outcome;
    }
    std::shared_ptr<CollectionMilestonesData> Data() {
        std::shared_ptr<CollectionMilestonesData> data;
        EXPECT_TRUE(collection.TryGetCollectionMilestonesData(data));
        return data;
    }

    // Declared before the card manager, whose trading callback calls into it, so it is destroyed
    // after it.
    CollectionMilestonesManager collection{CollectionMilestonesServices{}};
    std::unique_ptr<CardManager> cards;
    std::vector<std::string> spent;
};

TEST_F(CollectionFixtureTest, AnUpgradeChargesAtTheFixtureAndEarnsCollectionPoints) {
    // A fixed balance keeps the sums plain: 1000 less the 100 charged for leaving the first level
    // is 900.
    api.rest.backend.SetProfileValue(player, "softCurrency", 1000);
    int64_t gained = 0;
    ASSERT_TRUE(Upgrade("fixture-part-engine", &gained).Ok());
    EXPECT_EQ(cards->GetCardRecordLevel("fixture-part-engine"), 2);
    EXPECT_EQ(gained, kFixtureCollectionPointsPerUpgrade);
    EXPECT_EQ(Data()->PlayerData->CurrentPoints, kFixtureCollectionPointsPerUpgrade);
    EXPECT_EQ(Coins(), 900);
    EXPECT_EQ(spent, (std::vector<std::string>{"SoftCurrency 100"}));  // the level it left

    // Seven copies left, ten needed: refused at the fixture, nothing changes on either side.
    EXPECT_FALSE(Upgrade("fixture-part-engine").Ok());
    EXPECT_EQ(cards->GetCardRecordLevel("fixture-part-engine"), 2);
    EXPECT_EQ(Coins(), 900);
    EXPECT_EQ(spent.size(), 1u);
    // Two requests for two attempts show that the second was turned down by the fixture and not
    // stopped earlier by the card manager.
    EXPECT_EQ(api.rest.backend.RequestsTo("api/game/upgradecard").size(), 2u);
}

TEST_F(CollectionFixtureTest, AReachedMilestoneIsClaimedOnce) {
    api.rest.backend.SetProfileValue(player, "softCurrency", 1000);
    ASSERT_TRUE(Upgrade("fixture-part-engine").Ok());
    // No milestone has index -1, so the 0 checked later must have been written by the manager.
    int32_t first = -1;
    EXPECT_FALSE(Data()->IsAnyMilestoneReadyToClaim(first));
    EXPECT_FALSE(ClaimMilestone(0).Ok());  // 5 of 10 points

    // Adds the 5 points still needed, 5 + 5 = 10, without a second upgrade, which would lack
    // copies. The reply's data is applied so that the local readiness check sees the new total.
    const auto added = Send<DebugAddCollectionPointsResponse>(
        CollectionMilestoneEndpoints::k_DebugAddCollectionMilestonePointsEndpoint, Payload{{"points", 5}},
        [this](const auto& reply) { collection.SetPlayerData(reply->collectionPlayerData.get()); });
    ASSERT_TRUE(Wait(*added));
    ASSERT_TRUE(added->Ok());
    ASSERT_TRUE(Data()->IsAnyMilestoneReadyToClaim(first));
    EXPECT_EQ(first, 0);

    const int64_t coins = Coins();
    ASSERT_TRUE(ClaimMilestone(0).Ok());
    EXPECT_TRUE(Data()->HasMilestoneRewardBeenClaimed(0));
    EXPECT_FALSE(Data()->IsAnyMilestoneReadyToClaim(first));
    EXPECT_EQ(Coins(), coins + kFixtureCollectionPrizeCoins);
    EXPECT_FALSE(ClaimMilestone(0).Ok());
    EXPECT_EQ(Coins(), coins + kFixtureCollectionPrizeCoins);
}

}  // namespace
}  // namespace pitlune::testing
