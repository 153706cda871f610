#pragma once
// The two checked-in sample replies and how they are made: a heavy player's full sync (about
// 1 MB) and a content reply, each from its own fixed seed.

#include "testing/backendgen/SampleGenerator.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <memory>

namespace pitlune::samples {

inline constexpr uint64_t kSyncSeed = 2501;
inline constexpr uint64_t kContentSeed = 2502;
inline constexpr const char* kSyncFile = "sync_heavy_player.json";
inline constexpr const char* kContentFile = "content_latest.json";

inline std::shared_ptr<SyncResponse> MakeHeavySync() {
    return SampleGenerator(kSyncSeed, {.width = 136, .depthCut = 2}).Make<SyncResponse>();
}

// The content reply leaves "series", "crates" and "iaps" null (the REST client's content tests
// rely on a reply that lacks them); the sync reply holds every record kind it can reach.
inline std::shared_ptr<ContentLatestResponse> MakeContent() {
    return SampleGenerator(kContentSeed, {.width = 12, .depthCut = 1, .everyKind = false}).Make<ContentLatestResponse>();
}

}  // namespace pitlune::samples
