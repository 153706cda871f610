/*
 * Builds the first-run overlay in code and wires its parts together. Two entry points share one
 * builder: one makes a root object that outlives scene loads, the other places the overlay inside
 * a screen. A message written by the dialog starts the timed reveal, which reports its end back to
 * the dialog, and a tap on the full-screen area goes to the dialog's Next. The camera must exist
 * for either kind, so both entry points ensure it before building.
 */
#include "features/ftue/FTUEOverlayTemplate.h"

#include "engine/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/core/UICameraController.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIAnimatedText.h"

namespace pitlune {
namespace ftue_overlay_template {

// Stands in for the dialog's reveal animation in the template built here: each message the dialog
// writes starts a reveal at once (its whole text shown, the dialog told a message started), which
// ends after the text widget's delay and seconds per letter on the unscaled clock, or at the
// frame after a tap that asked it to complete.
class DialogReveal final : public kiln::Component {
public:
    kiln::Ref<UIFTUEDialog> m_dialog;
    kiln::Ref<UIAnimatedText> m_text;

    void BeginReveal(UIFTUEDialog& dialog) {
        // The dialog's count of forced reveals is noted at the start, so only a request made after
        // this point cuts the reveal short.
        m_forced = dialog.ForcedReveals();
        m_elapsed = 0.0f;
        m_revealing = true;
        dialog.UpdateText();
        dialog.MessageStarted();
    }

    void Update() override {
        UIFTUEDialog* dialog = m_dialog.Get();
        UIAnimatedText* text = m_text.Get();
        if (dialog == nullptr || text == nullptr || !m_revealing) return;
        m_elapsed += GetEngine().GetTime().GetUnscaledDeltaTime();
        // With a delay of 0.5, 0.05 seconds per letter and a text of size 20, the reveal lasts 0.5
        // + 0.05 * 20 = 1.5 seconds. An empty text lasts just the delay.
        const float length = text->m_delay + text->m_secondsPerLetter * static_cast<float>(text->FullText().size());
        if (dialog->ForcedReveals() != m_forced || m_elapsed >= length) {
            // Cleared before the dialog is told, because its answer may be to write another
            // message, and BeginReveal would then set the flag again. Clearing it afterwards would
            // lose that new reveal.
            m_revealing = false;
            dialog->MessageFinished();
        }
    }

private:
    int m_forced = 0;
    float m_elapsed = 0.0f;
    bool m_revealing = false;
};

}  // namespace ftue_overlay_template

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
    // One camera serves every overlay, so a second call leaves the existing one in place.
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
    // The root stays off until all references are set, so the overlay is not active while half
    // wired.
    root.SetActive(false);
    // Only an overlay inside a screen is stretched over its parent; a root has nothing to stretch
    // over.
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
    // The cover starts switched off; the blocker holds the reference through which it can be
    // turned on.
    whole.SetActive(false);
    blocker.m_wholeScreenBlocker = &whole;
    overlay.m_inputBlocker = &blocker;

    kiln::GameObject& skip = engine.CreateGameObject("TapToSkip", &root);
    kiln::EnsureRectTransform(skip).Stretch();
    overlay.m_tapToSkip = &skip;
    kiln::GameObject& box = engine.CreateGameObject("TextBox", &root);
    overlay.m_textBox = &kiln::EnsureRectTransform(box);

    // The guide's dialog in the text box: its text, tap-to-continue indicator and reveal; a tap
    // anywhere on the tap-to-skip area is the player's tap on the dialog.
    kiln::GameObject& talk = engine.CreateGameObject("Dialog", &box);
    kiln::EnsureRectTransform(talk).Stretch();
    kiln::GameObject& words = engine.CreateGameObject("Text", &talk);
    kiln::EnsureRectTransform(words).Stretch();
    words.AddComponent<QuarnText>();
    UIAnimatedText& animatedText = words.AddComponent<UIAnimatedText>();
    kiln::GameObject& more = engine.CreateGameObject("TapToContinue", &talk);
    kiln::EnsureRectTransform(more).SetLayout({1, 0}, {1, 0}, {-30, 30}, {30, 30}, {0.5f, 0.5f});
    AddImage(more, kHint);
    more.SetActive(false);
    UIFTUEDialog& dialog = talk.AddComponent<UIFTUEDialog>();
    dialog.m_animatedText = &animatedText;
    dialog.m_tapToContinue = &more;
    auto& reveal = talk.AddComponent<ftue_overlay_template::DialogReveal>();
    reveal.m_dialog = &dialog;
    reveal.m_text = &animatedText;
    // The callback holds references instead of raw pointers and tests both on each call, so a
    // message written after either object is gone does nothing.
    dialog.messageWritten = [shown = kiln::Ref<UIFTUEDialog>(&dialog), timer = kiln::Ref<ftue_overlay_template::DialogReveal>(&reveal)] {
        if (shown.Get() != nullptr && timer.Get() != nullptr) timer.Get()->BeginReveal(*shown.Get());
    };
    overlay.m_dialog = &dialog;
    // With alpha 0 the image cannot be seen, yet it gives the button a graphic covering the whole
    // area.
    AddImage(skip, kiln::Color{0, 0, 0, 0});
    kiln::UIEvent<> tap;
    tap.AddListener([target = kiln::Ref<UIFTUEDialog>(&dialog)] {
        if (UIFTUEDialog* shown = target.Get()) shown->Next();
    });
    skip.AddComponent<QuarnButton>().SetCustomAction(tap);

    kiln::GameObject& gestures = engine.CreateGameObject("Gestures", &root);
    kiln::EnsureRectTransform(gestures).Stretch();
    overlay.m_gesturesParent = &gestures.AddComponent<AlignWithUITag>();
    // Makes a hint of 40 by 40 in the middle of the gestures object, switched off. Being its
    // children, the hints move along when the aligner moves that object.
    auto hint = [&](const char* name) {
        kiln::GameObject& object = engine.CreateGameObject(name, &gestures);
        kiln::EnsureRectTransform(object).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}, {0.5f, 0.5f});
        AddImage(object, kHint);
        object.SetActive(false);
        return &object;
    };
    overlay.m_gestureTap = hint("Tap");
    // The press object is a child of the tap hint, so the hint must be assigned first, and the two
    // appear and vanish together.
    overlay.m_gestureTapPressObjects.emplace_back(&engine.CreateGameObject("TapPress", overlay.m_gestureTap.Get()));
    overlay.m_gestureSwipe = hint("Swipe");
    overlay.m_gesturePinch = hint("Pinch");
    overlay.m_gestureTapScreen = hint("TapScreen");
    // The cut-out goes off before the root comes on, so a new overlay starts without blocking
    // input. The whole-screen cover, the tap-to-continue mark and the gesture hints were switched
    // off as they were made.
    cut.SetActive(false);
    root.SetActive(true);
    return overlay;
}

}  // namespace

// The overlay is created without a parent and then kept across scene loads, so the caller gets one
// that no screen owns.
FTUEUI& MakeFTUEOverlay(kiln::Engine& engine) {
    EnsureFirstRunCamera(engine);
    FTUEUI& overlay = BuildOverlay(engine, nullptr);
    engine.DontDestroyOnLoad(&overlay.GetGameObject());
    return overlay;
}

// Only the camera is kept across scene loads here; the overlay belongs to the sibling's parent.
FTUEUI& MakeFTUEOverlayBeside(kiln::GameObject& sibling) {
    kiln::Engine& engine = sibling.GetEngine();
    EnsureFirstRunCamera(engine);
    FTUEUI& overlay = BuildOverlay(engine, sibling.GetParent());
    // A sibling at index 3 puts the overlay at index 4, ahead of whatever followed it.
    overlay.GetGameObject().SetSiblingIndex(sibling.GetSiblingIndex() + 1);
    return overlay;
}

}  // namespace pitlune
