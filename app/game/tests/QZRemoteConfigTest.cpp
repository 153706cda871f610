/*
 * Feeds remote config blocks to the config object and checks what lands in the save, how often the
 * save is written, and which switches and events fire. The fixture owns a real save and event
 * router and supplies services that count or record calls. Sync passes a block in, and Current
 * reads the values back from the share kept in the save. The last test checks separately how the
 * text of trade-in pairs is parsed.
 */
#include "app/game/QZRemoteConfig.h"
#include "backend/persistence/Save.h"
#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class QZRemoteConfigTest : public ::testing::Test {
protected:
    QZRemoteConfigTest() {
        // Registered in the constructor body because the handler is the last member to be
        // initialised and does not exist before that.
        m_router.AddHandlerForValues(m_onChanged, {EventValue(QZEventCode::RemoteConfigChanged)});
    }
    QZRemoteConfig::Services Services() {
        QZRemoteConfig::Services services;
        // The config asks for the save through this call, so a test can change the save directly
        // and have the next read see it.
        services.currentSave = [this] { return &save; };
        services.writeSave = [this] { ++writes; };
        services.setLogEntriesEnabled = [this](bool on) { logEntries.push_back(on); };
        services.setPitPassInMaintenance = [this](bool on) { maintenance.push_back(on); };
        services.logError = [this](const std::string& m) { errors.push_back(m); };
        return services;
    }
    void Sync(std::shared_ptr<RemoteConfigDTO> dto) { config.SetFromSyncResponse(dto); }

    EventRouter m_router;
    Save save;
    int writes = 0;
    int changedEvents = 0;
    std::vector<bool> logEntries;
    std::vector<bool> maintenance;
    std::vector<std::string> errors;
    // Members are built in declaration order, so the router must stand above this line. The
    // recording lists stand above it too and therefore outlive the config whose services write to
    // them.
    QZRemoteConfig config{m_router, Services()};

private:
    // As the last member it is destroyed first, while the router it was added to still exists.
    EventRouter::Handler0 m_onChanged{[this] { ++changedEvents; }};
};

TEST_F(QZRemoteConfigTest, AFreshShareHoldsZerosUntilTheFirstSyncAppliesTheDefaults) {
    QZRemoteConfig::GameRemoteConfigSave fresh = config.Current();
    EXPECT_EQ(fresh.NameChangeFee, 0);
    // The costs are the exception to the zeros: a share that was never synced already carries the
    // default list.
    EXPECT_EQ(fresh.TradeInCosts, QZRemoteConfig::DefaultTradeInCosts());

    Sync(std::make_shared<RemoteConfigDTO>());
    const QZRemoteConfig::GameRemoteConfigSave applied = config.Current();
    EXPECT_EQ(applied.NameChangeFee, 40);
    EXPECT_EQ(applied.NameChangeMinLength, 2);
    EXPECT_EQ(applied.NameChangeMaxLength, 12);
    EXPECT_EQ(applied.TradeInSoftCurrencyCost, 1000000);
    EXPECT_EQ(applied.ClubTournamentRewardManualClaimDuration, 2880);
    EXPECT_EQ(applied.WinsRequiredToUnlockLegendaryDrivers, 10);
    EXPECT_FALSE(applied.PitPassMaintenance);
    EXPECT_FALSE(applied.LogEntriesEnabled);
    EXPECT_THAT(applied.QZGPRecommendedTeamScore, ElementsAre(0, 0, 0, 0));
    // One sync makes one write and one event, however many values changed. Both switches are
    // reported even though they are off.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(changedEvents, 1);
    EXPECT_THAT(logEntries, ElementsAre(false));
    EXPECT_THAT(maintenance, ElementsAre(false));

    // The same values again change nothing, so nothing is written; the switches still run.
    Sync(nullptr);
    // A null block behaves like an empty one: the defaults come out equal to what is stored, so
    // the writes stay at 1 while the event count goes to 2.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(changedEvents, 2);
    EXPECT_EQ(maintenance.size(), 2u);
}

TEST_F(QZRemoteConfigTest, ValuesFromTheBlockReachTheSaveAndReadBack) {
    auto dto = std::make_shared<RemoteConfigDTO>();
    dto->ClientLogentriesEnabled = true;
    dto->PitPassMaintenance = true;
    dto->ChangeNameFee = 55;
    dto->QZGPRecommendedTeamScore2 = 900;
    dto->TradeInCosts = R"({"common":7,"rare":3})";
    dto->TradeInAmounts = R"({"epic":1})";  // one entry: rejected, defaults stand
    Sync(dto);
    const QZRemoteConfig::GameRemoteConfigSave applied = config.Current();
    EXPECT_TRUE(applied.LogEntriesEnabled);
    EXPECT_EQ(applied.NameChangeFee, 55);
    // The digit in the field name is the zero-based index, so 900 lands in the third place and the
    // places without a value stay 0.
    EXPECT_THAT(applied.QZGPRecommendedTeamScore, ElementsAre(0, 0, 900, 0));
    EXPECT_THAT(applied.TradeInCosts, ElementsAre(TradeInPair(Rarity::Common, 7), TradeInPair(Rarity::Rare, 3)));
    EXPECT_EQ(applied.TradeInAmounts, QZRemoteConfig::DefaultTradeInAmounts());
    EXPECT_THAT(logEntries, ElementsAre(true));
    EXPECT_THAT(maintenance, ElementsAre(true));

    // The save's post-load step reads the flag back from what was stored.
    std::vector<bool> afterLoad;
    Save::Services hooks;
    hooks.setLogEntriesEnabled = [&afterLoad](bool on) { afterLoad.push_back(on); };
    // The hooks are static and refer to the local list above, so they have to be replaced with
    // empty ones before this test ends.
    Save::SetServices(hooks);
    save.PostLoad();
    Save::SetServices({});
    EXPECT_THAT(afterLoad, ElementsAre(true));
}

TEST_F(QZRemoteConfigTest, ASunsetDateSentTwiceSavesOnceAndItsAbsenceClearsTheFlag) {
    auto dto = std::make_shared<RemoteConfigDTO>();
    // The extra 0.0001 hours is 0.36 seconds, which gives the date a fraction. If storing dropped
    // it, the second sync would see a different date and write again.
    dto->RegionWillSunsetAt = base::DateTime(2027, 3, 1, 10, 30, 0, base::DateTimeKind::Utc).AddHours(0.0001);
    Sync(dto);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(config.Current().IsRegionSunset);
    Sync(dto);
    EXPECT_EQ(writes, 1);

    Sync(std::make_shared<RemoteConfigDTO>());
    // Clearing the flag is a change, so it costs a second write. The date itself stays in the
    // share, exact to the tick.
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(config.Current().IsRegionSunset);
    EXPECT_EQ(config.Current().RegionSunsetDate.Ticks(), dto->RegionWillSunsetAt->Ticks());
}

TEST_F(QZRemoteConfigTest, AStoredShareThatDoesNotReadBackStartsFresh) {
    // This is well-formed JSON, but the fee is a word instead of a number. The read then yields a
    // fresh share with zeros and logs one error, and a later sync can still fill it.
    save.m_remoteConfigSave = base::JsonText::FromTrustedText(R"({"NameChangeFee":"many"})");
    EXPECT_EQ(config.Current().NameChangeFee, 0);
    EXPECT_EQ(errors.size(), 1u);
    Sync(std::make_shared<RemoteConfigDTO>());
    EXPECT_EQ(config.Current().NameChangeFee, 40);
}

// A trade-options reply's coin price is kept in the share beside the sync's values (written
// once per change); the next sync's block sets it again.
TEST_F(QZRemoteConfigTest, ATradeRepliesCoinPriceIsKeptUntilTheNextSyncSetsItAgain) {
    auto dto = std::make_shared<RemoteConfigDTO>();
    dto->TradeInSoftCurrencyCost = 299;
    dto->ChangeNameFee = 55;
    Sync(dto);
    ASSERT_EQ(writes, 1);

    // The price goes from 299 to 350 and makes the second write; storing 350 again makes none.
    config.StoreTradeInSoftCurrencyCost(350);
    EXPECT_EQ(writes, 2);
    config.StoreTradeInSoftCurrencyCost(350);
    EXPECT_EQ(writes, 2) << "an unchanged price is not written";
    const QZRemoteConfig::GameRemoteConfigSave kept = config.Current();
    EXPECT_EQ(kept.TradeInSoftCurrencyCost, 350);
    EXPECT_EQ(kept.NameChangeFee, 55) << "the sync's other values stay";

    // The block still says 299, which now differs from the stored 350, so the same block that was
    // applied before causes a third write.
    Sync(dto);
    EXPECT_EQ(config.Current().TradeInSoftCurrencyCost, 299);
    EXPECT_EQ(writes, 3);
}

TEST(QZRemoteConfigBeforeLoadTest, ATradePriceBeforeTheSaveIsLoadedIsDropped) {
    EventRouter router;
    int writes = 0;
    QZRemoteConfig::Services services;
    // With no save loaded the price has nowhere to go: nothing is written, and Current answers
    // with zeros instead of failing.
    services.currentSave = [] { return static_cast<Save*>(nullptr); };
    services.writeSave = [&writes] { ++writes; };
    QZRemoteConfig config(router, services);
    config.StoreTradeInSoftCurrencyCost(350);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(config.Current().TradeInSoftCurrencyCost, 0);
}

// One input text with the expected result and the pairs the output list must hold afterwards.
struct TradeInCase {
    const char* text;
    bool ok;
    std::vector<TradeInPair> pairs;
};

TEST(TradeInPairTest, TryParseTradeInInfoTakesObjectsOfTwoOrMoreWholeNumbers) {
    // Fewer than two entries, an array, a fraction, a quoted number and 2^64 - 1 are each refused.
    // Names match in any letter case, 4.0 counts as whole, and negative amounts pass. An unknown
    // name such as "shiny" becomes Starter, and the pairs keep the order of the text.
    const std::vector<TradeInCase> cases = {
        {"", false, {}},
        {"{}", false, {}},
        {R"({"common":5})", false, {}},
        {R"([1,2])", false, {}},
        {"not json", false, {}},
        {R"({"common":1.5,"rare":2})", false, {}},
        {R"({"common":"5","rare":2})", false, {}},
        {R"({"common":18446744073709551615,"rare":2})", false, {}},
        {R"({"Legendary":3,"COMMON":4.0})", true, {{Rarity::Legendary, 3}, {Rarity::Common, 4}}},
        {R"({"shiny":9,"epic":-2})", true, {{Rarity::Starter, 9}, {Rarity::Epic, -2}}},
    };
    for (const TradeInCase& c : cases) {
        // The list starts with a leftover pair, so the refused rows also prove that a failed parse
        // empties the output.
        std::vector<TradeInPair> pairs{{Rarity::Rare, 1}};
        EXPECT_EQ(TradeInPair::TryParseTradeInInfo(c.text, pairs), c.ok) << c.text;
        EXPECT_EQ(pairs, c.pairs) << c.text;
    }
    // Equal pairs must hash alike. Different pairs may share a hash, so for those only inequality
    // is checked.
    EXPECT_EQ(TradeInPair(Rarity::Rare, 5).Hash(), TradeInPair(Rarity::Rare, 5).Hash());
    EXPECT_NE(TradeInPair(Rarity::Rare, 5), TradeInPair(Rarity::Epic, 5));
}

}  // namespace
}  // namespace pitlune
