#include "features/ftue/FTUEOverlayTemplate.h"

#include "engine/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "ui/core/UICameraController.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"

namespace pitlune {
namespace {

constexpr kiln::Color kShade{0, 0, 0, 0.7f};
constexpr kiln::Color kHint{1, 1, 1, 1};

QuarnImage& AddImage(kiln::GameObject& object, kiln::Color colour) {
    QuarnImage& image = object.AddComponent<QuarnImage>();
    image.SetColor(colour);
    return image;
}

// The first-run layer's camera: drawn after the others, keeping what they drew.
void EnsureFirstRunCamera(kiln::Engine& engine) {
    if (UICameraControllerFTUE::Camera() != nullptr) return;
    kiln::GameObject& eye = engine.CreateGameObject("FtueCamera");
    eye.GetTransform().SetPosition({0, 0, -100});
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    camera.SetDepth(100);
    camera.SetClearFlags(kiln::CameraClearFlags::Depth);
    eye.AddComponent<UICameraControllerFTUE>();
    engine.DontDestroyOnLoad(&eye);
}

// The overlay's objects under `parent` (none: a root), switched on once built.
FTUEUI& BuildOverlay(kiln::Engine& engine, kiln::GameObject* parent) {
    kiln::GameObject& root = engine.CreateGameObject("FTUEOverlay", parent);
    root.SetActive(false);
    if (parent != nullptr) kiln::EnsureRectTransform(root).Stretch();
    auto& canvas = root.AddComponent<kiln::Canvas>();
    canvas.SetSortingOrder(kFTUEOverlaySortingOrder);
    auto& raycaster = root.AddComponent<kiln::GraphicRaycaster>();
    FTUEUI& overlay = root.AddComponent<FTUEUI>();
    overlay.m_canvas = &canvas;
    overlay.m_canvasRaycaster = &raycaster;

    kiln::GameObject& cut = engine.CreateGameObject("InputBlocker", &root);
    kiln::EnsureRectTransform(cut).Stretch();
    FTUEInputBlocker& blocker = cut.AddComponent<FTUEInputBlocker>();
    struct Shade {
        kiln::Vector2 min, max, size, pivot;
    };
    // Left and right take the corners; above and below span the cut-out's width.
    const Shade shades[] = {{{0, 0}, {0, 1}, {4000, 8000}, {1, 0.5f}},
                            {{1, 0}, {1, 1}, {4000, 8000}, {0, 0.5f}},
                            {{0, 1}, {1, 1}, {0, 4000}, {0.5f, 0}},
                            {{0, 0}, {1, 0}, {0, 4000}, {0.5f, 1}}};
    for (const Shade& shade : shades) {
        kiln::GameObject& image = engine.CreateGameObject("Shade", &cut);
        kiln::EnsureRectTransform(image).SetLayout(shade.min, shade.max, {0, 0}, shade.size, shade.pivot);
        blocker.m_images.emplace_back(&AddImage(image, kShade));
    }
    kiln::GameObject& whole = engine.CreateGameObject("WholeScreenBlocker", &root);
    kiln::EnsureRectTransform(whole).Stretch();
    whole.SetActive(false);
    blocker.m_wholeScreenBlocker = &whole;
    overlay.m_inputBlocker = &blocker;

    kiln::GameObject& skip = engine.CreateGameObject("TapToSkip", &root);
    kiln::EnsureRectTransform(skip).Stretch();
    overlay.m_tapToSkip = &skip;
    kiln::GameObject& box = engine.CreateGameObject("TextBox", &root);
    overlay.m_textBox = &kiln::EnsureRectTransform(box);

    kiln::GameObject& gestures = engine.CreateGameObject("Gestures", &root);
    kiln::EnsureRectTransform(gestures).Stretch();
    overlay.m_gesturesParent = &gestures.AddComponent<AlignWithUITag>();
    auto hint = [&](const char* name) {
        kiln::GameObject& object = engine.CreateGameObject(name, &gestures);
        kiln::EnsureRectTransform(object).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}, {0.5f, 0.5f});
        AddImage(object, kHint);
        object.SetActive(false);
        return &object;
    };
    overlay.m_gestureTap = hint("Tap");
    overlay.m_gestureTapPressObjects.emplace_back(&engine.CreateGameObject("TapPress", overlay.m_gestureTap.Get()));
    overlay.m_gestureSwipe = hint("Swipe");
    overlay.m_gesturePinch = hint("Pinch");
    overlay.m_gestureTapScreen = hint("TapScreen");
    cut.SetActive(false);
    root.SetActive(true);
    return overlay;
}

}  // namespace

FTUEUI& MakeFTUEOverlay(kiln::Engine& engine) {
    EnsureFirstRunCamera(engine);
    FTUEUI& overlay = BuildOverlay(engine, nullptr);
    engine.DontDestroyOnLoad(&overlay.GetGameObject());
    return overlay;
}

FTUEUI& MakeFTUEOverlayBeside(kiln::GameObject& sibling) {
    kiln::Engine& engine = sibling.GetEngine();
    EnsureFirstRunCamera(engine);
    FTUEUI& overlay = BuildOverlay(engine, sibling.GetParent());
    overlay.GetGameObject().SetSiblingIndex(sibling.GetSiblingIndex() + 1);
    return overlay;
}

}  // namespace pitlune
