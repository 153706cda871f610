/*
 * Answers each question from its arguments alone and keeps no state, so the calls can come in any
 * order.
 */
#include "race/live/scene/CarIcons.h"

#include <cstdlib>

namespace QZSimulation {

bool CarIcons::WantsPitIcon(int32_t nextSpan, int32_t pitStopSpan, bool playerOrRival) {
    return !playerOrRival && std::abs(nextSpan - pitStopSpan) <= k_pitIconSpanRange;
}

bool CarIcons::EffectsAllowed(int32_t nextSpan, int32_t pitStopSpan, bool removedFromTrack) {
    return std::abs(nextSpan - pitStopSpan) > k_pitSpanRange && !removedFromTrack;
}

IconColor CarIcons::IconColour(IconColor team, bool highlighted) {
    const float f = highlighted ? 1.0f : 0.7f;
    return {team.r * f, team.g * f, team.b * f, team.a};
}

IconColor CarIcons::RankTextColour(IconColor icon, bool highlighted) {
    // Green weighs most: pure green gives 0.587 and keeps light text, while yellow gives 0.886 and
    // gets black.
    const float luminance = 0.299f * icon.r + 0.587f * icon.g + 0.114f * icon.b;
    if (luminance > 0.6f) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float f = highlighted ? 1.0f : 0.7f;
    return {f, f, f, 1.0f};
}

int32_t CarIcons::DrawOrder(int32_t numCars, int32_t raceRank, Kind kind) {
    const int32_t d = numCars - raceRank;
    // Neighbouring ranks lie two apart, with better ranks higher. Among 20 cars the leader as
    // Other gets 38 + 1 = 39, and a rival in last place still gets 40 + 1 = 41.
    int32_t order = 2 * d;
    switch (kind) {
        case Kind::Crashed: order += 4 * numCars; break;
        case Kind::Player: order += 3 * numCars; break;
        case Kind::Rival: order += 2 * numCars; break;
        case Kind::Other: break;
    }
    return order + 1;
}

}  // namespace QZSimulation
