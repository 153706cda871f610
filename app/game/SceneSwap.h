#pragma once
// The transition scene "SceneSwap" between the front end and a race: it unloads the screens
// of the scene being left, frees palette assets, cubemaps and unused assets, pre-warms the
// next scene's screens and then loads that scene. The race track loader stores the pending
// swap in s_sceneSwapData and loads "SceneSwap".

#include "engine/Component.h"
#include "engine/Task.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

struct SceneSwapData {
    SceneSwapData(std::string nextScene, QuarnScreenManagerScreenUsage usage, bool useEditorAPI)
        : NextScene(std::move(nextScene)), ScreenUsage(usage), UseEditorAPI(useEditorAPI) {}
    std::string NextScene;
    QuarnScreenManagerScreenUsage ScreenUsage;
    // Only inside the engine's editor; always false on a device and here.
    bool UseEditorAPI;
};

class SceneSwap : public kiln::Component {
public:
    static constexpr std::string_view kLogSectionName = "SceneSwap";
    static constexpr std::string_view kSceneName = "SceneSwap";

    static inline std::shared_ptr<SceneSwapData> s_sceneSwapData;

    // The pending swap's values, with the fallbacks used without one.
    static std::string NextScene() { return s_sceneSwapData ? s_sceneSwapData->NextScene : "Unknown"; }
    static QuarnScreenManagerScreenUsage ScreenUsage() {
        return s_sceneSwapData ? s_sceneSwapData->ScreenUsage : QuarnScreenManagerScreenUsage::Both;
    }
    static bool UseEditorAPI() { return s_sceneSwapData && s_sceneSwapData->UseEditorAPI; }

    // The palette's and the rendering effects' releases, installed by their owners when they
    // are built (each may be empty).
    struct Releases {
        std::function<void()> releaseSpecialOfferBackgroundSprites;
        std::function<void()> releaseTeamBrandingAssets;
        std::function<void()> freeReflectionCubemaps;
        std::function<void()> setShowroomScreenshotDirty;
    };
    static Releases& Hooks();

    void Awake() override;

private:
    static kiln::Task Initialise(SceneSwap& swap);
    void Log(const std::string& text) const;
};

}  // namespace pitlune
