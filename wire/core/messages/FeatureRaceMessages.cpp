/*
 * Looks up one challenge's entry by index and turns it into a progress value or a yes/no answer.
 * All three questions share one lookup, which throws for a null array but returns null for a bad
 * index or an empty slot, so the callers handle both alike.
 */
#include "wire/core/messages/FeatureRaceMessages.h"

#include "base/Exceptions.h"
#include "engine/Log.h"
#include "sim/race/EnumerableExtensions.h"

namespace pitlune {

namespace {

using QZSimulation::Helpers::EnumerableExtensions;

// The entry at index, or null after logging which array the index falls outside of.
template <typename Entry>
const Entry* EntryAt(const base::WireRecordArray<Entry>& array, int32_t index, std::string_view arrayName) {
    if (!array) throw base::NullReferenceException("Array is null");
    if (!EnumerableExtensions::IsValidIndex(*array, index)) {
        kiln::Debug::LogError("[FeatureRaceDifficultyProgressDTO] Invalid race challenge index: [" +
                              std::to_string(index) + "] out of bounds for progress DTO " + std::string(arrayName) +
                              " array (length " + std::to_string(array->size()) + ")");
        return nullptr;
    }
    // The cast must follow the check: -1 would become a huge size_t. The pointer is borrowed from
    // the array.
    return (*array)[static_cast<std::size_t>(index)].get();
}

bool HasStatus(const RaceChallengeStatusDTO* entry) { return entry && entry->status && !entry->status->empty(); }

}  // namespace

bool FeatureRaceDifficultyProgressDTO::TryGetChallengeProgress(int32_t index, int32_t& progressValue) const {
    const RaceChallengeProgressDTO* entry = EntryAt(progress, index, "progress");
    // Written before either return, so with 3 entries, index 3 gives 0 and false, while a stored 0
    // gives 0 and true.
    progressValue = entry ? entry->progress : 0;
    return entry != nullptr;
}

bool FeatureRaceDifficultyProgressDTO::IsChallengeComplete(int32_t index) const {
    return HasStatus(EntryAt(completedChallenges, index, "completedChallenges"));
}

bool FeatureRaceDifficultyProgressDTO::IsChallengeRewardClaimed(int32_t index) const {
    return HasStatus(EntryAt(claimedRewards, index, "claimedRewards"));
}

}  // namespace pitlune
