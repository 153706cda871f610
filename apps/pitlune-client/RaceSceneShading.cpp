/*
 * Drives the shader values and the rain each frame, then watches the published results and prints
 * a line when something notable changes. Frame updates the constants first, the rain next and the
 * watcher last, so printed values belong to the current frame. The watcher moves from not begun to
 * begun to ended, led by whether the link listens to the race, and neither flag is cleared again.
 */
#include "apps/pitlune-client/RaceSceneShading.h"

#include "engine/Engine.h"
#include "engine/Material.h"
#include "race/live/ClientRace.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace pitlune::client {
namespace {

// How long the sky's values must hold in a new weather before its line is printed: longer than
// the one-second ramps.
constexpr float k_settledSeconds = 3.0f;

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

}  // namespace

// Initialisation follows declaration order: the own engine must exist before m_engine binds to it,
// and m_consts before m_link takes it. A given engine is only referenced, not owned.
RaceSceneShading::RaceSceneShading(kiln::Engine* engine, EventRouter& router,
                                   std::function<QZSimulation::ClientRace*()> race, std::ostream& out, bool quiet)
    : m_ownEngine(engine ? nullptr : std::make_unique<kiln::Engine>()),
      m_engine(engine ? *engine : *m_ownEngine),
      m_race(std::move(race)),
      m_out(out),
      m_quiet(quiet),
      m_consts(m_engine),
      // The program's race scene has no camera director: the camera toggles leave the whole-track
      // view off.
      m_link(m_consts, router, {m_race, [] { return nullptr; }}) {
    // The rain controller keeps pointers to this object's own members, set before Start runs.
    m_rain.m_rainScreenSplatter = &m_screen;
    m_rain.m_rainScreenSplatterTrail = &m_trail;
    m_rain.m_rainFalling = &m_falling;
    m_rain.Start(nullptr, nullptr, nullptr, m_link.RainRace());
}

// Defined here because destroying the unique_ptr needs the complete Engine type, which the header
// only forward declares.
RaceSceneShading::~RaceSceneShading() = default;

// A global that has not been set reads as 0.
RaceSceneShading::Values RaceSceneShading::Published() const {
    const kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(m_engine);
    return {globals.GetFloat("_CloudCover").value_or(0.0f), globals.GetFloat("_GlobalDarken").value_or(0.0f),
            globals.GetFloat("_TrackWetness").value_or(0.0f)};
}

void RaceSceneShading::Frame(float dt) {
    m_consts.Update(dt);
    m_rain.LateUpdate();
    Watch();
}

void RaceSceneShading::Watch() {
    const Values now = Published();
    QZSimulation::ClientRace* race = m_race ? m_race() : nullptr;
    if (!m_begun && m_link.ListensToRace() && race) {
        m_begun = true;
        m_weather = race->CurrentWeather();
        m_weatherSince = race->RaceTime;
        m_skyChangedAt = race->RaceTime;
        m_weatherPrinted = false;
        // Stored with the begin line, which already shows the wetness, so the check below does not
        // print the same value again in this frame.
        m_printedWetness = now.wetness;
        if (!m_quiet)
            m_out << "shader values: race begun: weather " << EnumName(*m_weather) << ", wetness " << Fixed(now.wetness, 2)
                  << ", cloud cover " << Fixed(now.cloudCover, 2) << ", darkening " << Fixed(now.darkening, 2) << "\n";
    }
    if (m_begun && !m_ended && race && m_link.ListensToRace()) {
        if (race->CurrentWeather() != *m_weather) {
            m_weather = race->CurrentWeather();
            m_weatherSince = race->RaceTime;
            m_skyChangedAt = race->RaceTime;
            m_weatherPrinted = false;
        }
        // Any change in the sky restarts the settling time. If the weather changes at race time 40
        // and the sky last moves at 41, the line can come from 44 on, provided the rain blend is
        // full, and says "after 1.0 s".
        if (now.cloudCover != m_last.cloudCover || now.darkening != m_last.darkening) m_skyChangedAt = race->RaceTime;
        const bool rainBlended = race->TimeInCurrentWeather() >= PostEffectsCameraController::k_rainBlendDuration;
        if (!m_weatherPrinted && rainBlended && race->RaceTime - m_skyChangedAt >= k_settledSeconds) {
            m_weatherPrinted = true;
            if (!m_quiet)
                m_out << "shader values: weather " << EnumName(*m_weather) << ": cloud cover " << Fixed(now.cloudCover, 2)
                      << ", darkening " << Fixed(now.darkening, 2) << " after "
                      << Fixed(m_skyChangedAt - m_weatherSince, 1) << " s; rain screen "
                      << Fixed(m_screen.rateOverTime, 1) << ", falling " << Fixed(m_falling.rateOverTime, 1) << ", speed "
                      << Fixed(m_falling.startSpeed, 1) << "\n";
        }
        // Compared exactly with the last printed value, so even a change too small to show in
        // three decimals prints a line.
        if (now.wetness != m_printedWetness) {
            m_printedWetness = now.wetness;
            if (!m_quiet) m_out << "shader values: wetness " << Fixed(now.wetness, 3) << "\n";
        }
    }
    // The link having stopped listening marks the end, so this needs no race pointer; m_ended
    // makes it print once.
    if (m_begun && !m_ended && !m_link.ListensToRace()) {
        m_ended = true;
        if (!m_quiet)
            m_out << "shader values: reset at the race's end: cloud cover " << Fixed(now.cloudCover, 2) << ", darkening "
                  << Fixed(now.darkening, 2) << ", wetness " << Fixed(now.wetness, 2) << "; listening to the race "
                  << (m_link.ListensToRace() ? "yes" : "no") << ", to the router " << (m_link.ListensToRouter() ? "yes" : "no")
                  << "\n";
    }
    // Updated last and on every frame, even before the race begins, so the sky comparison spans
    // exactly one call.
    m_last = now;
}

}  // namespace pitlune::client
