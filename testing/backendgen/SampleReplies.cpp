/*
 * Draws each sample reply from its seed, then overwrites the drawn values that must agree with the
 * design data or the content.
 */
#include "testing/backendgen/SampleReplies.h"

#include "testing/backendgen/SampleCoherence.h"

namespace pitlune::samples {

const DesignCards& RepositoryDesignCards() {
    // A load that throws leaves this unset, so the next call reads the folder again.
    static const DesignCards cards = LoadDesignCards(PITLUNE_DESIGN_FOLDER);
    return cards;
}

std::shared_ptr<SyncResponse> DrawSync(uint64_t seed, SampleShape shape) {
    return SampleGenerator(seed, shape).Make<SyncResponse>();
}

std::shared_ptr<ContentLatestResponse> DrawContent(uint64_t seed, SampleShape shape) {
    return SampleGenerator(seed, shape).Make<ContentLatestResponse>();
}

std::shared_ptr<SyncResponse> MakeHeavySync() {
    auto sync = DrawSync(kSyncSeed, {.width = 136, .depthCut = 2});
    // Rebuilding the content from its fixed seed gives the deck the same card ids as the content
    // sample.
    CohereSync(*sync, *MakeContent());
    return sync;
}

std::shared_ptr<ContentLatestResponse> MakeContent() {
    auto content = DrawContent(kContentSeed, {.width = 12, .depthCut = 1});
    CohereContent(*content, RepositoryDesignCards());
    return content;
}

}  // namespace pitlune::samples
