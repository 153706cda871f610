#pragma once
// The UI core's idle five-screen scene, shared by the engine's UI bench (BM_UiIdleFrame) and the
// benches measured against it (bench/race's race HUD frame), so both run the same frames: five
// open screens, each a root canvas of 400 UI objects of which 100 are images, and ten animators
// asleep (disabled); nothing changes between frames. `extraScreens` adds that many more, closed
// (inactive) and hidden (canvas disabled) in turn.

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>

namespace bench_ui {

inline constexpr int kScreens = 5;
inline constexpr int kPanelsPerScreen = 8;
inline constexpr int kItemsPerPanel = 49;  // 8 x (1 + 49) = 400 objects a screen
// The frame step of the idle scene's frames (a 60 Hz device).
inline constexpr double kFrameSeconds = 1.0 / 60.0;

// One screen: a canvas, panels in a column, items in each panel; every fourth object an image.
inline kiln::GameObject& BuildScreen(kiln::Engine& engine, int index, const std::shared_ptr<kiln::AnimatorController>& controller) {
    kiln::GameObject& root = engine.CreateGameObject("Screen " + std::to_string(index));
    root.AddComponent<kiln::Canvas>().SetSortingOrder(index);
    int made = 0;
    for (int p = 0; p < kPanelsPerScreen; ++p) {
        kiln::GameObject& panel = engine.CreateGameObject("Panel", &root);
        kiln::EnsureRectTransform(panel).SetLayout({0, 0}, {1, 0}, {0, 100.0f * static_cast<float>(p)}, {0, 100}, {0.5f, 0});
        if (made++ % 4 == 0) panel.AddComponent<kiln::Image>();
        kiln::Animator& animator = panel.AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(controller);
        animator.SetEnabled(false);  // asleep
        for (int i = 0; i < kItemsPerPanel; ++i) {
            kiln::GameObject& item = engine.CreateGameObject("Item", &panel);
            kiln::EnsureRectTransform(item).SetLayout({0, 0}, {0, 0}, {40.0f * static_cast<float>(i % 25), 10.0f},
                                                      {36, 80}, {0, 0});
            if (made++ % 4 == 0) item.AddComponent<kiln::Image>();
        }
    }
    // Two more sleeping animators on the root and the first item, to make ten a screen.
    for (kiln::GameObject* object : {&root, &root.GetChild(0).GetChild(0)}) {
        kiln::Animator& animator = object->AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(controller);
        animator.SetEnabled(false);
    }
    return root;
}

struct UiIdleScene {
    kiln::HeadlessHost host;
    explicit UiIdleScene(int extraScreens = 0) {
        kiln::Engine& engine = host.GetEngine();
        auto controller = std::make_shared<kiln::AnimatorController>("idle");
        const int layer = controller->AddLayer("Base");
        controller->AddState(layer, "Idle", 1.0f, false);
        engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        for (int s = 0; s < kScreens; ++s) BuildScreen(engine, s, controller);
        for (int s = 0; s < extraScreens; ++s) {
            kiln::GameObject& screen = BuildScreen(engine, kScreens + s, controller);
            if (s % 2 == 0) {
                screen.SetActive(false);
            } else {
                screen.GetComponent<kiln::Canvas>()->SetEnabled(false);
            }
        }
        host.RunFrames(3, 60.0);  // meshes built, draw lists made
    }
    // One idle frame: the clock a frame on, the engine's frame (updates, animators, the UI
    // system's rebuild of what changed: nothing).
    void Frame() {
        host.GetClock()->Advance(kFrameSeconds);
        host.GetEngine().RunFrame();
    }
};

}  // namespace bench_ui
