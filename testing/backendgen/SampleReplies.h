#pragma once
// The two checked-in sample replies and how they are made: a heavy player's full sync (about
// 1 MB) and a content reply, each from its own fixed seed; and the fuzz seeds made from them.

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

inline std::shared_ptr<SyncResponse> MakeHeavySync() {
    return SampleGenerator(kSyncSeed, {.width = 136, .depthCut = 2}).Make<SyncResponse>();
}

// Each reply holds every record kind it can reach, the content reply on its own as well as the
// sync (a client that caches only the content still meets every kind of it).
inline std::shared_ptr<ContentLatestResponse> MakeContent() {
    return SampleGenerator(kContentSeed, {.width = 12, .depthCut = 1}).Make<ContentLatestResponse>();
}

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
