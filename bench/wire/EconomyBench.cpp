// The economy sample's 100-crate drop-rate page (testing/data/backend/economy): its decode into
// the records beside simdjson's DOM parse of the same padded bytes (goal: at least half
// simdjson's speed), and the page's 100 drop-rate records written through CrateDropRatesDTO's
// writer beside nlohmann's dump of the same document (goal: at least twice nlohmann's speed).
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "bench/wire/SampleDecodeLoops.h"
#include "bench/wire/SampleText.h"
#include "wire/core/messages/CrateRecords.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

const std::string& DropRatePage() {
    static const std::string text = pitlune::bench::LoadSample("economy/crate_drop_rates_page.json");
    return text;
}

void BM_DecodeDropRatePage(benchmark::State& state) {
    pitlune::bench::DecodeIntoRecords<pitlune::CrateDropRatesResponse>(state, DropRatePage(), "crate_drop_rates");
}

void BM_SimdjsonDomParseDropRatePage(benchmark::State& state) {
    pitlune::bench::SimdjsonDomParse(state, DropRatePage());
}

const base::WireRecordArray<pitlune::CrateDropRatesDTO>& PageRates() {
    static const auto page = base::ReadWire<pitlune::CrateDropRatesResponse>(DropRatePage(), "crate_drop_rates");
    return page->crateDropRates;
}

// The 100 records as one array, into one reused buffer.
void BM_WriteDropRatePage(benchmark::State& state) {
    const auto& rates = PageRates();
    std::string out;
    for (auto _ : state) {
        out.clear();
        base::WriteWire(out, rates);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

// nlohmann's dump of the same document: the written array parsed into its document.
void BM_NlohmannDumpDropRatePage(benchmark::State& state) {
    pitlune::bench::NlohmannDump(state, nlohmann::ordered_json::parse(base::WriteWire(PageRates())));
}

BENCHMARK(BM_DecodeDropRatePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonDomParseDropRatePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteDropRatePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannDumpDropRatePage)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
