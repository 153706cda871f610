/*
 * Keeps what the player has already been shown on one pass and turns it into JSON text and back.
 * ForNewPass gives the starting values, and the skip methods keep a list of milestone indexes
 * without duplicates. ToJson and FromJson share their key names, so a key changed in one must
 * change in the other. Reading gives a whole cache or none.
 */
#include "features/progression/pit_pass/PitPassInfoCache.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace QZ::PitPass {

PitPassInfoCache PitPassInfoCache::ForNewPass(const std::string& passId, int32_t currentPoints) {
    PitPassInfoCache cache;
    cache.m_currentPitPassEventId = passId;
    cache.m_shouldShowExhibitionWelcome = true;
    // Points held at the start count as seen: with currentPoints 120 the last seen total is 120,
    // not 0. Fields not set here keep their defaults, such as -1 for both milestone indexes.
    cache.m_lastSeenTrophiesTotal = currentPoints;
    cache.m_milestonesReachedViaSkip = std::vector<int32_t>();
    return cache;
}

void PitPassInfoCache::RecordMilestoneSkipped(int32_t milestoneIndex) {
    if (!m_milestonesReachedViaSkip) m_milestonesReachedViaSkip = std::vector<int32_t>();
    // A skip's reply records the milestones it reached and the skip records its own: once each.
    if (WasMilestoneReachedThroughSkip(milestoneIndex)) return;
    // Indexes stay in the order they were recorded: 4, 2, 4 leaves 4, 2.
    m_milestonesReachedViaSkip->push_back(milestoneIndex);
}

// Not const, because asking about an unset list creates an empty one, which ToJson then writes as
// [] instead of null.
bool PitPassInfoCache::WasMilestoneReachedThroughSkip(int32_t milestoneIndex) {
    if (!m_milestonesReachedViaSkip) m_milestonesReachedViaSkip = std::vector<int32_t>();
    const auto& list = *m_milestonesReachedViaSkip;
    return std::find(list.begin(), list.end(), milestoneIndex) != list.end();
}

std::string PitPassInfoCache::ToJson() const {
    nlohmann::json j;
    j["m_currentPitPassEventId"] = m_currentPitPassEventId;
    j["m_shouldShowExhibitionWelcome"] = m_shouldShowExhibitionWelcome;
    j["m_lastSeenUnlockedMilestoneIndex"] = m_lastSeenUnlockedMilestoneIndex;
    j["m_lastRecordedMilestoneIndexReached"] = m_lastRecordedMilestoneIndexReached;
    j["m_lastSeenTrophiesTotal"] = m_lastSeenTrophiesTotal;
    j["m_lastSeenTrophyBarValue"] = m_lastSeenTrophyBarValue;
    j["m_newMilestoneCompleted"] = m_newMilestoneCompleted;
    // Null keeps an unset list distinct from an empty one, and FromJson leaves the list unset when
    // it finds null.
    j["m_milestonesReachedViaSkip"] = m_milestonesReachedViaSkip ? nlohmann::json(*m_milestonesReachedViaSkip) : nullptr;
    j["m_hasSeenBonusBankUnlock"] = m_hasSeenBonusBankUnlock;
    return j.dump();
}

std::optional<PitPassInfoCache> PitPassInfoCache::FromJson(const std::string& text) {
    // Parsing empty text would throw, and having no saved cache would then be logged as an error.
    if (text.empty()) return std::nullopt;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (j.is_null()) return std::nullopt;
        // Thrown for the catch below, so an array or a number ends like unreadable text, logged
        // and without a cache.
        if (!j.is_object()) throw std::runtime_error("not an object");
        PitPassInfoCache c;
        const auto read = [&j](const char* key, auto& field) {
            const auto it = j.find(key);
            // A missing or null key keeps the field's default, so text without
            // m_lastSeenUnlockedMilestoneIndex loads with -1. A value of the wrong type throws and
            // gives up the whole cache, including fields already read.
            if (it != j.end() && !it->is_null()) it->get_to(field);
        };
        read("m_currentPitPassEventId", c.m_currentPitPassEventId);
        read("m_shouldShowExhibitionWelcome", c.m_shouldShowExhibitionWelcome);
        read("m_lastSeenUnlockedMilestoneIndex", c.m_lastSeenUnlockedMilestoneIndex);
        read("m_lastRecordedMilestoneIndexReached", c.m_lastRecordedMilestoneIndexReached);
        read("m_lastSeenTrophiesTotal", c.m_lastSeenTrophiesTotal);
        read("m_lastSeenTrophyBarValue", c.m_lastSeenTrophyBarValue);
        read("m_newMilestoneCompleted", c.m_newMilestoneCompleted);
        read("m_hasSeenBonusBankUnlock", c.m_hasSeenBonusBankUnlock);
        const auto skips = j.find("m_milestonesReachedViaSkip");
        if (skips != j.end() && !skips->is_null()) c.m_milestonesReachedViaSkip = skips->get<std::vector<int32_t>>();
        return c;
    } catch (const std::exception& e) {
        pitlune::QZLogUtil::LogError("PitPassManager",
                                     std::string("The saved pit pass info cache does not read, starting without one: ") +
                                         e.what());
        return std::nullopt;
    }
}

}  // namespace QZ::PitPass
