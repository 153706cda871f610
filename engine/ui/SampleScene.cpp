/*
 * Builds the small UI scene object by object: an event system first, then a back canvas with the
 * panel, mask, label and button, and a front canvas drawn over it. Two helpers do the repeated
 * work, one making a scaled canvas and one a coloured image under a parent. Nothing is returned;
 * the objects belong to the engine.
 */
#include "engine/ui/SampleScene.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace kiln {

namespace {
// Positions below are written in units of a 320 x 200 reference screen, which the scaler fits to
// the real one.
Canvas& SampleCanvas(Engine& engine, const char* name, int sortingOrder) {
    GameObject& object = engine.CreateGameObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    CanvasScaler& scaler = object.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({320, 200});
    scaler.SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    return canvas;
}

Image& SampleImage(GameObject& parent, const char* name, Rect at, Color color) {
    GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    Image& image = object.AddComponent<Image>();
    image.SetColor(color);
    // Anchors and pivot at zero make the rectangle's x and y the offset of its lower corner from
    // the parent's.
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {at.x, at.y}, {at.width, at.height}, {0, 0});
    return image;
}
}  // namespace

void BuildUiSampleScene(Engine& engine) {
    engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    Canvas& back = SampleCanvas(engine, "Back", 0);
    SampleImage(back.GetGameObject(), "Red", {0, 0, 200, 200}, {1, 0, 0, 1});
    Image& clip = SampleImage(back.GetGameObject(), "Clip", {220, 20, 80, 80}, {0.2f, 0.2f, 0.2f, 1});
    clip.GetGameObject().AddComponent<RectMask2D>();
    // Relative to the clip box: 220 + 40 and 20 + 40 put its corner at (260,60), so the mask
    // leaves 40 x 40 units showing.
    SampleImage(clip.GetGameObject(), "Green", {40, 40, 200, 200}, {0, 1, 0, 1});
    GameObject& label = engine.CreateGameObject("Label", &back.GetGameObject());
    Text& text = label.AddComponent<Text>();
    text.SetText("Pitlune");
    text.SetFontSize(40);
    text.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text.SetColor(Color::White());
    text.SetRaycastTarget(false);
    text.GetRectTransform().SetLayout({0, 0}, {0, 0}, {205, 150}, {115, 50}, {0, 0});
    Image& buttonImage = SampleImage(back.GetGameObject(), "Button", {20, 20, 60, 40}, {1, 1, 1, 1});
    Button& button = buttonImage.GetGameObject().AddComponent<Button>();
    button.SetTransition(Selectable::Transition::None);
    // The listener holds a reference it resolves at each click, so a click after the image is gone
    // does nothing.
    Ref<Image> target(&buttonImage);
    button.onClick.AddPersistentListener("TurnYellow", [target] {
        if (Image* image = target.Get()) image->SetColor({1, 1, 0, 1});
    });

    Canvas& front = SampleCanvas(engine, "Front", 5);
    CanvasGroup& group = front.GetGameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    // Keeps the front canvas from taking clicks meant for what lies behind it.
    group.SetBlocksRaycasts(false);
    SampleImage(front.GetGameObject(), "Blue", {100, 50, 100, 100}, {0, 0, 1, 1});
}

}  // namespace kiln
