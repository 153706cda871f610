// The checked-in sample content reply (testing/data/backend): its decode into the record beside
// simdjson's own parse of the same padded bytes and nlohmann's parse into its document (goals as
// for the sync sample: at least half simdjson's speed and five times nlohmann's), and the write
// of the content cache record ("content_cache") against nlohmann's dump of the same document
// (goal: at least twice nlohmann's speed). The sync sample's decode is in WireDecodeBench.
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "bench/wire/SampleText.h"
#include "wire/core/messages/ContentMessages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <memory>
#include <string>

namespace {

using pitlune::bench::ContentSample;

// The decode alone: the previous reply's records are freed with the clock stopped.
void BM_DecodeSampleContent(benchmark::State& state) {
    const simdjson::padded_string padded(ContentSample());
    simdjson::ondemand::parser parser;
    std::shared_ptr<pitlune::ContentLatestResponse> reply;
    for (auto _ : state) {
        reply = base::ReadWirePadded<pitlune::ContentLatestResponse>(parser, padded, "content_latest");
        benchmark::DoNotOptimize(reply);
        state.PauseTiming();
        reply.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ContentSample().size()));
}

// The decode and the freeing of its records, as a client that replaces its content pays.
void BM_DecodeAndFreeSampleContent(benchmark::State& state) {
    const simdjson::padded_string padded(ContentSample());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        auto reply = base::ReadWirePadded<pitlune::ContentLatestResponse>(parser, padded, "content_latest");
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ContentSample().size()));
}

void BM_SimdjsonDomParseSampleContent(benchmark::State& state) {
    const simdjson::padded_string padded(ContentSample());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        const auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ContentSample().size()));
}

void BM_NlohmannParseSampleContent(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::ordered_json::parse(ContentSample());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ContentSample().size()));
}

// The cache record the client writes once the content has arrived.
std::shared_ptr<pitlune::ContentCacheSaveData> SampleCacheRecord() {
    auto cache = std::make_shared<pitlune::ContentCacheSaveData>();
    cache->_contentResponse = base::ReadWire<pitlune::ContentLatestResponse>(ContentSample(), "content_latest");
    cache->_globalHash = cache->_contentResponse->globalhash;
    return cache;
}

// As the content file's serializer writes it: a new text each time.
void BM_WriteContentCacheRecord(benchmark::State& state) {
    const auto cache = SampleCacheRecord();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = base::WriteWire(*cache);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Into one reused buffer.
void BM_WriteContentCacheRecordReusedBuffer(benchmark::State& state) {
    const auto cache = SampleCacheRecord();
    std::string out;
    for (auto _ : state) {
        out.clear();
        base::WriteWire(out, *cache);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

// nlohmann's dump of the same document: the cache record's own text parsed into its document.
void BM_NlohmannDumpContentCacheRecord(benchmark::State& state) {
    const auto document = nlohmann::ordered_json::parse(base::WriteWire(*SampleCacheRecord()));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = document.dump();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_DecodeSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndFreeSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonDomParseSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteContentCacheRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteContentCacheRecordReusedBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannDumpContentCacheRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
