/*
 * Runs one scene change as a single coroutine, started when the component awakes, so that every
 * stage is over before the next begins. Memory is given back first and only then asked for again
 * by the new screens. The target scene and the screen usage come from the static pending swap,
 * which has to be set before this component awakes. The screen manager and the release hooks are
 * optional, and their steps are skipped when they are absent.
 */
#include "app/game/SceneSwap.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <cstdio>

namespace pitlune {

SceneSwap::Releases& SceneSwap::Hooks() {
    static Releases releases;
    return releases;
}

void SceneSwap::Log(const std::string& text) const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
    QZLogUtil::Log(kLogSectionName, std::string(seconds) + text);
}

void SceneSwap::Awake() {
    Log(": Transitioning to scene " + NextScene() + ", screen usage is " + std::string(UIEnumName(ScreenUsage())));
    StartCoroutine(Initialise(*this));
}

kiln::Task SceneSwap::Initialise(SceneSwap& swap) {
    co_await kiln::WaitForSeconds(0.1f);
    // Read once, so the unload and the later pre-warm work on the same usage even if the pending
    // swap is replaced while the coroutine waits.
    const QuarnScreenManagerScreenUsage usage = ScreenUsage();
    const std::string usageName(UIEnumName(usage));
    // Looked up again after every wait, because the game instance may be gone by the next frame
    // and a pointer kept across a co_await could dangle.
    auto screenManager = [] { return Game::Instance() ? Game::ScreenManager() : nullptr; };

    if (QuarnScreenManager* screens = screenManager()) {
        swap.Log(": Wait for already running ScreenManager pre-warm");
        screens->CancelAwaitingPrewarm();
        while (screenManager() != nullptr && !screenManager()->AllAssetsLoaded()) co_await kiln::WaitForNextFrame();
        swap.Log(": Unload screens (screen usage is " + usageName + ")");
        if (QuarnScreenManager* current = screenManager()) current->UnloadScreens(usage);
    }

    const Releases& hooks = Hooks();
    swap.Log(": Palette: Release Offer Sprites.");
    if (hooks.releaseSpecialOfferBackgroundSprites) hooks.releaseSpecialOfferBackgroundSprites();
    swap.Log(": Palette: Release Team Branding Assets.");
    if (hooks.releaseTeamBrandingAssets) hooks.releaseTeamBrandingAssets();
    swap.Log(": ReflectionCubemaps:Free.");
    if (hooks.freeReflectionCubemaps) hooks.freeReflectionCubemaps();
    swap.Log(": UnloadUnusedAssets.");
    // Comes after the hooks so that what they let go of can count as unused, and is awaited so
    // that the sweep is over before the pre-warm starts.
    std::shared_ptr<kiln::AsyncOperation> unload = swap.GetEngine().GetResources().UnloadUnusedAssets();
    co_await unload;

    if (hooks.setShowroomScreenshotDirty) hooks.setShowroomScreenshotDirty();

    if (QuarnScreenManager* screens = screenManager()) {
        swap.Log(": Pre-warm screens (screen usage is " + usageName + ")");
        screens->PrewarmScreens(usage);
        swap.Log(": Wait for running ScreenManager pre-warm");
        while (screenManager() != nullptr && !screenManager()->AllAssetsLoaded()) co_await kiln::WaitForNextFrame();
    }

    const std::string next = NextScene();
    swap.Log(": LoadScene " + next);
    std::shared_ptr<kiln::AsyncOperation> load = swap.GetEngine().GetSceneManager().LoadSceneAsync(next);
    if (load) co_await load;
}

}  // namespace pitlune
