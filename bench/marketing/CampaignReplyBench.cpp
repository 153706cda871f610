// A campaigns reply of 200 records with 90 texts each (five texts in 18 languages), read into
// `CampaignDetails`, beside simdjson's parse of the same padded bytes on the same run: the
// reader is to reach at least a quarter of simdjson's rate (compare the bytes per second).

#include "platform/data/marketing/CampaignDetails.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// The text is built by the static's initialiser on the first call, and later calls return the same
// string. Both benchmarks call this before their timed loop, so whichever runs first pays for the
// building outside its measurement.
const std::string& Reply() {
    static const std::string text = [] {
        // An ordered_json keeps keys in the order they are inserted, where the plain json type
        // would sort them. The fields therefore reach the reader in the order written here.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < 200; ++i) {
            nlohmann::ordered_json locales = nlohmann::ordered_json::object();
            // Five keys per suffix: for a suffix X they are titleX, X alone for the message,
            // buttonX, readmoreX and readmoreXlink.
            for (const std::string& l : pitlune::marketing::LocaleSuffixes()) {
                locales["title" + l] = "Campaign " + std::to_string(i) + " title in " + l;
                locales[l] = "The message of campaign " + std::to_string(i) + " for the players who read " + l +
                             ", long enough to be a real message with a call to action at its end.";
                locales["button" + l] = "Open " + l;
                locales["readmore" + l] = "Read more " + l;
                locales["readmore" + l + "link"] = "https://news.pitlune.invalid/" + std::to_string(i) + "/" + l;
            }
            // The braces become a JSON object because each element is a pair that starts with a
            // string. customData is a string that itself holds JSON, so its inner quotes are
            // escaped in the dump and the reader has escapes to undo.
            list.push_back({{"id", "campaign-" + std::to_string(i)}, {"appId", "pitlune"}, {"name", "Campaign" + std::to_string(i)},
                            {"campaignVersion", 3}, {"assetUrl", "https://cdn.pitlune.invalid/main.png"},
                            {"thumbnailUrl", "https://cdn.pitlune.invalid/thumb.png"}, {"intent", "InboxMessage"},
                            {"isTestCampaign", false}, {"allowReadMore", true}, {"maxTitleLength", 40},
                            {"maxMessageLength", 200}, {"maxInterstitialTitleLength", 30},
                            {"maxInterstitialMessageLength", 120}, {"ctaType", "Deeplink"}, {"androidStoreUrl", nullptr},
                            {"appleStoreUrl", nullptr}, {"androidDeeplinkUrl", "pitlune://store?StoreSection=Offers"},
                            {"iOsDeeplinkUrl", "pitlune://store?StoreSection=Offers"}, {"externalUrl", nullptr},
                            {"helpshiftID", nullptr}, {"scheduleType", "Continuous"}, {"timeActivated", 1767000000000 + i},
                            {"deactivationTime", 1769000000000}, {"durationHours", 720}, {"timeCreated", 1766000000000},
                            {"customData", R"({"Tags":["Offers",4]})"}, {"messageActive", true}, {"messageLocales", locales}});
        }
        return list.dump();
    }();
    return text;
}

void BM_ReadCampaignList(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        auto list = pitlune::marketing::ReadCampaignList(text);
        // The empty result is tested first, so size() is not called on it. A wrong count is
        // reported as an error instead of as a fast rate.
        if (!list || list->size() != 200) state.SkipWithError("the reply did not read");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadCampaignList)->Unit(benchmark::kMillisecond);

void BM_SimdjsonParse(benchmark::State& state) {
    // simdjson reads past the end of its input and needs padding there. The padded copy is made
    // before the loop, so it is not timed.
    const simdjson::padded_string padded(Reply());
    // One parser serves all iterations and keeps its buffers between them. The parsed element
    // points into the parser, so it holds only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) state.SkipWithError("simdjson refused the reply");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
