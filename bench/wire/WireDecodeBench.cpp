// Decoding the sample sync reply of a heavy player (about 1 MB, testing/data/backend) into
// SyncResponse, beside simdjson's own parse of the same padded bytes and nlohmann's parse into
// its document. Goals: the record decode at least half as fast as simdjson's parse and at
// least five times as fast as nlohmann's.

#include "base/JsonWireReader.h"
#include "bench/wire/SampleText.h"
#include "wire/core/messages/SyncResponse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <memory>
#include <string>

namespace {

using pitlune::bench::SyncSample;

// The decode alone: the previous reply's records are freed with the clock stopped.
void BM_WireDecodeSyncIntoRecords(benchmark::State& state) {
    const simdjson::padded_string padded(SyncSample());
    simdjson::ondemand::parser parser;
    std::shared_ptr<pitlune::SyncResponse> reply;
    for (auto _ : state) {
        reply = base::ReadWirePadded<pitlune::SyncResponse>(parser, padded, "SyncResponse");
        benchmark::DoNotOptimize(reply);
        state.PauseTiming();
        reply.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SyncSample().size()));
}

// The decode and the freeing of its records, as a client that replaces its last sync pays.
void BM_WireDecodeAndFreeSync(benchmark::State& state) {
    const simdjson::padded_string padded(SyncSample());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        auto reply = base::ReadWirePadded<pitlune::SyncResponse>(parser, padded, "SyncResponse");
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SyncSample().size()));
}

void BM_SimdjsonDomParseSync(benchmark::State& state) {
    const simdjson::padded_string padded(SyncSample());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        const auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SyncSample().size()));
}

void BM_NlohmannParseSync(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::ordered_json::parse(SyncSample());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SyncSample().size()));
}

BENCHMARK(BM_WireDecodeSyncIntoRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WireDecodeAndFreeSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonDomParseSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseSync)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
