// Decoding the checked-in sample replies (a heavy player's full sync, a content reply) into
// their records, and writing the content cache record against nlohmann's dump of the same
// document; the write goal is at least twice nlohmann's speed.
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Load(const char* name) {
    std::ifstream in(std::string(PITLUNE_BACKEND_SAMPLES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& SyncText() {
    static const std::string text = Load("sync_heavy_player.json");
    return text;
}

const std::string& ContentText() {
    static const std::string text = Load("content_latest.json");
    return text;
}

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

void BM_DecodeSampleSync(benchmark::State& state) { DecodeSample<pitlune::SyncResponse>(state, SyncText()); }
void BM_DecodeSampleContent(benchmark::State& state) {
    DecodeSample<pitlune::ContentLatestResponse>(state, ContentText());
}

void BM_NlohmannParseSampleContent(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::ordered_json::parse(ContentText());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ContentText().size()));
}

void BM_WriteContentCacheRecord(benchmark::State& state) {
    const auto content = base::ReadWire<pitlune::ContentLatestResponse>(ContentText(), "sample");
    std::string out;
    for (auto _ : state) {
        out.clear();
        base::WriteWire(out, *content);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

void BM_NlohmannDumpContent(benchmark::State& state) {
    const auto document = nlohmann::ordered_json::parse(ContentText());
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = document.dump();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_DecodeSampleSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseSampleContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteContentCacheRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannDumpContent)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
