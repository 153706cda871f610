// The economy and progression records the client writes (the content cache and the drop-rate
// records) give exactly the JSON the stored files hold: every key in table order, own keys
// before inherited ones, nulls as null and apart from empty arrays, integer map keys as decimal
// text; and each golden text reads back to an equal record.
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/SeasonRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace pitlune;

// The display icon is left unset on purpose of the goldens: every reward in them shows
// "displayIcon":null. The result is a shared pointer because the prize lists and wheel slots hold
// their rewards that way.
std::shared_ptr<RewardDataDTO> Reward(const char* id, int32_t type, int64_t amount) {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->itemGUID = id;
    reward->type = type;
    reward->amount = amount;
    return reward;
}

// The arguments follow the key order dropRate, min, max. The last two have the same type, so
// swapping them still compiles and shows up only as a golden mismatch.
std::shared_ptr<CrateRewardDropRateDTO> Rate(float dropRate, int32_t min, int32_t max) {
    auto rate = std::make_shared<CrateRewardDropRateDTO>();
    rate->dropRate = dropRate;
    rate->min = min;
    rate->max = max;
    return rate;
}

// The Utc kind belongs to the expected text, where the time ends in Z. The drop-rate golden writes
// this value and the key order test compares a read time with it.
const base::DateTime kNoon(2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);

// Hides the record type behind functions that deal only in text, so rows for different records fit
// in one vector and one loop can check them all.
struct Golden {
    const char* name;
    std::function<std::string()> write;      // the record's written text
    std::function<std::string(const std::string&)> readBackAndWrite;  // read the text, write it again
    std::function<bool(const std::string&)> readsBackEqual;
    std::string expected;
};

// Builds the row for one record type. The make function is copied into the lambdas because they
// run after this call has returned, and it is called afresh for each use, so no check sees a
// record another one has touched.
template <typename T>
Golden Row(const char* name, std::function<T()> make, std::string expected) {
    // Rewriting dereferences the record it has read without a test, so an expected text must be a
    // JSON object and never null.
    return {name,
            [make] { return base::WriteWire(make()); },
            [](const std::string& text) { return base::WriteWire(*base::ReadWire<T>(text, "golden")); },
            [make](const std::string& text) {
                // A text that gives no record counts as unequal here, so the row fails its check
                // and nothing is dereferenced.
                const auto back = base::ReadWire<T>(text, "golden");
                return back && base::WireEqual(*back, make());
            },
            std::move(expected)};
}

// Most rows fill only part of their record. What is left out shows how an unset member is written:
// numbers as 0, flags as false, and texts, lists and records as null, without dropping the key.
std::vector<Golden> Goldens() {
    return {
        Row<DriverDTO>("driver: own four keys, then the card's nine; null texts, empty levels",
                       [] {
                           // The order of the assignments has no effect on the text. The table
                           // puts tagName first, and as it is never set here it appears as null.
                           DriverDTO driver;
                           driver.ordinal = 4;
                           // Creates the list without adding to it, which is written as [].
                           // Without this call the member would have no value and be written as
                           // null.
                           driver.driverStatsPerLevel.emplace();
                           driver.minGpTier = 2;
                           driver.id = "drv-1";
                           driver.name = "A Driver";
                           driver.rarity = 3;
                           driver.series = 1;
                           driver.cardType = 1;
                           // A negative number keeps its sign in the text, as "season":-1.
                           driver.season = -1;
                           driver.ccPrice = 500;
                           driver.numDuplicatesAfterUnlock = 2;
                           return driver;
                       },
                       R"({"tagName":null,"ordinal":4,"driverStatsPerLevel":[],"minGpTier":2,"id":"drv-1",)"
                       R"("name":"A Driver","rarity":3,"series":1,"cardType":1,"season":-1,"icon":null,)"
                       R"("ccPrice":500,"numDuplicatesAfterUnlock":2})"),
        Row<DriverStatsDTO>("driver level stats",
                            [] {
                                // The values are given by position, 1 for overtaking up to 8 for
                                // legacyPointsToUpgrade. Distinct numbers make the golden fail if
                                // two members or two keys change places.
                                return DriverStatsDTO{1, 2, 3, 4, 5, 6, 7, 8};
                            },
                            R"({"overtaking":1,"blocking":2,"qualifying":3,"tyreUse":4,"raceStart":5,)"
                            R"("cardsToUpgrade":6,"softCurrencyToUpgrade":7,"legacyPointsToUpgrade":8})"),
        Row<TeamLoadoutDTO>("loadout: lower-case frontwing, empty slots as null",
                            [] {
                                TeamLoadoutDTO loadout;
                                // The braces fill level, amount and cardId in that order, giving
                                // level 2, amount 5 and card C. The other seven slots stay empty
                                // and are still written, each as null.
                                loadout.frontwing = std::make_shared<CardRecordDTO>(CardRecordDTO{2, 5, "C"});
                                return loadout;
                            },
                            R"({"rearWing":null,"gearbox":null,"brakes":null,"engine":null,"suspension":null,)"
                            R"("frontwing":{"level":2,"amount":5,"cardId":"C"},"car1Driver":null,"car2Driver":null})"),
        Row<LiveryDTO>("livery",
                       [] {
                           // The livery type is not set and comes out as 0, since a plain number
                           // has no way to be null.
                           LiveryDTO livery;
                           livery.id = "liv-1";
                           livery.cost = 250;
                           livery.purchaseType = 1;
                           return livery;
                       },
                       R"({"id":"liv-1","cost":250,"purchaseType":1,"liveryType":0})"),
        Row<CollectionMilestoneDTO>("collection milestone with null rewards",
                                    [] {
                                        // The rewards list is never created, so it is null here,
                                        // while the index beside it is written as 0.
                                        CollectionMilestoneDTO milestone;
                                        milestone.pointsToUnlock = 10;
                                        milestone.season = 3;
                                        return milestone;
                                    },
                                    R"({"index":0,"pointsToUnlock":10,"rewards":null,"season":3})"),
        Row<CrateDTO>("crate: 33 keys, the 8061 duration kept as text, null minimum series",
                      [] {
                          CrateDTO crate;
                          // emplace creates the list and returns a reference to it, so the reward
                          // can be added in the same statement. Pushing without it would use a
                          // list that does not exist yet.
                          crate.guaranteedPrizes.emplace().push_back(Reward("coins", 0, 150));
                          crate.id = "crate-1";
                          crate.name = "Gold";
                          crate.type = 2;
                          crate.series = 1;
                          crate.numberOfPrizes = 3;
                          // A float without a fraction is written without a decimal point, 100.0f
                          // as 100, whereas 2.5f and 0.5f keep theirs.
                          crate.softCurrencyChance = 100.0f;
                          crate.softCurrencyAmountExpression = "100-200";
                          crate.hardCurrencyChance = 2.5f;
                          // This list exists but is empty and gives [], while bonusLegendaryCards
                          // is never created and gives null. Having both in one record guards the
                          // difference.
                          crate.possibleBoosts.emplace();
                          crate.totalCards = 12;
                          crate.guaranteedRares = 2;
                          crate.bonusLegendaryChance = 0.5f;
                          // The duration goes out as the same text it was given, under the key
                          // that ends in 8061.
                          crate.openingDurationISO8061 = "PT4H";
                          crate.usePlayerSeriesToGenerate = true;
                          crate.increasedDropChanceCards.emplace().push_back("drv-1");
                          crate.featuredAssetDropRate = 100;
                          crate.customCrateType = "";
                          return crate;
                      },
                      R"({"guaranteedPrizes":[{"itemGUID":"coins","type":0,"amount":150,"displayIcon":null}],)"
                      R"("id":"crate-1","name":"Gold","type":2,"series":1,"numberOfPrizes":3,"softCurrencyChance":100,)"
                      R"("softCurrencyAmountExpression":"100-200","hardCurrencyChance":2.5,)"
                      R"("hardCurrencyAmountExpression":null,"boostChance":0,"boostAmountExpression":null,)"
                      R"("possibleBoosts":[],"legacyPointChance":0,"legacyPointAmountExpression":null,"totalCards":12,)"
                      R"("guaranteedRares":2,"guaranteedEpics":0,"bonusRareChance":0,"bonusEpicChance":0,)"
                      R"("bonusLegendaryChance":0.5,"bonusLegendaryAmountExpression":null,)"
                      R"("openingDurationISO8061":"PT4H","usePlayerSeriesToGenerate":true,)"
                      R"("increasedDropChanceCards":["drv-1"],"bonusLegendaryCards":null,"minSeries":null,)"
                      R"("featuredAssetDropRate":100,"highlights":null,"localisationKey":null,"spriteName":null,)"
                      R"("materialName":null,"customCrateType":""})"),
        Row<CrateRewardDropRateDTO>("drop rate", [] { return *Rate(12.5f, 1, 3); },
                                    R"({"dropRate":12.5,"min":1,"max":3})"),
        Row<CrateDropRatesDTO>("drop rates: rarity keys as decimal text in number order, empty and null maps",
                               [] {
                                   // The record mixes the three states of a map: drivers holds an
                                   // entry, carparts is created but empty and gives {}, boosts is
                                   // never created and gives null.
                                   CrateDropRatesDTO rates;
                                   rates.crateId = "crate-1";
                                   rates.softCurrency = Rate(100.0f, 50, 80);
                                   // Text keys are written as they are, and 0.25 is exact in
                                   // binary, so the number in the golden has no rounding digits.
                                   rates.drivers.emplace()["drv-1"] = Rate(0.25f, 1, 1);
                                   rates.carparts.emplace();
                                   // Rarity 10 is put in before 3, yet 3 comes first in the text.
                                   // Neither the order of insertion nor a sort by text would give
                                   // that, as "10" sorts before "3"; the keys have to be ordered
                                   // as numbers.
                                   rates.assets.emplace();
                                   (*rates.assets)[10] = Rate(1.0f, 1, 2);
                                   (*rates.assets)[3] = Rate(4.0f, 1, 1);
                                   rates.timestamp = kNoon;
                                   return rates;
                               },
                               R"({"crateId":"crate-1","softCurrency":{"dropRate":100,"min":50,"max":80},)"
                               R"("hardCurrency":null,"legacyPoints":null,)"
                               R"("drivers":{"drv-1":{"dropRate":0.25,"min":1,"max":1}},"carparts":{},"boosts":null,)"
                               R"("assets":{"3":{"dropRate":4,"min":1,"max":1},"10":{"dropRate":1,"min":1,"max":2}},)"
                               R"("timestamp":"2026-03-01T12:00:00Z"})"),
        Row<IAPDTO>("real-money product: reward type without value as null",
                    [] {
                        // The reference price is a text and keeps its quotes, so 4.99 is not
                        // subject to number formatting. The reward type has no value and is null
                        // rather than 0.
                        IAPDTO product;
                        product.id = "gold_pack";
                        product.reward = 500;
                        product.referencePrice = "4.99";
                        return product;
                    },
                    R"({"id":"gold_pack","rewardType":null,"reward":500,"referencePrice":"4.99","restorable":false})"),
        Row<SpinnerDefinitionDTO>("gold wheel (empty iap) with a slot of no weight value",
                                  [] {
                                      SpinnerDefinitionDTO wheel;
                                      wheel.name = "wheel";
                                      wheel.series = 2;
                                      wheel.iap = "";
                                      // The two slots are opposites: this one has a reward and no
                                      // shares, the next has 5 shares and no reward. Each member
                                      // is thus seen once filled and once as null.
                                      auto slot = std::make_shared<SpinnerSlotRewardDTO>();
                                      slot->reward = Reward("crate-1", 6, 1);
                                      auto weighted = std::make_shared<SpinnerSlotRewardDTO>();
                                      weighted->rollChanceShares = 5;
                                      // The list keeps the order given here, so the slot without
                                      // shares is expected first.
                                      wheel.slots.emplace() = {slot, weighted};
                                      return wheel;
                                  },
                                  R"({"name":"wheel","series":2,"iap":"","slots":[{"rollChanceShares":null,)"
                                  R"("reward":{"itemGUID":"crate-1","type":6,"amount":1,"displayIcon":null}},)"
                                  R"({"rollChanceShares":5,"reward":null}]})"),
        Row<PitPassThemeMetadataDTO>("pit pass theme",
                                     [] {
                                         // The icon is the one member left unset, and its null has
                                         // to appear in its table place between the team name and
                                         // the livery.
                                         PitPassThemeMetadataDTO theme;
                                         theme.theme = "neon";
                                         theme.teamPrincipalName = "Principal";
                                         theme.teamName = "Team";
                                         theme.liveryId = "liv-2";
                                         return theme;
                                     },
                                     R"({"theme":"neon","teamPrincipalName":"Principal","teamName":"Team",)"
                                     R"("teamPrincipalIcon":null,"liveryId":"liv-2"})"),
        Row<SeriesDTO>("series: a null and an empty loadout list",
                       [] {
                           SeriesDTO series;
                           series.entryFee = 100;
                           series.winFlags = 3;
                           series.lossFlags = 1;
                           series.winRep = 5;
                           series.maxFlags = 60;
                           // Creates the list and then assigns two ids, whose order is kept in the
                           // text.
                           series.trackIds.emplace() = {"t1", "t2"};
                           // An empty loadout list is written as [], next to aiCarLoadouts, which
                           // is never created and is null.
                           series.botLoadout.emplace();
                           return series;
                       },
                       R"({"index":0,"entryFee":100,"winFlags":3,"lossFlags":1,"winRep":5,"flagsToUnlock":0,)"
                       R"("maxFlags":60,"comingSoonTrackIds":null,"trackIds":["t1","t2"],"botLoadout":[],)"
                       R"("aiCarLoadouts":null})"),
        Row<SeasonMilestoneDataDTO>("season milestone",
                                    [] {
                                        // The two unset members differ in kind: the reduction
                                        // period is a number and gives 0, the crate id is a text
                                        // and gives null.
                                        SeasonMilestoneDataDTO milestone;
                                        milestone.seasonScorePercentRequired = 50;
                                        milestone.milestoneName = "Half";
                                        milestone.ccPointsEarned = 20;
                                        milestone.crateTimeReductionPercent = 10;
                                        milestone.profileFramePaletteID = "frame-1";
                                        milestone.totalCCPointsEarned = 40;
                                        return milestone;
                                    },
                                    R"({"seasonScorePercentRequired":50,"milestoneName":"Half","ccPointsEarned":20,)"
                                    R"("crateTimeReductionPercent":10,"crateTimeReductionPeriod":0,"crateId":null,)"
                                    R"("profileFramePaletteID":"frame-1","totalCCPointsEarned":40})"),
        Row<SeasonRefreshConfigDTO>("season refresh settings: capitalised keys, long-to-long map as text keys",
                                    [] {
                                        SeasonRefreshConfigDTO config;
                                        // The larger key is listed first but 1000 is expected
                                        // first, as the entries are written in ascending key
                                        // order. The numbers become quoted keys while their values
                                        // stay numbers.
                                        config.CoinsToCCPointsMap.emplace() = {{50000, 20}, {1000, 5}};
                                        config.CoinsToCCPointsStringsMap.emplace() = {{"1K", 5}};
                                        // A list of lists: the first inner list gives [1.5,2], and
                                        // the empty second one is kept as [] and not dropped, so
                                        // the positions of the outer list stay as they were.
                                        config.MedalValues.emplace() = {std::vector<float>{1.5f, 2.0f},
                                                                        std::vector<float>{}};
                                        config.WinsLadderSteps.emplace() = {1, 5, 10};
                                        config.RacesLadderSteps.emplace();
                                        return config;
                                    },
                                    R"({"CoinsToCCPointsMap":{"1000":5,"50000":20},"CoinsToCCPointsStringsMap":{"1K":5},)"
                                    R"("MedalValues":[[1.5,2],[]],"HighestGrandPrixEventPositionValues":null,)"
                                    R"("WinsLadderSteps":[1,5,10],"RacesLadderSteps":[],"SeasonMilestoneList":null})"),
        Row<DivisionPrizeBracketDataDTO>("prize tier",
                                         [] {
                                             DivisionPrizeBracketDataDTO tier;
                                             tier.width = 3;
                                             // The prize is a full reward record inside the tier,
                                             // so its own unset icon appears as null at that depth
                                             // too.
                                             tier.prizes.emplace().push_back(Reward("crate-2", 6, 1));
                                             return tier;
                                         },
                                         R"({"width":3,"prizes":[{"itemGUID":"crate-2","type":6,"amount":1,)"
                                         R"("displayIcon":null}]})"),
        Row<DivisionPrizeDataDTO>("version-3 prize table: no tiers, bracket size without value",
                                  [] {
                                      // This table names its crates in four separate members and
                                      // creates no tiers, so prizeTiers is null. The division row
                                      // further down has the reverse: tiers present and the four
                                      // crate members null.
                                      DivisionPrizeDataDTO table;
                                      table.index = 4;
                                      table.name = "Gold";
                                      table.promotionThreshold = 5;
                                      table.demotionThreshold = 5;
                                      table.dataVersion = 3;
                                      table.firstPlaceCrate = "A";
                                      table.secondPlaceCrate = "B";
                                      table.thirdPlaceCrate = "C";
                                      table.rewardBracketCrate = "D";
                                      return table;
                                  },
                                  R"({"index":4,"name":"Gold","promotionThreshold":5,"demotionThreshold":5,)"
                                  R"("dataVersion":3,"prizeTiers":null,"firstPlaceCrate":"A","secondPlaceCrate":"B",)"
                                  R"("thirdPlaceCrate":"C","rewardBracketCrate":"D","rewardBracketSize":null})"),
        Row<DivisionDataDTO>("division: its two keys, then the eleven inherited, tiers through the tier writer",
                             [] {
                                 DivisionDataDTO division;
                                 // version and dataVersion are separate keys, one of the division
                                 // and one inherited. The values 2 and 4 differ so that a mix-up
                                 // of the two would show.
                                 division.version = 2;
                                 division.bonusCardMultiplier = 110.0f;
                                 division.index = 12;
                                 division.dataVersion = 4;
                                 auto tier = std::make_shared<DivisionPrizeBracketDataDTO>();
                                 tier->width = 1;
                                 // The tier has a list of prizes with nothing in it and must give
                                 // "prizes":[], which shows that empty and null are also kept
                                 // apart inside nested records.
                                 tier->prizes.emplace();
                                 division.prizeTiers.emplace().push_back(tier);
                                 // With a value the bracket size is written as the plain number 7;
                                 // the prize table row above covers the same member without one.
                                 division.rewardBracketSize = 7;
                                 return division;
                             },
                             R"({"version":2,"bonusCardMultiplier":110,"index":12,"name":null,"promotionThreshold":0,)"
                             R"("demotionThreshold":0,"dataVersion":4,"prizeTiers":[{"width":1,"prizes":[]}],)"
                             R"("firstPlaceCrate":null,"secondPlaceCrate":null,"thirdPlaceCrate":null,)"
                             R"("rewardBracketCrate":null,"rewardBracketSize":7})"),
    };
}

// Each row is checked three ways: the built record must give the golden, the golden must read to
// an equal record, and that record must give the golden again. Reading starts from the golden and
// not from the text just written, so an error shared by writer and reader cannot cancel itself
// out. A failed row does not stop the others.
TEST(EconomyWrittenRecordsTest, GoldenTextsByTable) {
    for (const Golden& row : Goldens()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.write(), row.expected);
        EXPECT_TRUE(row.readsBackEqual(row.expected));
        EXPECT_EQ(row.readBackAndWrite(row.expected), row.expected);
    }
}

// A key order the writer does not use reads to the same record.
TEST(EconomyWrittenRecordsTest, GoldenRecordsReadInAnyKeyOrder) {
    // The timestamp comes first and the crate id last, and inside the rate max comes before
    // dropRate, so the order is changed at both levels.
    const auto rates = base::ReadWire<CrateDropRatesDTO>(
        R"({"timestamp":"2026-03-01T12:00:00Z","assets":{"3":{"max":1,"min":1,"dropRate":4}},"crateId":"crate-1"})",
        "rates");
    ASSERT_TRUE(rates && rates->assets);
    // The key has to be known to exist before the next line, because operator[] on a missing key
    // would insert a null rate, which would then be dereferenced.
    ASSERT_EQ(rates->assets->count(3), 1u);
    EXPECT_EQ((*rates->assets)[3]->dropRate, 4.0f);
    EXPECT_TRUE(base::WireEqual(rates->timestamp, kNoon));
    // The text has no drivers key, so the map has no value, which is not the same as an empty map.
    EXPECT_FALSE(rates->drivers.has_value());
}

}  // namespace
