#include "features/clubs/game/ClubInformationCache.h"

namespace pitlune {

std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> GetRepDiffData(
    const ClubInformationCache* cache, const std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>* members) {
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> gains;
    if (cache == nullptr || members == nullptr) return gains;
    const auto& cached = cache->m_clubMemberRepForGuidDictionary;
    for (const auto& member : *members) {
        if (!member) continue;
        const auto it = cached.find(member->QuarnId);
        const int64_t before = it == cached.end() ? 0 : it->second;
        const bool gained = it == cached.end() ? member->Points >= 1 : member->Points > before;
        if (!gained) continue;
        auto entry = std::make_shared<Quarn::Clubs::ClubMemberModel>();
        entry->QuarnId = member->QuarnId;
        entry->SocialId = member->SocialId;
        entry->Points = member->Points - before;
        gains.push_back(std::move(entry));
    }
    return gains;
}

}  // namespace pitlune
