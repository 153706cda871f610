#pragma once
// What the player last saw of the club and its league, kept in the save (field
// "m_clubInformationCache", null until first written) so the club manager can tell what changed.

#include "base/Guid.h"
#include "base/JsonText.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pitlune {

struct ClubInformationCache {
    std::map<base::Guid, int64_t> m_clubMemberRepForGuidDictionary;
    int32_t m_clubDivisionIndex = 0;
    int32_t m_clubLeaderboardRanking = 0;

    void UpdateMemberRepData(std::map<base::Guid, int64_t> reputation) {
        m_clubMemberRepForGuidDictionary = std::move(reputation);
    }
    void UpdateDivisionIndex(int32_t index) { m_clubDivisionIndex = index; }
    void UpdateLeaderboardRanking(int32_t ranking) { m_clubLeaderboardRanking = ranking; }

    bool operator==(const ClubInformationCache&) const = default;

    // The save field's JSON text: {"m_clubMemberRepForGuidDictionary":{id: points},
    // "m_clubDivisionIndex", "m_clubLeaderboardRanking"}.
    std::string ToJson() const;
    // None for the null the save starts with, or for text that is not such an object.
    static std::optional<ClubInformationCache> FromSave(const base::JsonText& field);
    // Writes the cache into the save field only when it differs from what the field holds;
    // true when it wrote (the caller then saves). Screens store on every refresh, so an
    // unchanged cache must not cost a save.
    static bool StoreInSave(base::JsonText& field, const ClubInformationCache& cache);
};

}  // namespace pitlune

#include "features/clubs/core/UserClub.h"

#include <memory>
#include <vector>

namespace pitlune {

// The reputation the members gained since the player last looked, in the members' order: a
// member without a cached value gives its whole points when above 0, one with a cached value
// the gain when its points rose. Each entry holds only the id, the social id and the gain.
// Empty without a cache, without a cached dictionary or without members.
std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> GetRepDiffData(
    const ClubInformationCache* cache, const std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>* members);

}  // namespace pitlune
