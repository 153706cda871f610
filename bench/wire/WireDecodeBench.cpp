// Decoding a large reply into records, beside simdjson's own parse of the same padded bytes
// and nlohmann's parse into its document. Goals: the record decode at least half as fast as
// simdjson's parse and at least five times as fast as nlohmann's.
//
// The reply is generated here (about 1 MB): a profile reply holding a card deck, component
// and boost definitions, feature-flag database, medals, race weekend scores and feature race
// progress, with unknown keys sprinkled in, since a sample sync reply of the full catalogue
// is not yet in the tree.

#include "base/JsonWireReader.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <string>

namespace pitlune {

class SampleReply : public ProfileResponse {
public:
    std::shared_ptr<CardDeckDTO> deck;
    base::WireRecordArray<CarComponentDTO> carparts;
    base::WireRecordArray<BoostCardDTO> boosts;
    base::WireRecordArray<FeatureFlagInfoDTO> featureFlagsDatabase;
    base::WireRecordArray<MedalItemDTO> medals;
    base::WireRecordArray<RaceWeekendHistoricalScoreDataDTO> gpScores;
    base::WireRecordArray<FeatureRaceUserProgressDTO> featureRaceUserProgress;
    std::shared_ptr<DevadDTO> devad;
    BASE_WIRE(SampleReply, ProfileResponse, ReceiveOnly, (),
              (deck, carparts, boosts, featureFlagsDatabase, medals, gpScores, featureRaceUserProgress, devad))
};

}  // namespace pitlune

namespace {

std::string Guid(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-e4f5-a6b7-c8d9-%012x", i * 2654435761u, i);
    return text;
}

std::string SampleText() {
    std::string s = R"({"user":{"quarnId":"q-123","appId":"app","flags":3,"socialName":"Driver \"One\"","region":"EU",)"
                    R"("registrationDate":"2023-01-01T00:00:00Z","softCurrency":123456789,"hardCurrency":42,)"
                    R"("seriesFlags":[1,2,3,4,5,6,7,8,9,10],"crateIDs":["a","b",null]},"serverId":"srv-1",)"
                    R"("requestId":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5","serverTime":"2024-05-01T10:00:00.123Z",)"
                    R"("nextSessionNonce":"nonce","deck":{"carparts":[)";
    auto records = [&](int count, int salt) {
        for (int i = 0; i < count; ++i) {
            if (i) s += ',';
            s += R"({"level":)" + std::to_string(i % 12) + R"(,"amount":)" + std::to_string(i * 7 + salt) +
                 R"(,"cardId":")" + Guid(i + salt) + R"("})";
        }
    };
    records(2500, 1);
    s += R"(],"drivers":[)";
    records(1500, 2);
    s += R"(],"boosts":[)";
    records(1000, 3);
    s += R"(]},"carparts":[)";
    for (int i = 0; i < 400; ++i) {
        if (i) s += ',';
        s += R"({"carPartType":)" + std::to_string(i % 6) + R"(,"carPartStatsPerLevel":[)";
        for (int l = 0; l < 10; ++l) {
            if (l) s += ',';
            s += R"({"speed":)" + std::to_string(l * 3) + R"(,"cornering":12,"powerUnit":7,"qualifying":9,"drs":2,)"
                 R"("pitStopTime":)" + std::to_string(0.25 * l) + R"(,"cardsToUpgrade":)" + std::to_string(l * 4) +
                 R"(,"softCurrencyToUpgrade":)" + std::to_string(l * 1000) + "}";
        }
        s += R"(],"id":")" + Guid(i) + R"(","name":"Component )" + std::to_string(i) +
             R"(","rarity":2,"series":3,"cardType":0,"season":4,"icon":"icon_part","ccPrice":250,)"
             R"("numDuplicatesAfterUnlock":1,"futureKey":{"nested":[1,2,{"x":"y"}]}})";
    }
    s += R"(],"boosts":[)";
    for (int i = 0; i < 300; ++i) {
        if (i) s += ',';
        s += R"({"id":")" + Guid(i + 9000) + R"(","name":"BOOST_)" + std::to_string(i) +
             R"(","icon":"boost","overtakeTier":1,"blockTier":2,"speedTier":3,"cornersTier":0,"tyreUseTier":1,)"
             R"("reliabilityTier":0,"pitStopTimeTier":2,"powerUnitTier":1,"raceStartTier":3,"DrsTier":1})";
    }
    s += R"(],"featureFlagsDatabase":[)";
    for (int i = 0; i < 27; ++i) {
        if (i) s += ',';
        s += R"({"key":)" + std::to_string(i) + R"(,"defaultValue":true,"canChangeAfterBootCompleted":false,)"
             R"("providers":[{"key":0,"priority":1},{"key":1,"priority":2}],"logChangedAnalytics":true,"analyticsName":"flag_)" +
             std::to_string(i) + R"("})";
    }
    s += R"(],"medals":[)";
    for (int i = 0; i < 600; ++i) {
        if (i) s += ',';
        s += R"({"grandPrixId":")" + Guid(i + 20000) + R"(","season":)" + std::to_string(i % 9) +
             R"(,"difficulty":2,"tier":3,"icon":"THEME","dateAwarded":"2024-02-0)" + std::to_string(1 + i % 9) +
             R"(T12:30:45.5Z"})";
    }
    s += R"(],"gpScores":[)";
    for (int i = 0; i < 800; ++i) {
        if (i) s += ',';
        s += R"({"roundScore":)" + std::to_string(i * 1013) + R"(,"leaderboardPosition":)" + std::to_string(i % 50) +
             R"(,"raceScores":[1200,3400,5600,7800]})";
    }
    s += R"(],"featureRaceUserProgress":[)";
    for (int i = 0; i < 250; ++i) {
        if (i) s += ',';
        s += R"({"quarnId":"q-123","featureRaceId":"fr-)" + std::to_string(i) + R"(","difficulties":[)";
        for (int d = 0; d < 3; ++d) {
            if (d) s += ',';
            s += R"({"completed":true,"claimed":false,"progress":[{"type":1,"progress":3},{"type":2,"progress":0}],)"
                 R"("completedChallenges":[{"type":1,"status":"done"},{"type":2,"status":null}],"claimedRewards":[]})";
        }
        s += "]}";
    }
    s += R"(],"devad":{"groupId":"g","publicApiKey":"k","currentCreatorValid":true,"currentCreator":{"code":"C","name":"N"},)"
         R"("topCreators":[{"code":"A","name":"B"}]}})";
    return s;
}

const std::string& Sample() {
    static const std::string text = SampleText();
    return text;
}

void BM_WireDecodeIntoRecords(benchmark::State& state) {
    const simdjson::padded_string padded(Sample());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        auto reply = base::ReadWirePadded<pitlune::SampleReply>(parser, padded, "SampleReply");
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Sample().size()));
}

void BM_SimdjsonDomParse(benchmark::State& state) {
    const simdjson::padded_string padded(Sample());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        const auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Sample().size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::ordered_json::parse(Sample());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Sample().size()));
}

BENCHMARK(BM_WireDecodeIntoRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
