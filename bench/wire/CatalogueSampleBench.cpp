// Decoding the checked-in sample content reply into its record beside nlohmann's parse, and
// writing the content cache record against nlohmann's dump of the same document; the write
// goal is at least twice nlohmann's speed. The sync sample's decode is in WireDecodeBench.
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "bench/wire/SampleText.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"  // the records the content reply nests

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <string>

namespace {

using pitlune::bench::ContentSample;

template <typename T>
void DecodeSample(benchmark::State& state, const std::string& text) {
    const simdjson::padded_string padded(text);
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        auto reply = base::ReadWirePadded<T>(parser, padded, "sample");
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DecodeSampleContent(benchmark::State& state) {
    DecodeSample<pitlune::ContentLatestResponse>(state, ContentSample());
}

void BM_NlohmannParseSampleContent(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::ordered_json::parse(ContentSample());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ContentSample().size()));
}

void BM_WriteContentCacheRecord(benchmark::State& state) {
    const auto content = base::ReadWire<pitlune::ContentLatestResponse>(ContentSample(), "sample");
    std::string out;
    for (auto _ : state) {
        out.clear();
        base::WriteWire(out, *content);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

void BM_NlohmannDumpContent(benchmark::State& state) {
    const auto document = nlohmann::ordered_json::parse(ContentSample());
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = document.dump();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_DecodeSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteContentCacheRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannDumpContent)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
