#pragma once
// The arithmetic of the car's map icon and effects the race scene draws: whether a car shows its
// pit icon or may play effects near its pit bay, the icon's colour and rank-text colour, and the
// canvas draw order that puts crashed cars on top, then the player's, then the rival's. The car
// effects and icons call these each rendered frame.

#include <cstdint>

namespace QZSimulation {

struct IconColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

struct CarIcons {
    static constexpr int32_t k_pitSpanRange = 15;
    static constexpr int32_t k_pitIconSpanRange = 2;

    // An AI car within 2 spans of its pit bay shows its pit icon; the player's and rival's never.
    static bool WantsPitIcon(int32_t nextSpan, int32_t pitStopSpan, bool playerOrRival);
    // Effects play only more than 15 spans from the car's pit bay and while it is on the track.
    static bool EffectsAllowed(int32_t nextSpan, int32_t pitStopSpan, bool removedFromTrack);

    // The icon colour: the team colour darkened to 0.7 unless highlighted (or the safety car).
    static IconColor IconColour(IconColor team, bool highlighted);
    // The rank text: black over a light icon (luminance above 0.6), else (f, f, f).
    static IconColor RankTextColour(IconColor icon, bool highlighted);

    enum class Kind : int32_t { Other = 0, Rival = 1, Player = 2, Crashed = 3 };
    // The canvas sorting order of a car of the given rank among numCars.
    static int32_t DrawOrder(int32_t numCars, int32_t raceRank, Kind kind);
};

}  // namespace QZSimulation
