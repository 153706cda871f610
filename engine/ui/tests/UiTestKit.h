#pragma once
// Small builders for the UI tests: an overlay canvas, a coloured image at a screen rectangle.

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kiln::testkit {

inline Canvas& MakeCanvas(Engine& engine, const char* name, int sortingOrder) {
    GameObject& object = engine.CreateGameObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

// An image whose rectangle covers the screen pixels (x, y)..(x + w, y + h), anchored at the
// parent's lower-left corner.
inline Image& MakeImage(GameObject& parent, const char* name, Rect screen, Color color = Color::White()) {
    GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    Image& image = object.AddComponent<Image>();
    image.SetColor(color);
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {screen.x, screen.y}, {screen.width, screen.height}, {0, 0});
    return image;
}

}  // namespace kiln::testkit
