#pragma once
// The showroom in the program: the 3D scene behind the main screens, made below the game object
// (under the designers' showroom name, "Showroom" when they gave none) when the first screen of
// a game starts its entrance, and gone with the game object on a restart (the next game makes
// its own). Its stages are plain scene objects, one per stage object and camera, which the
// showroom shows and hides as the screens come in. Each stage carries a stand-in, a flat panel
// of its own colour on a world-space canvas in front of the showroom camera; that camera draws
// into the game cameras' showroom texture (the car picture), so a picture of the texture shows
// which stages are up. Main thread only.
//
//     UseGameShowroom();   // once, before the game runs; a second call changes nothing

#include "engine/Component.h"
#include "engine/Math.h"
#include "features/home/showroom/Showroom.h"
#include "features/home/showroom/ShowroomScreens.h"

#include <memory>

namespace kiln {
class RenderTexture;
}

namespace pitlune {
class ShowroomScene;
}

namespace pitlune::client {

// A stage's stand-in colour, and the centre of its panel in the world (the showroom camera sits
// at the origin looking along +z).
kiln::Color ShowroomStandInColour(ShowroomObject object);
kiln::Vector3 ShowroomStandInPosition(ShowroomObject object);

// Owns the live game's showroom and its screen follower; the scene component sits on the same
// object.
class GameShowroom final : public kiln::Component {
public:
    GameShowroom() = default;
    GameShowroom(const GameShowroom&) : kiln::Component() {}
    ~GameShowroom() override;

    void Awake() override;
    void OnDestroy() override;

    Showroom* Get() { return m_showroom.get(); }
    ShowroomScene* Scene() { return m_scene; }
    // Draws the showroom camera's view into the showroom texture now; false without the game
    // cameras or their texture.
    bool DrawShowroom();
    // The showroom texture; none without the game cameras.
    const std::shared_ptr<kiln::RenderTexture>& Picture() const;

    static constexpr kiln::Color k_showroomClearColour{0.05f, 0.05f, 0.05f, 1.0f};

private:
    ShowroomScene* m_scene = nullptr;
    std::unique_ptr<Showroom> m_showroom;
    std::unique_ptr<ShowroomScreenFollower> m_follower;
};

// The live game's showroom; none before the first entrance of a game's screen.
GameShowroom* GameShowroomOfGame();

void UseGameShowroom();

}  // namespace pitlune::client
