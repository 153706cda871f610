/*
 * Keeps a snapshot of a club's division index, leaderboard ranking and member points as JSON text
 * in a save field, and works out which members have gained points since. StoreInSave parses the
 * field through FromSave before writing, so both directions must agree on the key names.
 */
#include "features/clubs/game/ClubInformationCache.h"

#include <nlohmann/json.hpp>

namespace pitlune {

std::string ClubInformationCache::ToJson() const {
    nlohmann::ordered_json reputation = nlohmann::ordered_json::object();
    for (const auto& [id, points] : m_clubMemberRepForGuidDictionary) reputation[id.ToString()] = points;
    nlohmann::ordered_json out = {{"m_clubMemberRepForGuidDictionary", std::move(reputation)},
                                  {"m_clubDivisionIndex", m_clubDivisionIndex},
                                  {"m_clubLeaderboardRanking", m_clubLeaderboardRanking}};
    return out.dump();
}

std::optional<ClubInformationCache> ClubInformationCache::FromSave(const base::JsonText& field) {
    // With exceptions turned off, malformed text yields a discarded value, which fails the object
    // test below like any other wrong root.
    const auto parsed = nlohmann::json::parse(field.Text(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    ClubInformationCache cache;
    const auto number = [&](const char* key, int32_t& out) {
        const auto it = parsed.find(key);
        if (it == parsed.end() || !it->is_number_integer()) return false;
        out = it->get<int32_t>();
        return true;
    };
    if (!number("m_clubDivisionIndex", cache.m_clubDivisionIndex) ||
        !number("m_clubLeaderboardRanking", cache.m_clubLeaderboardRanking)) {
        return std::nullopt;
    }
    const auto reputation = parsed.find("m_clubMemberRepForGuidDictionary");
    // An absent or non-object dictionary leaves the reputation empty, whereas a single bad id or
    // non-integer value inside it rejects the whole snapshot.
    if (reputation != parsed.end() && reputation->is_object()) {
        for (const auto& [key, value] : reputation->items()) {
            const auto id = base::Guid::TryParse(key);
            if (!id || !value.is_number_integer()) return std::nullopt;
            cache.m_clubMemberRepForGuidDictionary[*id] = value.get<int64_t>();
        }
    }
    return cache;
}

bool ClubInformationCache::StoreInSave(base::JsonText& field, const ClubInformationCache& cache) {
    const auto current = FromSave(field);
    // An unreadable field gives no current value and is therefore overwritten; false means the
    // field was left untouched.
    if (current && *current == cache) return false;
    field = base::JsonText::FromTrustedText(cache.ToJson());
    return true;
}

std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> GetRepDiffData(
    const ClubInformationCache* cache, const std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>* members) {
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> gains;
    // A null cache reports no gains, unlike an empty one, which reports every member holding
    // points.
    if (cache == nullptr || members == nullptr) return gains;
    const auto& cached = cache->m_clubMemberRepForGuidDictionary;
    for (const auto& member : *members) {
        if (!member) continue;
        const auto it = cached.find(member->QuarnId);
        const int64_t before = it == cached.end() ? 0 : it->second;
        // Cached 120 and now 150 gives a gain of 30; now 110 gives no entry. A member not in the
        // cache counts from 0, so 5 points give 5.
        const bool gained = it == cached.end() ? member->Points >= 1 : member->Points > before;
        if (!gained) continue;
        // A new model carries the difference, so the member's own total stays unchanged.
        auto entry = std::make_shared<Quarn::Clubs::ClubMemberModel>();
        entry->QuarnId = member->QuarnId;
        entry->SocialId = member->SocialId;
        entry->Points = member->Points - before;
        gains.push_back(std::move(entry));
    }
    return gains;
}

}  // namespace pitlune
