#pragma once
// The two checked-in sample replies and how they are made: a heavy player's full sync (about
// 1 MB) and a content reply, each from its own fixed seed and then made to agree with each
// other and with the race server's design data (SampleCoherence.h); and the fuzz seeds made
// from them.

#include "base/JsonWireWriter.h"
#include "testing/backendgen/SampleGenerator.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::samples {

inline constexpr uint64_t kSyncSeed = 2501;
inline constexpr uint64_t kContentSeed = 2502;
inline constexpr const char* kSyncFile = "sync_heavy_player.json";
inline constexpr const char* kContentFile = "content_latest.json";
// The content cache target's seed, under the fuzz folder (fuzz/ in the repository).
inline constexpr const char* kContentCacheSeed = "persistence/corpus/persistence_content_cache/sample_content";

// The two samples are made in SampleReplies.cpp, and SampleRepliesText.cpp compiles the text
// writer and the kind walk of the two replies (the extern declarations at the end of this file):
// each of the three walks over the whole reply is compiled once.
std::shared_ptr<SyncResponse> MakeHeavySync();

// The generator's sync and content replies as drawn from a seed (before any coherence), for
// the heavy samples and the coherent world (SampleWorld.h); the generator's walks over the two
// replies are compiled in SampleReplies.cpp only.
std::shared_ptr<SyncResponse> DrawSync(uint64_t seed, SampleShape shape);
std::shared_ptr<ContentLatestResponse> DrawContent(uint64_t seed, SampleShape shape);

struct DesignCards;
// The race server's design data of the repository (data/design/), whose cards the content holds
// (read once).
const DesignCards& RepositoryDesignCards();

// Each reply holds every record kind it can reach, the content reply on its own as well as the
// sync (a client that caches only the content still meets every kind of it).
std::shared_ptr<ContentLatestResponse> MakeContent();

// The "content_cache" file a client writes once it has received the content sample: the
// reply's own members only (its reply keys are receive-only).
inline std::string ContentCacheText(const std::shared_ptr<ContentLatestResponse>& content) {
    ContentCacheSaveData cache;
    cache._globalHash = content->globalhash;
    cache._contentResponse = content;
    return base::WriteWire(cache);
}

struct SeedFile {
    std::filesystem::path path;
    std::string text;  // the whole file, as the sample files hold it (with the final newline)
};

// The fuzz seeds made from the samples, under a fuzz folder: every existing
// "<room>/corpus/<target>/sample_<sample file>" is a copy of that sample (a target opts in by
// holding one), and kContentCacheSeed is the content sample's cache file.
inline std::vector<SeedFile> SampleSeeds(const std::filesystem::path& fuzz, const std::string& syncText,
                                         const std::string& contentText, const std::string& cacheText) {
    namespace fs = std::filesystem;
    std::vector<SeedFile> seeds;
    std::vector<fs::path> targets;
    for (const auto& room : fs::directory_iterator(fuzz)) {
        if (!fs::is_directory(room.path() / "corpus")) continue;
        for (const auto& target : fs::directory_iterator(room.path() / "corpus")) {
            if (target.is_directory()) targets.push_back(target.path());
        }
    }
    std::sort(targets.begin(), targets.end());
    for (const auto& target : targets) {
        for (const auto& [name, text] : {std::pair{kSyncFile, &syncText}, std::pair{kContentFile, &contentText}}) {
            const fs::path seed = target / (std::string("sample_") + name);
            if (fs::exists(seed)) seeds.push_back({seed, *text + '\n'});
        }
    }
    seeds.push_back({fuzz / kContentCacheSeed, cacheText + '\n'});
    return seeds;
}

}  // namespace pitlune::samples

extern template std::string pitlune::samples::SampleJson<pitlune::SyncResponse>(const pitlune::SyncResponse&);
extern template std::string pitlune::samples::SampleJson<pitlune::ContentLatestResponse>(
    const pitlune::ContentLatestResponse&);
extern template const std::set<std::type_index>& pitlune::samples::ReachableKinds<pitlune::SyncResponse>();
extern template const std::set<std::type_index>& pitlune::samples::ReachableKinds<pitlune::ContentLatestResponse>();
