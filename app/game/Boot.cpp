/*
 * Takes the player from the boot scene to the next one as soon as a loaded game stands. Waking
 * either finds an existing game and changes scene at once, or creates one and leaves a coroutine
 * to poll its static loaded flag, once a frame, before the same scene change.
 */
#include "app/game/Boot.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

void RecordMilestone(const std::string& name, const std::string& context) {
    QZLogUtil::Log("BootAnalytics", name + ": " + context);
}

}  // namespace

void Boot::Awake() {
    RecordMilestone("GameOpened", "Game Opened and Awake reached.");
    if (Game::Exists()) {
        ChangeScene();
        return;
    }
    RecordMilestone("GameCreated", "Game does not exist and will be created and loaded.");
    Game::Create();
    StartCoroutine(WaitForGame(*this));
}

kiln::Task Boot::WaitForGame(Boot& boot) {
    // No time-out: the boot's own failures end in the central error handling.
    while (!Game::IsLoaded) co_await kiln::WaitForNextFrame();
    boot.ChangeScene();
}

void Boot::ChangeScene() {
    // An empty scene name ends here, so the "GameLoaded" milestone is not logged either.
    if (m_nextScene.empty()) return;
    RecordMilestone("GameLoaded", "Game Loaded and we will now transition to scene " + m_nextScene + ".");
    GetEngine().GetSceneManager().LoadScene(m_nextScene);
}

void Main::Awake() {
    if (!Game::Exists()) Game::Create();
}

}  // namespace pitlune
