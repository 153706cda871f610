#pragma once
// The timed loops the sample benchmarks run over a reply's text: the record decode alone, the
// decode with the freeing of its records, simdjson's DOM parse and nlohmann's parse of the same
// bytes; and nlohmann's dump of a document, beside which the record writers are measured.

#include "base/JsonWireReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace pitlune::bench {

// Finishes the work the allocator defers from the frees just made. glibc's malloc keeps freed
// small blocks unmerged until a large block is next asked for, and then merges them all: after
// a reply is freed, that first large request pays for the whole reply's freeing. Asking for one
// here, with the clock stopped, keeps that cost with the freeing it belongs to. A client frees
// its previous reply only once the new one is decoded, and makes many large requests between
// two syncs, so its decode does not pay it either.
inline void SettleFreedMemory() {
    void* block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// The decode alone: the previous reply's records are freed with the clock stopped.
template <typename Reply>
void DecodeIntoRecords(benchmark::State& state, const std::string& sample, const char* name) {
    const simdjson::padded_string padded(sample);
    simdjson::ondemand::parser parser;
    std::shared_ptr<Reply> reply;
    for (auto _ : state) {
        reply = base::ReadWirePadded<Reply>(parser, padded, name);
        benchmark::DoNotOptimize(reply);
        state.PauseTiming();
        reply.reset();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.size()));
}

// The decode and the freeing of its records, as a client that replaces the reply pays.
template <typename Reply>
void DecodeAndFree(benchmark::State& state, const std::string& sample, const char* name) {
    const simdjson::padded_string padded(sample);
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        auto reply = base::ReadWirePadded<Reply>(parser, padded, name);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.size()));
}

inline void SimdjsonDomParse(benchmark::State& state, const std::string& sample) {
    const simdjson::padded_string padded(sample);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        const auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.size()));
}

inline void NlohmannParse(benchmark::State& state, const std::string& sample) {
    for (auto _ : state) {
        auto document = nlohmann::ordered_json::parse(sample);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.size()));
}

// nlohmann's dump of a document into a new text each time, as the written records are measured.
inline void NlohmannDump(benchmark::State& state, const nlohmann::ordered_json& document) {
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string out = document.dump();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

}  // namespace pitlune::bench
