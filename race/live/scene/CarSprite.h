#pragma once
// A car's flat map icon, drawn instead of its model when the race camera is zoomed far out or
// shows the whole track: the icon and rank colours, the highlight of the player's and rival's
// cars, the show state with its animator (bools "Show" and "Crashed", triggers "Ping",
// "PingDouble" and "Instant"), the pings, and each frame's draw order, rank text, rotation and
// scale. Every bound icon is on one process-wide list, so the race camera controller shows or
// hides all of them at once (ShowAll). The client car's set-up binds it. Main thread only.

#include "engine/Vector.h"
#include "race/live/scene/CarIcons.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QZSimulation {

class ClientCar;
class ClientRace;

// What a car's icon and effects read of the race each frame.
struct CarPresentationRace {
    pitlune::RaceMode mode = pitlune::RaceMode::None;
    int32_t numCars = 0;
    bool safetyCarOnTrack = false;
    bool singleDriverRace = false;
    bool raining = false;
    float timeInCurrentWeather = 0.0f;
    pitlune::TrackWetness trackWetness = pitlune::TrackWetness::Dry;
    float raceSpeed = 1.0f;

    static CarPresentationRace Of(const ClientRace& race);
};

class CarSprite {
public:
    static constexpr float k_playerRivalScale = 1.0f;
    static constexpr float k_nonPlayerRivalDarken = 0.7f;

    // The icon's animator parameters as the icon last set them.
    struct Animator {
        bool Show = false;
        bool Crashed = false;
        bool PingArmed = false;  // the "Ping" trigger is set and not reset
        int32_t Pings = 0;
        int32_t DoublePings = 0;
        int32_t Instants = 0;
    };

    CarSprite() = default;
    CarSprite(const CarSprite&) = delete;
    CarSprite& operator=(const CarSprite&) = delete;
    ~CarSprite();

    // Binds the car (hidden, rotation (90, 0, 0), scale 0, colours from the team colour) and
    // lists the icon for ShowAll once.
    void SetCar(const ClientCar& car, IconColor teamColour, const CarPresentationRace& race);
    // Every listed icon: ShowSprites(show, yaw, scale, instant).
    static void ShowAll(bool show, float yaw, float scale, bool instant);
    static std::size_t Listed();
    void ShowSprites(bool show, float yaw, float scale, bool instant);
    void ShowSprites(bool show, bool instant, bool force);
    // A ping (or a double ping) fires with the next applied show change.
    void Ping(bool doublePing);
    // After all frame updates: the draw order; in the race, the rank text, rotation and scale.
    void LateUpdate(const CarPresentationRace& race);

    // A highlighted car: the player's or rival's, except the local player's second driver in a
    // single-driver race.
    static bool Highlighted(const ClientCar& car, const CarPresentationRace& race);

    // The state a renderer reads.
    bool IconEnabled = true;       // the icon image (off for the safety car off track)
    bool HighlightEnabled = false;  // the player/rival ring
    IconColor IconColour;
    IconColor RankTextColour;
    std::string RankText;
    int32_t SortingOrder = 0;
    kiln::Vector3 CanvasRotation;  // degrees, world
    float CanvasScale = 0.0f;
    Animator Anim;
    bool Shown() const { return m_show; }

private:
    const ClientCar* m_car = nullptr;
    kiln::Vector3 m_rankRotation{90.0f, 0.0f, 0.0f};
    float m_scale = 0.0f;
    bool m_show = false;
    bool m_instant = false;
    bool m_crashed = false;
    bool m_ping = false;
    bool m_doublePing = false;
    bool m_safetyCarOnTrack = false;
    bool m_highlighted = false;
    int32_t m_lastRaceRank = -1;
};

}  // namespace QZSimulation
