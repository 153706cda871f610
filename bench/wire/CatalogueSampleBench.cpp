// The checked-in sample content reply (testing/data/backend): its decode into the record beside
// simdjson's own parse of the same padded bytes and nlohmann's parse into its document (goals as
// for the sync sample: at least half simdjson's speed and five times nlohmann's), and the write
// of the content cache record ("content_cache") against nlohmann's dump of the same document
// (goal: at least twice nlohmann's speed). The sync sample's decode is in WireDecodeBench.
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "bench/wire/SampleDecodeLoops.h"
#include "bench/wire/SampleText.h"
#include "wire/core/messages/ContentMessages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <memory>
#include <string>

namespace {

using pitlune::bench::ContentSample;

void BM_DecodeSampleContent(benchmark::State& state) {
    pitlune::bench::DecodeIntoRecords<pitlune::ContentLatestResponse>(state, ContentSample(), "content_latest");
}

// As a client that replaces its content pays.
void BM_DecodeAndFreeSampleContent(benchmark::State& state) {
    pitlune::bench::DecodeAndFree<pitlune::ContentLatestResponse>(state, ContentSample(), "content_latest");
}

void BM_SimdjsonDomParseSampleContent(benchmark::State& state) {
    pitlune::bench::SimdjsonDomParse(state, ContentSample());
}

void BM_NlohmannParseSampleContent(benchmark::State& state) { pitlune::bench::NlohmannParse(state, ContentSample()); }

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
    pitlune::bench::NlohmannDump(state, nlohmann::ordered_json::parse(base::WriteWire(*SampleCacheRecord())));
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
