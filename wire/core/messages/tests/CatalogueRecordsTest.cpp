/*
 * Tests the content records for rewards, crates, tracks, remote configuration and liveries, mostly
 * by reading small JSON texts and comparing the members or the text written back. The recurring
 * question is what happens to input that is missing, null or unknown, since later code relies on
 * telling these apart. The reward tests also cover the selection and ordering done on lists
 * already read.
 */
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/RemoteConfigDTO.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/TrackDataDTO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pitlune;
using Type = RewardData::Type;

// Builds rewards that differ only in type and amount. The tests use the amount as a marker to
// recognise an entry after sorting or searching.
std::shared_ptr<RewardData> Reward(Type type, int64_t amount = 1) {
    return std::make_shared<RewardData>(type, "g", amount);
}

// Reduces a list to its types, so an expected order can be compared in one step.
std::vector<Type> TypesOf(const std::vector<std::shared_ptr<RewardData>>& rewards) {
    std::vector<Type> types;
    for (const auto& reward : rewards) types.push_back(reward->RewardType);
    return types;
}

// Follows a reward from text to record and back, then into the RewardData class.
TEST(RewardDataTest, RecordRoundTripAndConversion) {
    // The amount is beyond 32 bits, and the null icon must be written again, since the text is
    // compared as a whole.
    const std::string text = R"({"itemGUID":"abc","type":23,"amount":5000000000,"displayIcon":null})";
    const auto dto = base::ReadWire<RewardDataDTO>(text, "RewardDataDTO");
    EXPECT_EQ(base::WriteWire(*dto), text);
    const RewardData reward(dto);
    EXPECT_EQ(static_cast<int32_t>(reward.RewardType), 23);
    EXPECT_EQ(reward.Amount, 5000000000);
    const RewardData empty(base::ReadWire<RewardDataDTO>("{}", "RewardDataDTO"));
    // A missing type reads as 0, which is SoftCurrency and not Type::None. An empty record is
    // therefore a currency reward of amount 0.
    EXPECT_EQ(empty.RewardType, Type::SoftCurrency);
    EXPECT_EQ(empty.Amount, 0);
    // A null record is refused at construction, so a RewardData never starts from nothing.
    EXPECT_THROW(RewardData(std::shared_ptr<const RewardDataDTO>()), base::ArgumentNullException);
}

// One shared object stands for "no reward". Callers can recognise it by its address, which holds
// only while nobody replaces or changes it.
TEST(RewardDataTest, NoRewardSentinelIsSharedAndUnchangeable) {
    const auto& dummy = RewardData::kDummyRewardData();
    EXPECT_EQ(dummy.get(), RewardData::kDummyRewardData().get());
    EXPECT_EQ(dummy->RewardType, Type::None);
    EXPECT_EQ(dummy->ItemGuid, "00000000-0000-0000-0000-000000000000");
    // Copying drops the const, so the icon can be set on the copy; the shared object must still
    // have none afterwards.
    RewardData copy = *dummy;  // a caller that wants another icon changes its own copy
    copy.OverrideDisplayIcon("Coins");
    EXPECT_FALSE(RewardData::kDummyRewardData()->DisplayIcon);
    // Checked at compile time: handing out a mutable object would stop this test from building.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(*RewardData::kDummyRewardData())>>);
}

// Medals come first, then reputation, then everything else in the order received. In the first
// case Crate stays ahead of SoftCurrency because it was ahead in the input.
TEST(RewardDataTest, CrateRewardsComeInDisplayOrder) {
    struct Case {
        std::vector<Type> in;
        std::vector<Type> out;
    };
    const Case cases[] = {
        {{Type::Crate, Type::Reputation, Type::Medal, Type::SoftCurrency, Type::Medal},
         {Type::Medal, Type::Medal, Type::Reputation, Type::Crate, Type::SoftCurrency}},
        {{}, {}},
        {{Type::HardCurrency, Type::Boost}, {Type::HardCurrency, Type::Boost}},
        {{Type::Reputation, Type::Medal}, {Type::Medal, Type::Reputation}},
    };
    for (const auto& c : cases) {
        auto list = std::make_shared<std::vector<std::shared_ptr<RewardData>>>();
        // Each amount is the entry's position in the input. The two medals of the first case carry
        // 2 and 4, which shows whether the sort kept their order.
        for (auto t : c.in) list->push_back(Reward(t, static_cast<int64_t>(list->size())));
        const auto ordered = RewardData::GetCrateRewardsFromServerResponse(list);
        EXPECT_EQ(TypesOf(*ordered), c.out);
        if (c.in.size() == 5) {
            EXPECT_LT((*ordered)[0]->Amount, (*ordered)[1]->Amount);  // medals stay in input order
        }
    }
    // No list in gives no list out, which differs from the empty list returned for an empty input.
    EXPECT_FALSE(RewardData::GetCrateRewardsFromServerResponse(nullptr));
}

// A crate can appear several times under the same id, so the lookup takes an id and a count that
// starts at 1 and returns the rewards of that occurrence.
TEST(RewardDataTest, NthMatchingCrateEntry) {
    auto entries = std::make_shared<std::vector<std::shared_ptr<CrateRewardsData>>>();
    auto add = [&](std::string guid, int64_t marker, bool withRewards = true) {
        auto entry = std::make_shared<CrateRewardsData>();
        entry->GUID = std::move(guid);
        if (withRewards) {
            entry->Rewards = std::make_shared<std::vector<std::shared_ptr<RewardData>>>();
            entry->Rewards->push_back(Reward(Type::Crate, marker));
        }
        entries->push_back(entry);
    };
    add("", 0);
    add("a", 1);
    add("b", 2);
    add("a", 3);
    add("a", 4);
    // An entry that matches but has no rewards; looking it up must give an empty list, not a null
    // one.
    add("c", 5, false);
    // A null entry in the list must be passed over; the search for "z" has to get past it.
    entries->push_back(nullptr);
    struct Case {
        std::string id;
        int32_t count;
        std::optional<int64_t> marker;  // none: an empty list
    };
    // The entries named "a" carry the markers 1, 3 and 4, so count 2 gives 3. A count of 4 is past
    // the last one, and 0 or -1 is before the first; all three give an empty list.
    const Case cases[] = {{"a", 1, 1}, {"a", 2, 3}, {"a", 3, 4}, {"a", 4, {}}, {"a", 0, {}},
                          {"a", -1, {}}, {"", 1, {}}, {"c", 1, {}}, {"z", 1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + " " + std::to_string(c.count));
        const auto found = RewardData::GetCrateRewardsFromServerResponse(entries, c.id, c.count);
        // A failed search still returns a list, so callers may use the result without a null test
        // as long as they passed a list in.
        ASSERT_TRUE(found);
        if (c.marker) {
            ASSERT_EQ(found->size(), 1u);
            EXPECT_EQ(found->front()->Amount, *c.marker);
        } else {
            EXPECT_TRUE(found->empty());
        }
    }
    // Null comes back only because the list itself was null.
    EXPECT_FALSE(RewardData::GetCrateRewardsFromServerResponse(nullptr, "a", 1));
}

// Picks the currency entries out of a reward list and maps their wire type to a currency.
TEST(RewardDataTest, CurrencyBonuses) {
    auto dto = [](int32_t type, int64_t amount) {
        auto r = std::make_shared<RewardDataDTO>();
        r->type = type;
        r->amount = amount;
        return r;
    };
    // Type 0 becomes SoftCurrency and type 1 HardCurrency, while type 6 and the null entry are
    // skipped. That leaves two bonuses, in input order.
    base::WireRecordArray<RewardDataDTO> list{{dto(0, 100), dto(6, 1), nullptr, dto(1, 5)}};
    const auto bonuses = RewardDataDTOExtensions::GetCurrencyBonuses(list);
    ASSERT_EQ(bonuses.size(), 2u);
    EXPECT_EQ(bonuses[0], (ChangeContext::CurrencyBonus{QZCurrencyType::SoftCurrency, 100}));
    EXPECT_EQ(bonuses[1], (ChangeContext::CurrencyBonus{QZCurrencyType::HardCurrency, 5}));
    EXPECT_TRUE(RewardDataDTOExtensions::GetCurrencyBonuses(std::vector<std::shared_ptr<RewardDataDTO>>{}).empty());
    // An absent list counts as an empty one.
    EXPECT_TRUE(RewardDataDTOExtensions::GetCurrencyBonuses(std::nullopt).empty());
}

// A record read from a single key still writes all 28, so stored content has a fixed shape. Whole
// floats are written without a fraction: 0, not 0.0.
TEST(TrackDataTest, MinimalRecordWritesEveryKeyWithItsDefaults) {
    const auto track = base::ReadWire<TrackDataDTO>(R"({"id":"x"})", "TrackDataDTO");
    EXPECT_EQ(base::WireKeys<TrackDataDTO>().size(), 28u);
    EXPECT_EQ(base::WriteWire(*track),
              R"({"name":null,"id":"x","trackGuid":null,"lapcount":0,"weather":null,"bestSoftTime":0,)"
              R"("bestHardTime":0,"bestWetTime":0,"bestMediumTime":0,"worstSoftTime":0,"worstHardTime":0,)"
              R"("worstWetTime":0,"worstMediumTime":0,"aiCarCrashChance":-1,"maxAICarCrashes":-1,)"
              R"("aiCarBreakdownChance":-1,"maxAICarBreakdowns":-1,"gameRulesName":null,"corneringXSpeed":0,)"
              R"("strongStatA":null,"strongStatB":null,"strongStatBalance":0,"safetyCarPrefabIndex":0,)"
              R"("aiStatsConfigDuels":null,"aiStatsConfigJunior":null,"aiStatsConfigChallenger":null,)"
              R"("aiStatsConfigContender":null,"aiStatsConfigChampion":null})");
    // The lower-case "lapcount" is the key; "lapCount" is unknown here.
    EXPECT_EQ(base::ReadWire<TrackDataDTO>(R"({"lapCount":7})", "TrackDataDTO")->lapcount, 0);
}

// The two weather records share their keys but not their defaults, so one can't stand in for the
// other when keys are missing.
TEST(TrackDataTest, WeatherDefaultsDifferBetweenTheTwoRecords) {
    EXPECT_EQ(base::WriteWire(WeatherDTO{}),
              R"({"MinWeatherFactor":0,"MaxWeatherFactor":100,"Frequency":60,"FrequencyVariation":0,)"
              R"("RateOfChange":1,"MinTemperature":5,"MaxTemperature":35})");
    // Only Frequency is sent; the maximum factor stays 0 here, where WeatherDTO would give 100.
    const auto track = base::ReadWire<TrackWeatherDTO>(R"({"Frequency":2.5})", "TrackWeatherDTO");
    EXPECT_EQ(track->MaxWeatherFactor, 0.0f);
    EXPECT_EQ(track->Frequency, 2.5f);
    EXPECT_EQ(base::WriteWire(*track), "");
}

// Follows a partly filled record into the simulation, checking both the values sent and the
// defaults that fill the gaps.
TEST(TrackDataTest, ConversionIntoTheSimulationsRecord) {
    // The weather names two of its seven members, so the others keep WeatherDTO's defaults, such
    // as the frequency of 60 checked below.
    const auto dto = base::ReadWire<TrackDataDTO>(
        R"({"name":"N","id":"i","trackGuid":"g","lapcount":12,"weather":{"MaxWeatherFactor":40.5,"MinTemperature":-3},)"
        R"("gameRulesName":"R","worstWetTime":91.25,"maxAICarBreakdowns":2,"strongStatB":"speed",)"
        R"("aiStatsConfigChampion":"C"})",
        "TrackDataDTO");
    const auto track = dto->ToServerTrackData();
    EXPECT_EQ(track->id, "i");
    EXPECT_EQ(track->trackGuid, "g");
    EXPECT_EQ(track->lapcount, 12);
    EXPECT_EQ(track->gameRules, "R");
    EXPECT_EQ(track->worstWetTime, 91.25f);
    EXPECT_EQ(track->maxAICarBreakdowns, 2);
    // The unsent chance arrives as -1, not 0, so the rules' defaults still apply.
    EXPECT_EQ(track->aiCarCrashChance, -1.0f);
    EXPECT_EQ(track->strongStatB, "speed");
    EXPECT_EQ(track->aiStatsConfigChampion, "C");
    ASSERT_TRUE(track->weather);
    EXPECT_EQ(track->weather->MaxWeatherFactor, 40.5f);
    EXPECT_EQ(track->weather->MinTemperature, -3.0f);
    EXPECT_EQ(track->weather->Frequency, 60.0f);
    // Compares addresses, not contents. Both results live until the end of the statement, so the
    // second can't reuse the first one's memory.
    EXPECT_NE(dto->weather->ToSimWeather(), dto->weather->ToSimWeather());  // a new object each time

    // Without weather the race gets the default weather instead of failing.
    const auto bare = base::ReadWire<TrackDataDTO>(R"({"id":"x"})", "TrackDataDTO")->ToServerTrackData();
    ASSERT_TRUE(bare->weather);
    EXPECT_EQ(bare->weather->MaxTemperature, 35.0f);
    EXPECT_EQ(bare->weather->RateOfChange, 1.0f);
}

// Covers the lookups by index and by name, where an answer must separate a missing value from an
// unknown name.
TEST(RemoteConfigTest, TeamScoresAndFeatureSwitches) {
    const auto config = base::ReadWire<RemoteConfigDTO>(
        R"({"QZGPRecommendedTeamScore:2":1500,"QZGPRecommendedTeamScore3":9,"ChangeNameFee":null,)"
        R"("PitPassEnabled":false,"ClubsEnabled":"true","ClubTournamentsEnabled":"{\"a\":1}",)"
        R"("GrandSlamEventEndTime":"2025-13-99","ChangeNameMinLength":0})",
        "RemoteConfigDTO");
    struct Case {
        int32_t index;
        int32_t score;
    };
    // Only the key with a colon before the index counts: index 2 gives 1500, while index 3 gives 0
    // although a key without the colon was sent. Indexes outside the range also give 0 instead of
    // throwing.
    for (const Case c : {Case{2, 1500}, Case{3, 0}, Case{1, 0}, Case{0, 0}, Case{4, 0}, Case{-1, 0}}) {
        EXPECT_EQ(config->GetRecommendedTeamScoreProperty(c.index), c.score) << c.index;
    }
    EXPECT_FALSE(config->ChangeNameFee);
    EXPECT_EQ(config->ChangeNameMinLength, 0);
    // The end time is kept as text and not checked on reading, so even month 13 passes; whoever
    // parses it must handle failure.
    EXPECT_EQ(config->GrandSlamEventEndTime, "2025-13-99");
    using S = RemoteConfigDTO::SwitchValue;
    // A switch keeps the kind it was sent in: false stays a boolean, and "true" stays text rather
    // than becoming one.
    EXPECT_EQ(config->GetFeatureSwitch("PitPassEnabled"), S(false));
    EXPECT_EQ(config->GetFeatureSwitch("ClubsEnabled"), S(std::string("true")));
    // The escaped quotes are resolved once by the reader, and the JSON inside remains a string for
    // the caller to parse.
    EXPECT_EQ(config->GetFeatureSwitch("ClubTournamentsEnabled"), S(std::string(R"({"a":1})")));
    // A known switch that was not sent gives NoValue, while a name that is no switch gives
    // NoMember. Names are matched with their case, and ChangeNameFee is a setting but not a
    // switch.
    EXPECT_EQ(config->GetFeatureSwitch("AccountDeletionEnabled"), S(RemoteConfigDTO::NoValue{}));
    EXPECT_EQ(config->GetFeatureSwitch("clubsenabled"), S(RemoteConfigDTO::NoMember{}));
    EXPECT_EQ(config->GetFeatureSwitch("ChangeNameFee"), S(RemoteConfigDTO::NoMember{}));
    // This switch takes text, so a bare true is an error and fails the whole read.
    EXPECT_THROW(base::ReadWire<RemoteConfigDTO>(R"({"ClubsEnabled":true})", "RemoteConfigDTO"), base::FormatException);
}

// Drop rates are keyed by integers, which JSON can hold only as strings; the test follows the key
// 7 out as "7" and back.
TEST(CrateRecordsTest, DropRatesWriteIntegerMapKeysAsText) {
    CrateDropRatesDTO rates;
    rates.crateId = "c";
    rates.assets.emplace();
    auto rate = std::make_shared<CrateRewardDropRateDTO>();
    rate->dropRate = 0.5f;
    rate->max = 3;
    (*rates.assets)[7] = rate;
    // A present but empty map is written as {} and must not turn into null, which is what the
    // untouched carparts gives.
    rates.drivers = CrateDropRatesDTO::RateMap::value_type{};
    const auto text = base::WriteWire(rates);
    EXPECT_THAT(text, testing::HasSubstr(R"("drivers":{},"carparts":null,"boosts":null,)"
                                         R"("assets":{"7":{"dropRate":0.5,"min":0,"max":3}})"));
    const auto back = base::ReadWire<CrateDropRatesDTO>(text, "CrateDropRatesDTO");
    // Stops before the at(7) below, which would throw if the key had not come back as a number.
    ASSERT_TRUE(back->assets && back->assets->contains(7));
    EXPECT_EQ(back->assets->at(7)->max, 3);
    EXPECT_FALSE(back->carparts);
    EXPECT_TRUE(back->drivers && back->drivers->empty());
}

TEST(CrateRecordsTest, CrateKeysAndOpenedCrateWrites) {
    // The key this record reads is openingDurationISO8061. The other spelling is an unknown key to
    // it, so PT9H is ignored and PT3H is taken.
    const auto crate = base::ReadWire<CrateDTO>(
        R"({"openingDurationISO8061":"PT3H","openingDurationISO8601":"PT9H","minSeries":null,"possibleBoosts":[]})",
        "CrateDTO");
    EXPECT_EQ(crate->openingDurationISO8061, "PT3H");
    EXPECT_FALSE(crate->minSeries);
    EXPECT_TRUE(crate->possibleBoosts && crate->possibleBoosts->empty());
    EXPECT_FALSE(crate->highlights);
    CrateRewardsDataDTO opened;
    opened.crateId = "c";
    // Gives the optional list a value with no entries, which is written as []; without this line
    // it would be null.
    opened.rewards.emplace();
    EXPECT_EQ(base::WriteWire(opened), R"({"crateId":"c","rewards":[],"rareCardCount":0,"epicCardCount":0})");
}

// Reads a type and an expiry date into one effect, then a livery record whose list has a gap.
TEST(LiveryRecordsTest, PowerUpEffectIsBuiltThroughItsConstructor) {
    const auto effect = base::ReadWire<PowerUpEffectDTO>(R"({"type":3,"expiresAt":"2025-01-02T03:04:05Z"})", "x");
    EXPECT_EQ(effect->type, 3);
    EXPECT_EQ(effect->expiresAt.Year(), 2025);
    // The null keeps its place in the owned list, giving a size of two, so code walking the list
    // must test each entry.
    const auto info = base::ReadWire<LiveryInfoDTO>(
        R"({"ownedLiveries":[{"id":"l","cost":5},null],"currentLivery":{"liveryColourId3":"red"}})", "x");
    ASSERT_EQ(info->ownedLiveries->size(), 2u);
    EXPECT_EQ((*info->ownedLiveries)[0]->cost, 5);
    EXPECT_FALSE((*info->ownedLiveries)[1]);
    EXPECT_EQ(info->currentLivery->liveryColourId3, "red");
}

}  // namespace
