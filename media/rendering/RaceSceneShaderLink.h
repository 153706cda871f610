#pragma once
// Joins the race scene's shader values and its rain to the live race. On the router it hears the
// race begin (qualifying received, or the first run's start), the match end by disconnection and
// the player's camera toggles; once the race has begun it hears the race's weather changes, finish
// and forfeit. The camera director's broadcast on each camera switch sets fog and shadow distance.
// At the race's end every value is reset and every subscription dropped: a later race is joined
// by a new link. Main thread only, as the race raises its events.
//
//     RaceSceneShaderLink link(consts, router, {[&] { return game.Race(); }, [&] { return director; }});
//     link.JoinCameraDirector(directorServices);   // before the director is made from them
//     rain.Start(&camera, &cameraTransform, &mainCamera, link.RainRace());

#include "foundation/RouterSubscription.h"
#include "media/rendering/RainEffects.h"
#include "race/live/scene/CameraController.h"

#include "base/Event.h"

#include <functional>
#include <vector>

namespace QZSimulation {
class ClientRace;
}

namespace pitlune {

class ShaderConsts;

class RaceSceneShaderLink {
public:
    struct Scene {
        // The race of the moment; null between races.
        std::function<QZSimulation::ClientRace*()> currentRace;
        // The race track's camera director; null until the track is loaded.
        std::function<const QZSimulation::CameraController*()> cameraDirector;
    };

    RaceSceneShaderLink(ShaderConsts& consts, EventRouter& router, Scene scene);
    ~RaceSceneShaderLink();
    RaceSceneShaderLink(const RaceSceneShaderLink&) = delete;
    RaceSceneShaderLink& operator=(const RaceSceneShaderLink&) = delete;

    // Adds this link to the director's switch broadcast, after what the services already do.
    void JoinCameraDirector(QZSimulation::CameraController::Services& services);
    // The director switched to a camera of this type.
    void OnCameraSwitched(QZSimulation::CameraController::CameraType type);
    // The rain's view of the race of the moment.
    PostEffectsRace RainRace() const;

    bool ListensToRouter() const {
        for (const RouterSubscription& subscription : m_routerSubscriptions)
            if (subscription.IsActive()) return true;
        return false;
    }
    bool ListensToRace() const { return !m_raceHandles.empty(); }

private:
    void OnRaceBegun();
    void OnWeatherChanged();
    void OnRaceFinished();
    void OnPlayerToggledCamera();
    void DropSubscriptions();

    ShaderConsts& m_consts;
    Scene m_scene;
    std::vector<RouterSubscription> m_routerSubscriptions;
    std::vector<base::ScopedEventHandle> m_raceHandles;
};

}  // namespace pitlune
