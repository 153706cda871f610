// A 1 000-club league leaderboard reply: decoded, sorted, ranked and turned into the league
// screen's rows, beside simdjson's parse of the same bytes alone (the floor any decoder pays).
// The first should run at no less than 0.4 of the second's speed.
#include "base/JsonWireReader.h"
#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "features/clubs/game/QZExhibitionLeaderboard.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

namespace {

// Builds the JSON as text, so the benchmarks start from bytes as a client would receive them. The
// ids are new on each call, while scores, names and member counts repeat exactly.
std::string Reply() {
    std::string out = R"({"serverId":"bench","leaderboardEntries":[)";
    for (int i = 0; i < 1000; ++i) {
        const std::string id = base::Guid::NewGuid().ToString();
        if (i > 0) out += ",";
        // 7919 and 5000 share no factor, so the 1000 scores are all different and arrive unsorted:
        // entries 0, 1, 2 and 3 score 0, 2919, 838 and 3757. That gives the sort real work with no
        // ties. Member counts cycle from 1 to 30.
        out += R"({"bucketId":"b1","clubId":")" + id + R"(","score":)" + std::to_string((i * 7919) % 5000) +
               R"(,"clubProperties":{"clubId":")" + id + R"(","clubName":"Club )" + std::to_string(i) +
               R"(","clubBadge":{"foregroundIcon":1,"foregroundColor":2,"backgroundIcon":3,"backgroundColor":4,"outlineColor":5}},)"
               R"("location":"GB","numMembers":)" + std::to_string(i % 30 + 1) + R"(,"rank":0})";
    }
    return out + "]}";
}

// Gives 13 divisions, indexes 0 to 12, with the same thresholds, so the row building below can
// look up index 4.
pitlune::ClubDivisionTable Table() {
    base::WireRecordArray<pitlune::ClubDivisionDataDTO> records = std::vector<std::shared_ptr<pitlune::ClubDivisionDataDTO>>{};
    for (int i = 0; i < 13; ++i) {
        auto r = std::make_shared<pitlune::ClubDivisionDataDTO>();
        r->index = i;
        r->promotionThreshold1Tier = 10;
        r->promotionThreshold2Tier = 5;
        r->demotionThreshold = 15;
        r->clientLoadouts = 2;
        records->push_back(r);
    }
    return pitlune::BuildClubDivisionTable(records);
}

void BM_LeaderboardDecodeSortRankRows(benchmark::State& state) {
    const std::string bytes = Reply();
    const auto table = Table();
    const base::Guid user;
    for (auto _ : state) {
        const auto reply = base::ReadWire<pitlune::ReceiveExhibitionLeaderboardResponse>(bytes, "bench");
        // A new board each pass, so entries don't pile up from one iteration to the next.
        pitlune::QZExhibitionLeaderboard board;
        for (const auto& entry : *reply->leaderboardEntries) board.AddEntry(entry);
        board.SortAndSetUpRanks(user);
        pitlune::ClubLeaderboardUIHelper helper;
        helper.SetLeaderboardUIEntryInfos(3, board.GetEntries(), board.GetNumRanks(), table[4].get(), table);
        benchmark::DoNotOptimize(helper.GetLeaderboardUIEntryInfos().size());
    }
    // Counts the JSON's size per pass, as the parse-only benchmark does, so the two
    // bytes-per-second figures can be divided directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_SimdjsonParseOnly(benchmark::State& state) {
    const std::string bytes = Reply();
    simdjson::dom::parser parser;
    // The padded copy simdjson needs is made once, outside the timed loop. The parser is also kept
    // across passes, so its buffers are reused.
    const simdjson::padded_string padded(bytes);
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The decode alone: the share of the first benchmark that the shared wire reader takes.
void BM_DecodeOnly(benchmark::State& state) {
    const std::string bytes = Reply();
    for (auto _ : state) {
        // The decoded reply is a temporary, so freeing it is timed along with the decode.
        benchmark::DoNotOptimize(base::ReadWire<pitlune::ReceiveExhibitionLeaderboardResponse>(bytes, "bench"));
    }
}

BENCHMARK(BM_LeaderboardDecodeSortRankRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
