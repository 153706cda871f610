#pragma once
// The two entry components. `Boot` sits in the boot scene: it creates the game when there is
// none and, once the game reports that it has loaded, loads the next scene. `Main` sits in the
// main scene, so that the game also starts when that scene is opened directly.

#include "engine/Component.h"
#include "engine/Task.h"

#include <string>

namespace pitlune {

class Boot : public kiln::Component {
public:
    // The scene loaded once the game has booted; empty keeps the boot scene.
    std::string m_nextScene;

    void Awake() override;

private:
    void ChangeScene();
    static kiln::Task WaitForGame(Boot& boot);
};

class Main : public kiln::Component {
public:
    void Awake() override;
};

}  // namespace pitlune
