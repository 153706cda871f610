#pragma once
// The race scene's shader values and rain in `pitlune-client race`: `ShaderConsts` joined to the
// race of the moment by `RaceSceneShaderLink` (the race's begin, weather, finish and forfeit, the
// match's end by disconnection, the player's camera toggles), and the rain on the race camera
// (`PostEffectsCameraController` over the three rain systems' state). The race run calls Frame
// once per frame with the frame's time; the values live on the engine's shader globals (the
// booted game's engine, or one of the run's own on its own composition).
//
// Without --quiet it prints what the race scene would show, so the program's checks can read it:
//   shader values: race begun: weather LightRain, wetness 0.00, cloud cover 0.00, darkening 0.00
//   shader values: weather HeavyRain: cloud cover 1.00, darkening 0.30 after 1.0 s; rain screen 15.0, falling 400.0, speed 40.0
//   shader values: wetness 0.331
//   shader values: reset at the race's end: cloud cover 0.00, darkening 0.00, wetness 0.00; listening to the race no, to the router no
// A weather line is printed once the sky's values have held for 3 s of the new weather and the
// rain's blend is full ("after" is when the sky's values last changed).

#include "foundation/EventRouter.h"
#include "media/rendering/RaceSceneShaderLink.h"
#include "media/rendering/RainEffects.h"
#include "media/rendering/ShaderConsts.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace kiln {
class Engine;
}

namespace QZSimulation {
class ClientRace;
}

namespace pitlune::client {

class RaceSceneShading {
public:
    struct Values {
        float cloudCover = 0.0f;
        float darkening = 0.0f;  // the published "_GlobalDarken"
        float wetness = 0.0f;
    };

    // `engine` null: the run's own engine.
    RaceSceneShading(kiln::Engine* engine, EventRouter& router, std::function<QZSimulation::ClientRace*()> race,
                     std::ostream& out, bool quiet);
    ~RaceSceneShading();
    RaceSceneShading(const RaceSceneShading&) = delete;
    RaceSceneShading& operator=(const RaceSceneShading&) = delete;

    // After the frame's race work: the weather ramps and the wetness, then the rain.
    void Frame(float dt);

    Values Published() const;
    const RainParticles& ScreenDrops() const { return m_screen; }
    const RainParticles& FallingRain() const { return m_falling; }

private:
    void Watch();

    std::unique_ptr<kiln::Engine> m_ownEngine;
    kiln::Engine& m_engine;
    std::function<QZSimulation::ClientRace*()> m_race;
    std::ostream& m_out;
    bool m_quiet = false;
    ShaderConsts m_consts;
    RaceSceneShaderLink m_link;
    RainParticles m_screen, m_trail, m_falling;
    PostEffectsCameraController m_rain;

    // What has been printed.
    bool m_begun = false;
    bool m_ended = false;
    std::optional<WeatherType> m_weather;
    bool m_weatherPrinted = true;
    float m_weatherSince = 0.0f;     // race time the weather changed
    float m_skyChangedAt = 0.0f;     // race time the sky's values last changed
    Values m_last;
    float m_printedWetness = 0.0f;
};

}  // namespace pitlune::client
