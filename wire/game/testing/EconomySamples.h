#pragma once
// The sample replies of the economy and progression requests (collection, store, crates, spin
// game, web store, pit pass, seasons, leagues, hall of fame and objectives), checked in under
// testing/data/backend/economy and served there by the fixture backend per path
// (testing/backend/FixtureEconomy.h). Each file is made by the seeded sample generator
// (testing/backendgen/SampleGenerator.h) from its own seed, so the same seed always gives the
// same bytes. Some members without a value are left out of the text altogether (a third of
// them), so the samples hold nulls, absent keys and empty arrays beside filled members.
//
//     for (const auto& sample : EconomySamples()) WriteFile(sample.file, sample.Text());

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace pitlune::samples {

// A record member, as (record type, key).
using WireMember = std::pair<std::type_index, std::string>;

struct EconomySample {
    std::string_view file;   // under testing/data/backend/economy
    std::string_view reply;  // the reply record's name
    uint64_t seed;
    std::string (*text)(uint64_t seed);
    // Whether the text decodes (as the reply record) to exactly what the generator made.
    bool (*decodesAsMade)(uint64_t seed, std::string_view text);
    // The members the decoded text sets (non-null, non-empty), and every member the reply can
    // reach through its member tables.
    void (*members)(std::string_view text, std::set<WireMember>& set, std::set<WireMember>& reachable);

    std::string Text() const { return text(seed); }
};

// One entry per sample file, in the fixture backend's route order.
const std::vector<EconomySample>& EconomySamples();

// The number of crates on the sample drop-rate page (the most one request asks for).
inline constexpr std::size_t kDropRatePageCrates = 100;

// The fuzz seeds made from the samples: target folder name (under fuzz/wire/corpus) to
// (seed file name, text). The objectives sync target, whose record no reply path answers alone,
// gets one generated record of its own.
std::vector<std::pair<std::string, std::pair<std::string, std::string>>> EconomyFuzzSeeds();

}  // namespace pitlune::samples
