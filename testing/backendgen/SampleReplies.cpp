#include "testing/backendgen/SampleReplies.h"

#include "testing/backendgen/SampleCoherence.h"

namespace pitlune::samples {

namespace {

// The race server's design data of the repository (data/design/), whose cards the content holds.
const DesignCards& RepositoryDesignCards() {
    static const DesignCards cards = LoadDesignCards(PITLUNE_DESIGN_FOLDER);
    return cards;
}

}  // namespace

std::shared_ptr<SyncResponse> MakeHeavySync() {
    auto sync = SampleGenerator(kSyncSeed, {.width = 136, .depthCut = 2}).Make<SyncResponse>();
    CohereSync(*sync, *MakeContent());
    return sync;
}

std::shared_ptr<ContentLatestResponse> MakeContent() {
    auto content = SampleGenerator(kContentSeed, {.width = 12, .depthCut = 1}).Make<ContentLatestResponse>();
    CohereContent(*content, RepositoryDesignCards());
    return content;
}

}  // namespace pitlune::samples
