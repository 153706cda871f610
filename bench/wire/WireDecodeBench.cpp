// Decoding the sample sync reply of a heavy player (about 1 MB, testing/data/backend) into
// SyncResponse, beside simdjson's own parse of the same padded bytes and nlohmann's parse into
// its document. Goals: the record decode at least half as fast as simdjson's parse and at
// least five times as fast as nlohmann's.

#include "base/JsonWireReader.h"
#include "bench/wire/SampleDecodeLoops.h"
#include "bench/wire/SampleText.h"
#include "wire/core/messages/SyncResponse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <memory>
#include <string>

namespace {

using pitlune::bench::SyncSample;

void BM_WireDecodeSyncIntoRecords(benchmark::State& state) {
    pitlune::bench::DecodeIntoRecords<pitlune::SyncResponse>(state, SyncSample(), "SyncResponse");
}

// As a client that replaces its last sync pays.
void BM_WireDecodeAndFreeSync(benchmark::State& state) {
    pitlune::bench::DecodeAndFree<pitlune::SyncResponse>(state, SyncSample(), "SyncResponse");
}

void BM_SimdjsonDomParseSync(benchmark::State& state) { pitlune::bench::SimdjsonDomParse(state, SyncSample()); }

void BM_NlohmannParseSync(benchmark::State& state) { pitlune::bench::NlohmannParse(state, SyncSample()); }

BENCHMARK(BM_WireDecodeSyncIntoRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WireDecodeAndFreeSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonDomParseSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseSync)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
