#include "testing/backendgen/SampleReplies.h"

namespace pitlune::samples {

std::shared_ptr<SyncResponse> MakeHeavySync() {
    return SampleGenerator(kSyncSeed, {.width = 136, .depthCut = 2}).Make<SyncResponse>();
}

std::shared_ptr<ContentLatestResponse> MakeContent() {
    return SampleGenerator(kContentSeed, {.width = 12, .depthCut = 1}).Make<ContentLatestResponse>();
}

}  // namespace pitlune::samples
