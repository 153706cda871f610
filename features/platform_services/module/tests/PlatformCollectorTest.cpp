// The feature managers' reports reach the game's collector: a crate opened by the crate
// manager, a card upgrade's reports and a race weekend's accepted registration each arrive at
// the recording providers as their events, keys in order, with the facts read of the managers.
#include "features/platform_services/module/PlatformCollector.h"

#include "backend/persistence/Save.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"

namespace pitlune::test {
namespace {

using PlatformCollectorTest = PlatformCollectorFixture;

// Both the order of the reports and their payloads are pinned: the claim comes first, then one
// gain per reward in the order the reply lists them.
TEST_F(PlatformCollectorTest, AnOpenedCrateReportsItsClaimThenItsCoinsAndBucks) {
    const std::string crateId = "00000000-0000-4000-8000-000000000003";
    CrateWorld rig({crateId});
    // The hooks have to be installed before the crate is opened, because the reports are made
    // during that call and checked straight after it.
    rig.manager->SetAnalytics(MakeCrateAnalytics(Lookup()));
    const base::WireRecordArray<RewardDataDTO> rewards = std::vector<std::shared_ptr<RewardDataDTO>>{
        Reward(RewardData::Type::SoftCurrency, 10), Reward(RewardData::Type::HardCurrency, 2)};
    // The claim carries both parts of this context, as CrateSource and CrateSourceInfo, while the
    // coins' gain carries only the info, "week-3", as its RewardSource.
    auto context = ChangeContext::Builder().WithSource("LeagueResults").WithSourceInfo("week-3").Build();
    // The optional 4 comes back as AdditionalBucksProbability on the hard currency's gain.
    rig.manager->OpenCrateRewardsFromServerResponse(crateId, rewards, std::optional<int64_t>(4), context, "", nullptr);

    EXPECT_EQ(EventNames(), (Strings{"Crate.Claimed", "Currency.Gained", "Currency.Gained"}));
    const auto claimed = Named("Crate.Claimed").at(0);
    const Strings own = OwnKeys(claimed);
    // This stops the test on a short key list, since begin() + 5 below would otherwise run past
    // its end. Only the first five keys are held to an order; further keys may follow them.
    ASSERT_GE(own.size(), 11u);
    EXPECT_EQ(Strings(own.begin(), own.begin() + 5), (Strings{"CrateType", "Series", "MinSeries", "CrateSource", "CrateSourceInfo"}));
    EXPECT_EQ(claimed["GUID"], crateId);
    EXPECT_EQ(rig.popups, 1);
    EXPECT_EQ(claimed["Series"], 1);
    EXPECT_EQ(claimed["CrateSource"], "LeagueResults");
    EXPECT_EQ(claimed["CrateSourceInfo"], "week-3");

    const auto coins = Named("Currency.Gained").at(0);
    EXPECT_EQ(coins["CurrencyType"], "Coins");
    EXPECT_EQ(coins["Amount"], 10);
    EXPECT_EQ(coins["RewardSource"], "week-3");
    // Index 1 is the HardCurrency reward, listed second in the reply and reported as "Cash". Its
    // whole key list is compared, so adding, dropping or moving a key in this event fails here,
    // unlike in the claim.
    const auto bucks = Named("Currency.Gained").at(1);
    EXPECT_EQ(OwnKeys(bucks), (Strings{"CurrencyType", "Amount", "RewardType", "RewardSource", "BaseBucksProbability",
                                       "AdditionalBucksProbability"}));
    EXPECT_EQ(bucks["CurrencyType"], "Cash");
    EXPECT_EQ(bucks["AdditionalBucksProbability"], 4);
}

// A race weekend round-up's crate, reported through the matchmaking row's hook, is the crate's
// "Crate.Get" with its "GPRace" source; a record whose crate the catalogue lacks reports nothing.
TEST_F(PlatformCollectorTest, ARoundupsRaceWeekendCrateBecomesItsCrateGet) {
    const std::string crateId = "00000000-0000-4000-8000-000000000007";
    CrateWorld rig({crateId});
    auto known = std::make_shared<CrateRecordDTO>();
    known->id = "record-1";
    known->crateId = crateId;
    known->type = static_cast<int32_t>(CrateType::Standard);
    known->slotIndex = 0;
    // Copying the first record keeps its type, so what sets this one apart is its id, its slot and
    // a crate id that was not given to the rig.
    auto unknown = std::make_shared<CrateRecordDTO>(*known);
    unknown->id = "record-2";
    unknown->crateId = "00000000-0000-4000-8000-00000000dead";
    unknown->slotIndex = 1;
    rig.manager->SetRecordsFromServer({known, unknown});
    const rows::MatchMakingAnalyticsHooks hooks = MakeMatchMakingAnalytics(Lookup());
    // Calling an empty std::function throws, so a missing hook ends the test here with a clear
    // failure.
    ASSERT_TRUE(hooks.crateGained);
    auto context = ChangeContext::Builder().WithSource("GPRace").WithSourceInfo("Gold_ExpertI").Build();
    // Both records must be found, the one with the unknown crate included, because the calls below
    // dereference them.
    ASSERT_TRUE(rig.manager->GetCrateRecordInSlot(0) && rig.manager->GetCrateRecordInSlot(1));
    hooks.crateGained(*rig.manager->GetCrateRecordInSlot(0), context);
    hooks.crateGained(*rig.manager->GetCrateRecordInSlot(1), context);

    // Two records were reported and one event arrived, so the unknown crate was dropped without
    // disturbing the known one.
    EXPECT_EQ(EventNames(), (Strings{"Crate.Get"}));
    const auto got = Named("Crate.Get").at(0);
    EXPECT_EQ(got["GUID"], crateId);
    EXPECT_EQ(got["CrateSource"], "GPRace");
    EXPECT_EQ(got["CrateSourceInfo"], "Gold_ExpertI");
}

// The installed reports keep the trading's own members (its requests, the save's coin cost).
TEST_F(PlatformCollectorTest, ACardUpgradesReportsBecomeItsSpendAndUpgradeEvents) {
    CardTradingServices trading;
    int saved = 0;
    // This stands for a member the trading already had; the counter shows whether it still runs
    // once the analytics are added.
    trading.saveTradeInCoinCost = [&saved](int32_t) { ++saved; };
    // The services are moved in and the result assigned back, so a member that the call failed to
    // carry over would be empty at the next check.
    trading = WithCardAnalytics(std::move(trading), Lookup());
    ASSERT_TRUE(trading.saveTradeInCoinCost);
    trading.saveTradeInCoinCost(5);
    EXPECT_EQ(saved, 1);

    trading.currencySpent("SoftCurrency", 100, "CardUpgrade");
    // Three billion is above the 32-bit signed maximum of 2,147,483,647, so the amount comes
    // through intact only if it stays 64 bits wide all the way to the payload.
    trading.currencySpent("LegacyPoints", 3'000'000'000, "CardUpgrade");
    // A currency name the reports do not know sends nothing: three spends leave two Currency.Spent
    // events.
    trading.currencySpent("NoSuchCurrency", 1, "CardUpgrade");
    trading.upgradePurchased(CardUpgradeReport{"Wing", "Epic", "CarPart", "wing-1", 15, 100, 0});
    EXPECT_EQ(EventNames(), (Strings{"Currency.Spent", "Currency.Spent", "Upgrade.Purchased"}));
    const auto legacy = Named("Currency.Spent").at(1);
    EXPECT_EQ(legacy["CurrencyType"], "LegacyPoints");
    EXPECT_EQ(legacy["Amount"], 3'000'000'000);
    const auto upgrade = Named("Upgrade.Purchased").at(0);
    EXPECT_EQ(upgrade["Card"], "Wing");
    EXPECT_EQ(upgrade["CollectionPointsAwarded"], 15);
    EXPECT_EQ(upgrade["SoftCurrencyAmount"], 100);
}

// The registration is driven through a recording request handler, so the test itself decides when
// the server accepts and which entry the reply holds.
TEST_F(PlatformCollectorTest, AnAcceptedRegistrationSendsTheEntryWithTheManagersEvent) {
    // The clock, the save and the handler are declared before the manager because its services
    // refer to them; locals are destroyed in reverse order, so they outlast it.
    base::DateTime serverNow = March1(11);
    Save save;
    testing::RecordingRequestHandler handler;
    RaceWeekendManager::Services services;
    services.serverTime = [&serverNow] { return serverNow; };
    services.currentSave = [&save] { return &save; };
    services.requestHandler = &handler;
    RaceWeekendManager manager(std::move(services));
    manager.Reset();
    manager.SetRaceWeekendDataFromServer(SyncRecords<RaceWeekendDTO>(std::vector<std::shared_ptr<RaceWeekendDTO>>{SpringCup("E1")}));
    // An empty set of player records means no entry exists yet; the one reported below comes from
    // the registration's reply.
    manager.SetRaceWeekendPlayerDataFromServer(SyncRecords<RaceWeekendPlayerDataDTO>(std::vector<std::shared_ptr<RaceWeekendPlayerDataDTO>>{}));
    auto hooks = MakeRaceWeekendAnalytics(Lookup(), [&manager] { return &manager; }, [&save] { return &save; });
    // These two hooks are replaced with fixed figures before the manager receives its copy. The
    // 700 is reported as PlayerMaxTeamScore, and against a recommended 650 the TeamScoreWarning is
    // false.
    hooks.bestPossibleLoadoutPower = [] { return 700; };
    hooks.recommendedTeamScore = [](int32_t) { return 650; };
    manager.SetAnalyticsHooks(hooks);

    manager.RegisterForEvent(1, [](bool) {});
    auto reply = std::make_shared<RaceWeekendResponse>();
    reply->gpEventPlayerData = EnteredPlayer("E1", "B1", 1);
    // Registering leaves a request waiting in the handler; this answers it with the reply, whose
    // "E1" and "B1" are then looked for in the event.
    handler.Succeed(0, reply);

    const auto entered = Named("WKND.Enter");
    ASSERT_EQ(entered.size(), 1u);
    const auto& payload = entered[0];
    const Strings own = OwnKeys(payload);
    // The first three keys are copied by iterator below, so a shorter list has to stop the test.
    ASSERT_GE(own.size(), 3u);
    EXPECT_EQ(Strings(own.begin(), own.begin() + 3), (Strings{"RaceWeekendStart", "RaceWeekendName", "RaceWeekendId"}));
    EXPECT_EQ(payload["RaceWeekendId"], "E1");
    EXPECT_EQ(payload["Difficulty"], "Difficulty2");
    EXPECT_EQ(payload["BucketID"], "B1");
    EXPECT_EQ(payload["entryFee"], 2000);
    EXPECT_EQ(payload["PlayerMaxTeamScore"], 700);
    EXPECT_EQ(payload["TeamScoreWarning"], false);
}

// The race weekend's pre-race and finished-race reports: the entry-fee popup's opening and the
// counted loadout changes, then a finished race whose payload, as sent, the loadout-challenge
// report repeats (with the challenge's race points added) exactly once.
TEST_F(PlatformCollectorTest, ARaceWeekendsPreRaceAndFinishedRaceReportsReachTheCollector) {
    base::DateTime serverNow = March1(11);
    Save save;
    RaceWeekendManager::Services services;
    services.serverTime = [&serverNow] { return serverNow; };
    services.currentSave = [&save] { return &save; };
    // The player's 40 becomes the race's pointsEarned and the challenge's PlayerScore; the 31 in
    // the pair below is the rival's.
    services.playerTeamRaceScore = [] { return std::optional<int32_t>(40); };
    services.playerAndRivalRaceScore = [] { return std::optional<std::pair<int32_t, int32_t>>({40, 31}); };
    RaceWeekendManager manager(std::move(services));
    manager.Reset();
    manager.SetRaceWeekendDataFromServer(SyncRecords<RaceWeekendDTO>(std::vector<std::shared_ptr<RaceWeekendDTO>>{SpringCup("E1")}));
    // The player is already entered here, so the reports can be fired without a registration or a
    // request handler.
    manager.SetRaceWeekendPlayerDataFromServer(
        SyncRecords<RaceWeekendPlayerDataDTO>(std::vector<std::shared_ptr<RaceWeekendPlayerDataDTO>>{EnteredPlayer("E1", "B1", 1)}));
    manager.SetAnalyticsHooks(MakeRaceWeekendAnalytics(Lookup(), [&manager] { return &manager; }, [&save] { return &save; }));

    manager.FirePreRaceScreenClickAnalytics();
    manager.LoadoutChallengeAnalytics().SetNumberOfLoadoutChangesForRace(3);
    // Sending this report uses up the count: the event carries 3 and the counter is back at 0
    // afterwards, so the changes are not reported again for a later race.
    manager.FirePreRaceLoadoutEditedAnalytics();
    EXPECT_EQ(manager.LoadoutChallengeAnalytics().NumberOfLoadoutChangesForRace(), 0);
    ASSERT_EQ(EventNames(), (Strings{"WKND.PreRacePopUp", "WKND.PreRaceLoadoutEdited"}));
    EXPECT_EQ(Named("WKND.PreRacePopUp").at(0)["RaceWeekendId"], "E1");
    const auto edited = Named("WKND.PreRaceLoadoutEdited").at(0);
    EXPECT_EQ(edited["RaceWeekendId"], "E1");
    EXPECT_EQ(edited["LoadoutChanges"], 3);

    // The conditions met are set before the race completes and turn up later in the challenge
    // report as 2.
    manager.LoadoutChallengeAnalytics().NumberOfLoadoutChallengeConditionsMetForRace = 2;
    // Completing the race sends WKND.Updated and also keeps its payload, which the challenge
    // report needs; that report therefore has to come after this call.
    manager.RaceWeekendRaceCompleted(true);
    ASSERT_TRUE(manager.HasFinishedRaceAnalyticsPayload());
    // Only the RacePoints reward counts towards the points: 40 + 15 gives 55 in the challenge
    // report, and the 500 of SoftCurrency leaves the sum alone.
    const std::vector<std::shared_ptr<RewardData>> rewards{
        std::make_shared<RewardData>(RewardData::Type::RacePoints, "", 15), std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 500)};
    manager.FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, true);
    // The first call consumed the kept payload, so this repeat finds none and sends nothing, which
    // the single challenge event below confirms.
    manager.FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, true);
    EXPECT_FALSE(manager.HasFinishedRaceAnalyticsPayload());

    ASSERT_EQ(Named("WKND.Updated").size(), 1u);
    const auto race = Named("WKND.Updated").at(0);
    EXPECT_EQ(race["RaceWeekendId"], "E1");
    // The race's own report still says 40, as the challenge's 15 points go only into the second
    // report.
    EXPECT_EQ(race["pointsEarned"], 40);
    EXPECT_EQ(race["raceFee"], 250);
    EXPECT_EQ(race["RaceWon"], true);
    ASSERT_EQ(Named("WKND.UpdatedWithLoadoutChallengeInfo").size(), 1u);
    const auto challenge = Named("WKND.UpdatedWithLoadoutChallengeInfo").at(0);
    EXPECT_EQ(challenge["RaceWeekendId"], "E1");
    EXPECT_EQ(challenge["raceFee"], 250);
    EXPECT_EQ(challenge["LoadoutChallengeConditionsMet"], 2);
    EXPECT_EQ(challenge["LoadoutChallengeBonusMet"], true);
    EXPECT_EQ(challenge["pointsEarned"], 55);
    EXPECT_EQ(challenge["pointsEarnedLoadoutChallenge"], 15);
    EXPECT_EQ(challenge["PlayerScore"], 40);
    EXPECT_EQ(challenge["RivalScore"], 31);
    // The finished race is also recorded in the save, as a count of one and the weekend's id.
    EXPECT_EQ(save.m_raceWeekendRaceCount, 1);
    EXPECT_EQ(save.m_lastRaceWeekendId, "E1");
}

}  // namespace
}  // namespace pitlune::test
