// Writes the economy sample replies into a folder (testing/data/backend/economy in the
// repository) and, given the fuzz folder too, the economy decoders' fuzz seeds made from them:
//     economy-samples testing/data/backend/economy fuzz
// With --seeds it prints, for each sample, the first seed from its own on whose sample sets
// every member its reply reaches (the seeds of the table in EconomySamples.cpp were so chosen).
#include "wire/game/testing/EconomySamples.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "economy-samples: cannot write " << path << '\n';
        return false;
    }
    std::cout << path.string() << ": " << text.size() << " bytes\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc < 2 || argc > 3 || first == "--help" || first == "-h") {
        const bool asked = argc == 2;
        (asked ? std::cout : std::cerr) << "usage: economy-samples <samples folder> [<fuzz folder>]\n"
                                           "Writes the seeded economy sample replies into the samples folder and,\n"
                                           "given the fuzz folder, the economy decoders' seeds under wire/corpus.\n";
        return asked ? 0 : 2;
    }
    using namespace pitlune::samples;
    if (first == "--seeds") {
        std::set<std::pair<std::string_view, uint64_t>> taken;  // two paths of one reply get different samples
        for (const auto& sample : EconomySamples()) {
            uint64_t seed = sample.seed;
            std::size_t best = 0;
            uint64_t bestSeed = seed;
            bool full = false;
            for (int tries = 0; tries < 3000 && !full; ++tries, ++seed) {
                if (taken.contains({sample.reply, seed})) continue;
                std::set<WireMember> set;
                std::set<WireMember> reachable;
                sample.members(sample.text(seed), set, reachable);
                full = set.size() == reachable.size();
                if (set.size() > best || full) {
                    best = set.size();
                    bestSeed = seed;
                }
            }
            taken.insert({sample.reply, bestSeed});
            std::cout << sample.file << ' ' << bestSeed << (full ? "" : " (not every member)") << '\n';
        }
        return 0;
    }
    bool ok = true;
    for (const auto& sample : EconomySamples()) ok = WriteFile(std::filesystem::path(first) / sample.file, sample.Text() + '\n') && ok;
    if (argc == 3) {
        for (const auto& [target, seed] : EconomyFuzzSeeds()) {
            ok = WriteFile(std::filesystem::path(argv[2]) / "wire" / "corpus" / target / seed.first, seed.second + '\n') && ok;
        }
    }
    return ok ? 0 : 1;
}
