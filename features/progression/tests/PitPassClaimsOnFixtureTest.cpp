// The pit pass manager's claims against the fixture backend: the claim, skip, bonus bank and
// redeem requests go through the real request path and REST client over TLS, on the headless
// host's virtual clock, to the fixture's pit pass routes, and the manager applies what the
// server answers. A refused request must leave both the server's pass and the client's as they
// were, and must reach the caller's failure action (which closes the screen's loading popup).

#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"

#include "features/collection/powerups/PowerUpsManager.h"

#include "backend/rest/testing/FacadeRequestHandler.h"
#include "backend/rest/testing/RestRig.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/SyncResponse.h"
#include "testing/backend/FixturePitPassRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace QZ::PitPass {
namespace {

using pitlune::RewardData;
using pitlune::testing::RestRig;
namespace fx = pitlune::testing;

constexpr int64_t kEpochSeconds = 1780315200;  // 2026-06-01T12:00:00Z
constexpr const char* kClaimPath = "api/game/pitpass/claimprize";
constexpr const char* kSkipPath = "api/game/pitpass/skip";

// The store's purchase payload as the redeem forwards it.
pitlune::Payload Product(const std::string& productId) {
    pitlune::Payload payload = pitlune::Payload::object();
    payload["productId"] = productId;
    return payload;
}

class PitPassClaimsOnFixtureTest : public ::testing::Test {
protected:
    PitPassClaimsOnFixtureTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        rig.backend.EnableGameSide();
        rig.backend.SetClock([] { return kEpochSeconds; });
        rig.Start();
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        player = rig.facade->UserId();

        PitPassManagerServices s;
        s.serverTime = [] { return base::DateTime::FromUnixTimeSeconds(kEpochSeconds); };
        // The trophies power-up as the game's power-ups manager holds it (none until a test makes one).
        s.trophiesPowerUpActive = [this] { return powerUps && powerUps->HasEffect(pitlune::PowerUpType::PowerUpTrophies); };
        s.deBuffTrophies = [this](int64_t buffed) -> std::optional<int64_t> {
            int64_t unbuffed = 0;
            if (powerUps && powerUps->TryDeBuff(pitlune::PowerUpType::PowerUpTrophies, buffed, unbuffed)) return unbuffed;
            return std::nullopt;
        };
        s.featureEnabled = [] { return true; };
        s.featureUnlocked = [] { return true; };
        s.loadInfoCacheText = [this] { return savedCache; };
        s.storeInfoCacheText = [this](const std::string& text) { savedCache = text; };
        s.raise = [this](PitPassEventCodes code, int32_t payload) { events.emplace_back(code, payload); };
        s.requests = &handler;
        s.openCrates = [this](const std::vector<std::string>& ids, const std::shared_ptr<ClaimPitPassPrizeResponse>& reply,
                              const std::shared_ptr<const pitlune::ChangeContext>& context) {
            crateSources.push_back(context ? context->Source().value_or("") + " / " + context->SourceInfo().value_or("") : "");
            openedCrates.push_back(ids);
            crateContents = reply && reply->crateRewards ? reply->crateRewards->size() : 0;
        };
        s.prizeAwarded = [this](const std::vector<RewardData>& rewards) {
            awarded.push_back(rewards);
            popupTimer.OnPrizeAwarded(rewards);
        };
        s.updateCardRecords = [this](const std::vector<std::shared_ptr<pitlune::CardRecordDTO>>& records) {
            for (const auto& record : records) cardRecords.emplace_back(record->cardId.value_or(""), record->amount);
        };
        s.markLiveryOwned = [this](const std::string& id) {
            markedLiveries.push_back(id);
            return liveryKnown;
        };
        s.lockedLiveriesSeen = [] { return int64_t{3}; };
        s.newLiveryAvailable = [this] { ++newLiveryEvents; };
        s.setHasCurrentPremiumPitPass = [this](bool premium) { premiumFlags.push_back(premium); };
        manager = std::make_unique<PitPassManager>(std::move(s));
        Sync();
    }
    ~PitPassClaimsOnFixtureTest() override {
        manager.reset();
        powerUps.reset();
        kiln::Engine::SetCurrent(nullptr);
    }

    // The pit pass sync, as the manager's routine asks for it, applied to the manager.
    void Sync() {
        bool done = false;
        auto request = pitlune::Request<PitPassSyncResponse>::Builder(pitlune::GetEndpoint{"api/user/pitpass/sync"})
                           .WithSuccessCallback([&](const std::shared_ptr<PitPassSyncResponse>& reply) {
                               manager->ProcessPitPassServerResponse(reply.get());
                               done = true;
                           })
                           .WithFailureCallback([&](int32_t, const std::string&) { done = true; })
                           .Build();
        ASSERT_TRUE(request->Execute(&handler));
        ASSERT_TRUE(rig.RunUntil([&] { return done; }));
        ASSERT_TRUE(manager->Current());
    }
    // Runs until the request's callbacks ran (the flag is set by either).
    void Await(const bool& ended) { ASSERT_TRUE(rig.RunUntil([&] { return ended; })); }

    int64_t Balance(const char* key) const { return rig.backend.Profile(player).value(key, int64_t{0}); }
    const PitPassPlayerData& Data() const { return *manager->Current()->PlayerData(); }
    int Raised(PitPassEventCodes code) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
    }
    // What a refusal must leave alone, on both sides.
    struct Snapshot {
        int32_t points = 0, bank = 0;
        bool premium = false;
        std::vector<int32_t> claimed;
        int64_t soft = 0, hard = 0;
        std::string cache;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const {
        return {Data().CurrentPoints, Data().BonusBankHardCurrencyAmount, Data().IsPremiumUnlocked,
                Data().PrizeLevelsClaimed, Balance("softCurrency"), Balance("hardCurrency"), savedCache};
    }
    // The server's own view after a fresh sync.
    Snapshot Resynced() {
        Sync();
        return Take();
    }

    RestRig rig;
    pitlune::testing::FacadeRequestHandler handler{[this] { return rig.facade.get(); }};
    std::string player;
    std::string savedCache;
    std::vector<std::pair<PitPassEventCodes, int32_t>> events;
    std::vector<std::vector<std::string>> openedCrates;
    size_t crateContents = 0;
    std::vector<std::vector<RewardData>> awarded;
    std::vector<std::string> crateSources;
    std::vector<std::pair<std::string, int32_t>> cardRecords;  // card id, copies
    std::vector<std::string> markedLiveries;
    bool liveryKnown = true;
    int newLiveryEvents = 0;
    std::vector<bool> premiumFlags;
    // The milestone screen's reward popup, on the frame clock.
    std::vector<std::pair<double, std::vector<RewardData>>> popups;
    PitPassRewardPopupTimer popupTimer{{[this] { return rig.Now(); },
                                        [this](const std::vector<RewardData>& shown) { popups.emplace_back(rig.Now(), shown); }}};
    // The game's power-ups manager on the fixture's clock, fed by the full sync (PowerUpsOfTheSync).
    struct FixtureClock : pitlune::ICurrentTimeProvider {
        base::DateTime Now() const override { return base::DateTime::FromUnixTimeSeconds(kEpochSeconds); }
    };
    pitlune::PowerUpsInfoCache powerUpsCache;
    std::unique_ptr<pitlune::PowerUpsManager> powerUps;
    void PowerUpsOfTheSync() {
        pitlune::PowerUpsServices services;
        services.serverTime = std::make_shared<FixtureClock>();
        powerUps = std::make_unique<pitlune::PowerUpsManager>(std::move(services), powerUpsCache);
        bool done = false;
        auto request = pitlune::Request<pitlune::SyncResponse>::Builder(pitlune::GetEndpoint{"api/game/sync_v2"})
                           .WithSuccessCallback([&](const std::shared_ptr<pitlune::SyncResponse>& reply) {
                               powerUps->HandleSyncResponse(reply->powerUpEffects ? &*reply->powerUpEffects : nullptr);
                               done = true;
                           })
                           .WithFailureCallback([&](int32_t, const std::string&) { done = true; })
                           .Build();
        ASSERT_TRUE(request->Execute(&handler));
        ASSERT_TRUE(rig.RunUntil([&] { return done; }));
    }
    std::unique_ptr<PitPassManager> manager;
};

TEST_F(PitPassClaimsOnFixtureTest, ClaimsOpenCratesOrAwardRewardsAndMarkTheTrack) {
    const int64_t soft = Balance("softCurrency");
    // Milestone 1's free track is a crate of amount 2: two crates of that id, backed by the
    // reply's two crate contents, and no reward popup.
    bool failed = false;
    manager->ClaimPrize(manager->Current(), 1, false, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return !openedCrates.empty() || failed; }));
    EXPECT_FALSE(failed);
    ASSERT_EQ(openedCrates.size(), 1u);
    EXPECT_EQ(openedCrates[0], (std::vector<std::string>{fx::kFixturePitPassCrate, fx::kFixturePitPassCrate}));
    EXPECT_EQ(crateContents, 2u);
    EXPECT_TRUE(awarded.empty());
    EXPECT_TRUE(Data().HasMilestoneRewardBeenClaimed(1, ClaimType::Free));
    EXPECT_EQ(Raised(PitPassEventCodes::PitPass_ClaimedReward), 1);

    // Milestone 0's free track is currency alone: the rewards reach the popup's hook once and the
    // coins are on the server's profile.
    manager->ClaimPrize(manager->Current(), 0, false, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return !awarded.empty() || failed; }));
    EXPECT_FALSE(failed);
    ASSERT_EQ(awarded.size(), 1u);
    ASSERT_EQ(awarded[0].size(), 1u);
    EXPECT_EQ(awarded[0][0].RewardType, RewardData::Type::SoftCurrency);
    EXPECT_EQ(awarded[0][0].Amount, 100);
    EXPECT_EQ(Raised(PitPassEventCodes::PitPass_PrizeAwarded), 1);
    EXPECT_EQ(Balance("softCurrency"), soft + 2 * 100 + 100);  // two crates of 100 coins, then 100
    EXPECT_EQ(Resynced().claimed, (std::vector<int32_t>{1, 1, 0, 0}));
}

// A claim reply whose crate reward's amount and crate contents disagree opens one crate per
// content it carries, at most the amount: no crate opens without contents.
TEST_F(PitPassClaimsOnFixtureTest, ACrateRewardsAmountOpensNoMoreCratesThanTheReplyHasContentsFor) {
    struct Case {
        const char* name;
        int amount, contents;
        size_t opened;
    };
    for (const Case& c : {Case{"amount 3, one content", 3, 1, 1u}, Case{"amount 1, two contents", 1, 2, 1u},
                          Case{"amount 2, two contents", 2, 2, 2u}, Case{"amount 2, none", 2, 0, 0u}}) {
        SCOPED_TRACE(c.name);
        const std::string reward = std::string(R"({"itemGUID":")") + fx::kFixturePitPassCrate + R"(","type":6,"amount":)" +
                                   std::to_string(c.amount) + R"(,"displayIcon":null})";
        std::string contents;
        for (int i = 0; i < c.contents; ++i) {
            contents += std::string(i > 0 ? "," : "") + R"({"crateId":")" + fx::kFixturePitPassCrate +
                        R"(","rewards":[{"itemGUID":null,"type":0,"amount":100,"displayIcon":null}],"rareCardCount":0,"epicCardCount":0})";
        }
        // The pass as the server keeps it: nothing claimed, so each case claims milestone 1 anew.
        const std::string data = R"({"quarnId":")" + player + R"(","passId":")" + fx::kFixturePitPassId +
                                 R"(","currentPoints":25,"isPro":false,"prizeLevelsClaimed":[0,0,0,0],"prizeLevelsUnlockedSeries":[],)"
                                 R"("bonusBankHardCurrencyAmount":12,"bonusBankTrophiesCount":60,"bonusBankClaimedAt":null})";
        pitlune::testing::ScriptedReply reply;
        reply.body = R"({"pitPassPlayerData":)" + data + R"(,"rewards":[)" + reward + R"(],"crateRewards":[)" + contents +
                     R"(],"cardRecords":[],"unlockedLiveries":[]})";
        rig.backend.Script(kClaimPath, reply);
        openedCrates.clear();
        bool failed = false;
        manager->ClaimPrize(manager->Current(), 1, false, [&] { failed = true; });
        ASSERT_TRUE(rig.RunUntil([&] { return !openedCrates.empty() || failed; }));
        EXPECT_FALSE(failed);
        ASSERT_EQ(openedCrates.size(), 1u);
        EXPECT_EQ(openedCrates[0], std::vector<std::string>(c.opened, fx::kFixturePitPassCrate));
    }
}

TEST_F(PitPassClaimsOnFixtureTest, RefusedClaimsChangeNothingAndReachTheFailureAction) {
    // Claim milestone 0's free track first, so that a repeat is a refusal.
    bool done = false;
    manager->ClaimPrize(manager->Current(), 0, false, [&] { done = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return !awarded.empty() || done; }));
    ASSERT_FALSE(done);
    struct Case {
        const char* name;
        int32_t milestone;
        bool premium;
    };
    const Case cases[] = {
        {"claimed already", 0, false},
        {"not reached (25 of 40 trophies)", 2, false},
        {"premium not bought", 1, true},
        {"past the track's end", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = Take();
        const size_t claimsBefore = rig.backend.RequestsTo(kClaimPath).size();
        const int claimedEvents = Raised(PitPassEventCodes::PitPass_ClaimedReward);
        bool failed = false;
        manager->ClaimPrize(manager->Current(), c.milestone, c.premium, [&] { failed = true; });
        Await(failed);
        EXPECT_EQ(rig.backend.RequestsTo(kClaimPath).size(), claimsBefore + 1);  // the backend refused it
        EXPECT_EQ(Take(), before);
        EXPECT_EQ(Raised(PitPassEventCodes::PitPass_ClaimedReward), claimedEvents);
        EXPECT_EQ(Resynced(), before);
    }
    EXPECT_EQ(awarded.size(), 1u);
    EXPECT_TRUE(openedCrates.empty());
}

TEST_F(PitPassClaimsOnFixtureTest, SkipChargesBucksAndAFailedSkipReachesTheFailureAction) {
    // Milestone 2 needs 40 trophies; the player has 25, so the skip is 15 trophies at 2 bucks.
    int32_t trophies = 0;
    const int32_t cost = manager->Current()->GetCostToSkipMilestone(2, trophies);
    ASSERT_EQ(trophies, 15);
    ASSERT_EQ(cost, 15 * fx::kFixturePitPassBucksPerTrophy);

    // Short of bucks: refused, nothing changes, and the failure action runs (the screen closes
    // its loading popup with it); the success action does not.
    rig.backend.SetProfileValue(player, "hardCurrency", cost - 1);
    const Snapshot before = Take();
    bool succeeded = false, failed = false;
    manager->SkipMilestone(2, cost, [&] { succeeded = true; }, [&] { failed = true; });
    Await(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(Resynced(), before);

    // With the bucks: charged, the trophies bought, the milestone reached through a skip.
    rig.backend.SetProfileValue(player, "hardCurrency", cost + 5);
    failed = false;
    manager->SkipMilestone(2, cost, [&] { succeeded = true; }, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return succeeded || failed; }));
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(failed);
    EXPECT_EQ(Data().CurrentPoints, 40);
    EXPECT_EQ(Balance("hardCurrency"), 5);
    // The pass the game asks for (the sprint events' screen, the pit pass's opening) has the skip's
    // trophies too, not the sync's.
    ASSERT_TRUE(manager->CurrentPitPass() && manager->CurrentPitPass()->pitPassPlayerData);
    EXPECT_EQ(manager->CurrentPitPass()->pitPassPlayerData->currentPoints, 40);
    EXPECT_EQ(manager->Current()->GetLastUnlockedMilestoneIndex(), 2);
    auto saved = PitPassInfoCache::FromJson(savedCache);  // what the save file holds
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->WasMilestoneReachedThroughSkip(2));
    EXPECT_FALSE(saved->WasMilestoneReachedThroughSkip(3));
    // The reply's player data and the skip itself both name milestone 2: the saved list holds it once.
    ASSERT_TRUE(saved->m_milestonesReachedViaSkip);
    const std::vector<int32_t>& skipped = *saved->m_milestonesReachedViaSkip;
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), 2), 1) << ::testing::PrintToString(skipped);
    EXPECT_EQ(std::set<int32_t>(skipped.begin(), skipped.end()).size(), skipped.size()) << ::testing::PrintToString(skipped);

    // An estimate that is not the server's price is refused too, and changes nothing.
    const Snapshot reached = Take();
    failed = false;
    succeeded = false;
    manager->SkipMilestone(3, 1, [&] { succeeded = true; }, [&] { failed = true; });
    Await(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(Take(), reached);
    EXPECT_EQ(rig.backend.RequestsTo(kSkipPath).size(), 3u);
}

TEST_F(PitPassClaimsOnFixtureTest, BonusBankPaysOutOnceAndRedeemUnlocksPremium) {
    const int64_t hard = Balance("hardCurrency");
    ASSERT_EQ(Data().BonusBankHardCurrencyAmount, fx::kFixturePitPassStartBank);
    bool succeeded = false, failed = false;
    manager->ClaimBonusBankDeposit(manager->GetActivePitPass(), [&] { succeeded = true; }, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return succeeded || failed; }));
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(Data().BonusBankHardCurrencyAmount, 0);
    EXPECT_TRUE(Data().BonusBankClaimed);
    EXPECT_EQ(Balance("hardCurrency"), hard + fx::kFixturePitPassStartBank);

    // The empty bank: refused, the failure action runs and the balance stays.
    const Snapshot emptied = Take();
    succeeded = failed = false;
    manager->ClaimBonusBankDeposit(manager->GetActivePitPass(), [&] { succeeded = true; }, [&] { failed = true; });
    Await(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(Take(), emptied);

    // A redeem of another product is refused with the backend's status; the pass's own product
    // unlocks premium, after which the premium track can be claimed.
    int32_t status = 0;
    bool redeemed = false, refused = false;
    manager->RedeemPitPassPurchase(Product("another.product"), [&] { redeemed = true; },
                                   [&](int32_t code, const std::string&) { status = code; refused = true; });
    Await(refused);
    EXPECT_EQ(status, 400);
    EXPECT_FALSE(Data().IsPremiumUnlocked);
    EXPECT_EQ(Raised(PitPassEventCodes::PitPass_PremiumPurchased), 0);
    refused = false;
    manager->RedeemPitPassPurchase(Product(fx::kFixturePitPassProduct), [&] { redeemed = true; },
                                   [&](int32_t, const std::string&) { refused = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return redeemed || refused; }));
    EXPECT_TRUE(redeemed);
    EXPECT_TRUE(Data().IsPremiumUnlocked);
    EXPECT_EQ(Raised(PitPassEventCodes::PitPass_PremiumPurchased), 1);

    manager->ClaimPrize(manager->Current(), 0, true, [&] { refused = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return !awarded.empty() || refused; }));
    ASSERT_EQ(awarded.size(), 1u);
    EXPECT_EQ(awarded[0][0].RewardType, RewardData::Type::HardCurrency);
    EXPECT_TRUE(Data().HasMilestoneRewardBeenClaimed(0, ClaimType::Premium));
    EXPECT_FALSE(Data().HasMilestoneRewardBeenClaimed(0, ClaimType::Free));
}

TEST_F(PitPassClaimsOnFixtureTest, RewardPopupSkipsCurrencyAloneAndWaitsTwoSecondsAfterCurrency) {
    // Milestone 0 is coins alone: awarded, but no popup now or later.
    bool failed = false;
    manager->ClaimPrize(manager->Current(), 0, false, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return !awarded.empty() || failed; }));
    EXPECT_FALSE(popupTimer.Pending());
    rig.RunUntil([&] { popupTimer.Update(); return !popups.empty(); }, 3.0);
    EXPECT_TRUE(popups.empty());

    // Milestone 2 (reached through a skip) is coins and a driver: the popup shows the driver only,
    // two seconds after the award.
    int32_t trophies = 0;
    const int32_t cost = manager->Current()->GetCostToSkipMilestone(2, trophies);
    rig.backend.SetProfileValue(player, "hardCurrency", cost);
    bool skipped = false;
    manager->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return skipped || failed; }));
    ASSERT_TRUE(skipped);
    manager->ClaimPrize(manager->Current(), 2, false, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return awarded.size() == 2 || failed; }));
    const double awardedAt = rig.Now();
    ASSERT_TRUE(popupTimer.Pending());
    ASSERT_TRUE(rig.RunUntil([&] { popupTimer.Update(); return !popups.empty(); }, 5.0));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_GE(popups[0].first - awardedAt, PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.02);
    EXPECT_LE(popups[0].first - awardedAt, PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.1);
    ASSERT_EQ(popups[0].second.size(), 1u);
    EXPECT_EQ(popups[0].second[0].RewardType, RewardData::Type::Driver);
    EXPECT_EQ(popups[0].second[0].ItemGuid, fx::kFixturePitPassDriver);
    rig.RunUntil([&] { popupTimer.Update(); return popups.size() > 1; }, 3.0);
    EXPECT_EQ(popups.size(), 1u);  // once
}

TEST_F(PitPassClaimsOnFixtureTest, LoadingPopupClosesWhetherTheSkipOrBankSucceedsOrIsRefused) {
    int32_t trophies = 0;
    const int32_t cost = manager->Current()->GetCostToSkipMilestone(2, trophies);
    struct Case {
        const char* name;
        int64_t bucks;       // the player's bucks before the skip
        bool bank;           // the bonus bank's claim instead of the skip
        bool succeeds;
    };
    const Case cases[] = {
        {"skip short of bucks", cost - 1, false, false},
        {"skip paid", cost, false, true},
        {"bank with bucks in it", 0, true, true},
        {"bank emptied already", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bank) rig.backend.SetProfileValue(player, "hardCurrency", c.bucks);
        int opened = 0, closed = 0, done = 0;
        const PitPassLoadingPopup loading{[&] { ++opened; }, [&] { ++closed; }};
        if (c.bank) ClaimBonusBankWithLoading(*manager, manager->GetActivePitPass(), loading, [&] { ++done; });
        else SkipMilestoneWithLoading(*manager, 2, cost, loading, [&] { ++done; });
        EXPECT_EQ(opened, 1);
        ASSERT_TRUE(rig.RunUntil([&] { return closed > 0; }));
        rig.RunFor(0.5);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(done, c.succeeds ? 1 : 0);
    }
}


// What a claim brings besides balances: the crates open under the milestone's source, the card
// records reach the collection with "Card.Get" at the milestone's amounts, the liveries are
// marked owned with their event (a livery the client does not know is logged and raises
// nothing), the claim and the skip are reported, and the profile's premium flag follows each
// sync and the redeem.
TEST_F(PitPassClaimsOnFixtureTest, ClaimsReachTheCollectionLiveriesAnalyticsAndThePremiumFlag) {
    struct Claimed {
        int32_t index = 0;
        bool premium = false, hasPremium = false, skipped = false;
        int32_t cost = 0;
        RewardData::Type firstReward = RewardData::Type::None;
    };
    std::vector<Claimed> claimed;
    std::vector<std::tuple<std::string, int64_t, std::string>> cards;
    std::vector<std::tuple<std::string, std::string, std::string, int64_t>> liveries;
    std::vector<std::tuple<int64_t, std::string, int32_t, int32_t, int32_t, int32_t>> trophies;
    PitPassAnalyticsHooks hooks;
    hooks.rewardClaimed = [&](int32_t index, bool premium, int32_t passIndex, bool hasPremium, int32_t cost,
                              const RewardData& first, bool skipped) {
        EXPECT_EQ(passIndex, 1);
        claimed.push_back({index, premium, hasPremium, skipped, cost, first.RewardType});
    };
    hooks.cardAwarded = [&](const std::string& id, int64_t amount, const std::string& source) {
        cards.emplace_back(id, amount, source);
    };
    hooks.liveryAwarded = [&](const std::string& id, const std::string& source, const std::string& info, int64_t seen) {
        liveries.emplace_back(id, source, info, seen);
    };
    hooks.trophiesGained = [&](int64_t amount, const std::string& source, int32_t next, int32_t nextPoints, int32_t passIndex,
                               int32_t powerUp) { trophies.emplace_back(amount, source, next, nextPoints, passIndex, powerUp); };
    manager->SetAnalyticsHooks(hooks);
    ASSERT_FALSE(premiumFlags.empty());
    EXPECT_FALSE(premiumFlags.back());  // the sync's pass is not premium

    bool failed = false;
    manager->ClaimPrize(manager->Current(), 1, false, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return !openedCrates.empty() || failed; }));
    EXPECT_EQ(crateSources, (std::vector<std::string>{"Milestone Free / Milestone 1"}));
    EXPECT_TRUE(cards.empty());

    // Milestone 2 reached through a skip of 15 trophies; its free track is coins and a driver.
    int32_t toSkip = 0;
    const int32_t cost = manager->Current()->GetCostToSkipMilestone(2, toSkip);
    rig.backend.SetProfileValue(player, "hardCurrency", cost);
    bool skipped = false;
    manager->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return skipped || failed; }));
    ASSERT_TRUE(skipped);
    EXPECT_EQ(trophies, (std::vector<std::tuple<int64_t, std::string, int32_t, int32_t, int32_t, int32_t>>{
                            {15, "SkippedMilestone", 3, 30, 1, 0}}));
    manager->ClaimPrize(manager->Current(), 2, false, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return awarded.size() == 1 || failed; }));
    const int32_t copies = fx::kFixturePitPassCardCopiesHeld + 1;
    EXPECT_EQ(cardRecords, (std::vector<std::pair<std::string, int32_t>>{{fx::kFixturePitPassDriver, copies}}));
    // The milestone's amount (one copy), not the record's total.
    EXPECT_EQ(cards, (std::vector<std::tuple<std::string, int64_t, std::string>>{{fx::kFixturePitPassDriver, 1, "Milestone Free 2"}}));
    EXPECT_TRUE(markedLiveries.empty());

    bool redeemed = false;
    manager->RedeemPitPassPurchase(Product(fx::kFixturePitPassProduct), [&] { redeemed = true; },
                                   [&](int32_t, const std::string&) { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return redeemed || failed; }));
    ASSERT_TRUE(redeemed);
    EXPECT_TRUE(premiumFlags.back());

    // Milestone 2's premium track is a livery the client knows.
    manager->ClaimPrize(manager->Current(), 2, true, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return claimed.size() == 3 || failed; }));
    EXPECT_EQ(markedLiveries, (std::vector<std::string>{fx::kFixturePitPassLivery}));
    EXPECT_EQ(liveries, (std::vector<std::tuple<std::string, std::string, std::string, int64_t>>{
                            {fx::kFixturePitPassLivery, "PitPass", "Milestone Premium 2", 3}}));
    EXPECT_EQ(newLiveryEvents, 1);
    ASSERT_FALSE(failed);

    ASSERT_EQ(claimed.size(), 3u);
    const auto row = [](const Claimed& c) {
        return std::make_tuple(c.index, c.premium, c.hasPremium, c.skipped, c.cost, c.firstReward);
    };
    EXPECT_EQ(row(claimed[0]), std::make_tuple(1, false, false, false, 10, RewardData::Type::Crate));
    EXPECT_EQ(row(claimed[1]), std::make_tuple(2, false, false, true, 20, RewardData::Type::SoftCurrency));
    EXPECT_EQ(row(claimed[2]), std::make_tuple(2, true, true, true, 20, RewardData::Type::Livery));
}

TEST_F(PitPassClaimsOnFixtureTest, AnUnknownLiveryIsNotAnnounced) {
    bool redeemed = false, failed = false;
    manager->RedeemPitPassPurchase(Product(fx::kFixturePitPassProduct), [&] { redeemed = true; },
                                   [&](int32_t, const std::string&) { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return redeemed || failed; }));
    int32_t toSkip = 0;
    const int32_t cost = manager->Current()->GetCostToSkipMilestone(2, toSkip);
    rig.backend.SetProfileValue(player, "hardCurrency", cost);
    bool skipped = false;
    manager->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return skipped || failed; }));
    liveryKnown = false;
    const size_t before = awarded.size();
    manager->ClaimPrize(manager->Current(), 2, true, [&] { failed = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return awarded.size() > before || failed; }));
    ASSERT_FALSE(failed);
    EXPECT_EQ(markedLiveries, (std::vector<std::string>{fx::kFixturePitPassLivery}));
    EXPECT_EQ(newLiveryEvents, 0);
}

// A race's round-up carries the pass: one that reports no new race leaves the trophies, the one
// that reports the won race adds the win's trophies, and the manager applies them as the
// round-up's pit pass part: milestone 2 completes once, the trophies are reported once.
TEST_F(PitPassClaimsOnFixtureTest, ARoundUpCarriesThePassWithTheReportedRacesTrophies) {
    std::vector<std::pair<int64_t, int32_t>> gained;  // trophies, next milestone
    PitPassAnalyticsHooks hooks;
    hooks.trophiesGained = [&](int64_t trophies, const std::string&, int32_t next, int32_t, int32_t, int32_t) {
        gained.emplace_back(trophies, next);
    };
    manager->SetAnalyticsHooks(hooks);
    const auto roundUp = [&] {
        bool done = false;
        std::shared_ptr<pitlune::RaceRoundupResponse> reply;
        auto request = pitlune::Request<pitlune::RaceRoundupResponse>::Builder(pitlune::GetEndpoint{"api/game/raceroundup_v2"})
                           .WithSuccessCallback([&](const std::shared_ptr<pitlune::RaceRoundupResponse>& r) {
                               reply = r;
                               done = true;
                           })
                           .WithFailureCallback([&](int32_t, const std::string&) { done = true; })
                           .Build();
        EXPECT_TRUE(request->Execute(&handler));
        EXPECT_TRUE(rig.RunUntil([&] { return done; }));
        EXPECT_TRUE(reply && reply->pitPass) << "the round-up carries no pit pass part";
        if (reply && reply->pitPass) manager->ProcessPitPassRaceRoundupResponse(reply->pitPass.get(), std::nullopt, 0);
    };
    events.clear();
    roundUp();  // no race reported yet
    EXPECT_EQ(Data().CurrentPoints, fx::kFixturePitPassStartTrophies);
    // The milestones reached before (0 and 1) are the manager's own bookkeeping; count from here.
    const int completedBefore = Raised(PitPassEventCodes::PitPass_NewMilestoneCompleted);

    bool matched = false;
    auto matchmake = pitlune::Request<pitlune::MatchmakeResponse>::Builder(pitlune::PostEndpoint{"api/game/matchmake"})
                         .WithPayload(pitlune::Payload::object())
                         .WithSuccessCallback([&](const std::shared_ptr<pitlune::MatchmakeResponse>&) { matched = true; })
                         .WithFailureCallback([&](int32_t, const std::string&) { matched = true; })
                         .Build();
    ASSERT_TRUE(matchmake->Execute(&handler));
    Await(matched);
    roundUp();  // reports the won race: 25 + 20 trophies reach milestone 2 (40)
    EXPECT_EQ(Data().CurrentPoints, fx::kFixturePitPassStartTrophies + fx::kFixturePitPassRaceWinTrophies);
    EXPECT_EQ(Raised(PitPassEventCodes::PitPass_NewMilestoneCompleted), completedBefore + 1);
    roundUp();  // the same race again: nothing more
    EXPECT_EQ(Data().CurrentPoints, fx::kFixturePitPassStartTrophies + fx::kFixturePitPassRaceWinTrophies);
    EXPECT_EQ(Raised(PitPassEventCodes::PitPass_NewMilestoneCompleted), completedBefore + 1);
    ASSERT_FALSE(gained.empty());
    EXPECT_EQ(std::count_if(gained.begin(), gained.end(), [](const auto& g) { return g.first != 0; }), 1);
    EXPECT_EQ(Resynced().points, fx::kFixturePitPassStartTrophies + fx::kFixturePitPassRaceWinTrophies);  // the server's pass
}

// A new pass's cache has recorded no milestone (-1); the first round-up, of a won race, brings
// 25 + 20 trophies and so milestones 0 to 2 at once: each is reported reached once, the
// completion event is raised once with the last of them, and the cache records 2 (saved). The same
// race's round-up again reports nothing more.
TEST_F(PitPassClaimsOnFixtureTest, ARoundUpFromNoRecordedMilestoneToTheSecondReportsEachMilestoneOnce) {
    ASSERT_NE(manager->InfoCache(), nullptr);
    ASSERT_EQ(manager->InfoCache()->m_lastRecordedMilestoneIndexReached, -1);
    std::vector<std::pair<int32_t, std::string>> reached;  // milestone, track
    PitPassAnalyticsHooks hooks;
    hooks.milestoneReached = [&](int32_t milestone, const std::string& track, int32_t, bool, int32_t, const RewardData&, bool) {
        reached.emplace_back(milestone, track);
    };
    manager->SetAnalyticsHooks(hooks);
    const auto roundUp = [&] {
        bool done = false;
        std::shared_ptr<pitlune::RaceRoundupResponse> reply;
        auto request = pitlune::Request<pitlune::RaceRoundupResponse>::Builder(pitlune::GetEndpoint{"api/game/raceroundup_v2"})
                           .WithSuccessCallback([&](const std::shared_ptr<pitlune::RaceRoundupResponse>& r) {
                               reply = r;
                               done = true;
                           })
                           .WithFailureCallback([&](int32_t, const std::string&) { done = true; })
                           .Build();
        EXPECT_TRUE(request->Execute(&handler));
        EXPECT_TRUE(rig.RunUntil([&] { return done; }));
        ASSERT_TRUE(reply && reply->pitPass);
        manager->ProcessPitPassRaceRoundupResponse(reply->pitPass.get(), std::nullopt, 0);
    };
    bool matched = false;
    auto matchmake = pitlune::Request<pitlune::MatchmakeResponse>::Builder(pitlune::PostEndpoint{"api/game/matchmake"})
                         .WithPayload(pitlune::Payload::object())
                         .WithSuccessCallback([&](const std::shared_ptr<pitlune::MatchmakeResponse>&) { matched = true; })
                         .WithFailureCallback([&](int32_t, const std::string&) { matched = true; })
                         .Build();
    ASSERT_TRUE(matchmake->Execute(&handler));
    Await(matched);
    events.clear();
    roundUp();
    ASSERT_EQ(Data().CurrentPoints, fx::kFixturePitPassStartTrophies + fx::kFixturePitPassRaceWinTrophies);
    // The free track only: the player has no premium.
    const std::vector<std::pair<int32_t, std::string>> eachOnce = {{0, "Free"}, {1, "Free"}, {2, "Free"}};
    EXPECT_EQ(reached, eachOnce);
    const auto completed = [&] {
        std::vector<int32_t> payloads;
        for (const auto& [code, payload] : events)
            if (code == PitPassEventCodes::PitPass_NewMilestoneCompleted) payloads.push_back(payload);
        return payloads;
    };
    EXPECT_EQ(completed(), std::vector<int32_t>{2});
    EXPECT_EQ(manager->InfoCache()->m_lastRecordedMilestoneIndexReached, 2);
    EXPECT_TRUE(manager->InfoCache()->m_newMilestoneCompleted);

    roundUp();  // the same race again
    EXPECT_EQ(reached, eachOnce);
    EXPECT_EQ(completed(), std::vector<int32_t>{2});

}

// A trophies power-up the server holds for the player reaches the game through the full sync; the
// round-up of a won race then brings the doubled trophies (40 for the win's 20), the pass shows
// 40 for the next win, and the trophies are reported once as 40 with the power-up's 20.
TEST_F(PitPassClaimsOnFixtureTest, ARoundUpUnderTheTrophiesPowerUpReportsTheDoubledTrophiesWithThePowerUpsShare) {
    rig.backend.SetContentHash(std::nullopt);
    rig.backend.GivePowerUp(player, pitlune::testing::FixtureGame::kTrophiesPowerUp, kEpochSeconds + 3600);
    PowerUpsOfTheSync();
    ASSERT_TRUE(powerUps->HasEffect(pitlune::PowerUpType::PowerUpTrophies)) << "the sync carries no trophies power-up";
    int64_t forWinning = 0;
    ASSERT_TRUE(manager->TryGetActivePitPassTrophiesForWinning(forWinning));
    EXPECT_EQ(forWinning, 2 * fx::kFixturePitPassRaceWinTrophies);

    std::vector<std::tuple<int64_t, std::string, int32_t, int32_t>> gained;  // trophies, source, next milestone, power-up share
    PitPassAnalyticsHooks hooks;
    hooks.trophiesGained = [&](int64_t trophies, const std::string& source, int32_t next, int32_t, int32_t, int32_t share) {
        gained.emplace_back(trophies, source, next, share);
    };
    manager->SetAnalyticsHooks(hooks);
    bool matched = false;
    auto matchmake = pitlune::Request<pitlune::MatchmakeResponse>::Builder(pitlune::PostEndpoint{"api/game/matchmake"})
                         .WithPayload(pitlune::Payload::object())
                         .WithSuccessCallback([&](const std::shared_ptr<pitlune::MatchmakeResponse>&) { matched = true; })
                         .WithFailureCallback([&](int32_t, const std::string&) { matched = true; })
                         .Build();
    ASSERT_TRUE(matchmake->Execute(&handler));
    Await(matched);
    bool done = false;
    std::shared_ptr<pitlune::RaceRoundupResponse> reply;
    auto roundUp = pitlune::Request<pitlune::RaceRoundupResponse>::Builder(pitlune::GetEndpoint{"api/game/raceroundup_v2"})
                       .WithSuccessCallback([&](const std::shared_ptr<pitlune::RaceRoundupResponse>& r) {
                           reply = r;
                           done = true;
                       })
                       .WithFailureCallback([&](int32_t, const std::string&) { done = true; })
                       .Build();
    ASSERT_TRUE(roundUp->Execute(&handler));
    Await(done);
    ASSERT_TRUE(reply && reply->pitPass);
    manager->ProcessPitPassRaceRoundupResponse(reply->pitPass.get(), std::nullopt, 0);

    // 25 + 40 trophies: milestones 0 to 2 (10, 20, 40) reached, 3 (70) next.
    EXPECT_EQ(Data().CurrentPoints, fx::kFixturePitPassStartTrophies + 2 * fx::kFixturePitPassRaceWinTrophies);
    EXPECT_EQ(gained, (std::vector<std::tuple<int64_t, std::string, int32_t, int32_t>>{
                          {2 * fx::kFixturePitPassRaceWinTrophies, "Duel", 3, fx::kFixturePitPassRaceWinTrophies}}));
}

}  // namespace
}  // namespace QZ::PitPass
