/*
 * Builds small UI objects from code, each helper adding to a simpler one: Box makes and places the
 * child, Panel gives it an image, the label helpers a text, the button helpers a button on a
 * panel. Each call creates a new child under the given parent and returns a reference to the
 * object or component, which the caller does not own. TintFromColour and Caption work on a button
 * that already exists.
 */
#include "ui/widgets/TemplateBoxes.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune::template_boxes {

kiln::GameObject& Box(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    // Turns left, bottom, width and height into two corners: {0.05, 0.1, 0.9, 0.8} becomes (0.05,
    // 0.1) and (0.95, 0.9).
    kiln::EnsureRectTransform(child).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height},
                                               {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

kiln::GameObject& Panel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& child = Box(parent, name, anchors);
    child.AddComponent<QuarnImage>().SetColor(colour);
    return child;
}

kiln::GameObject& TapBlocker(kiln::GameObject& parent) {
    // Past the screen's edges too: a list's rows laid out below the screen's bottom stay under it.
    kiln::GameObject& blocker = Panel(parent, "TapBlocker", {-1.0f, -1.0f, 3.0f, 3.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.0f});
    // A new child would otherwise sit after controls made earlier and take their taps as well.
    blocker.SetAsFirstSibling();
    return blocker;
}

QuarnText& Label(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = Box(parent, name, anchors).AddComponent<QuarnText>();
    // Without this the text would take the taps meant for the button or panel under it.
    text.SetRaycastTarget(false);
    return text;
}

QuarnText& WhiteLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = Box(parent, name, anchors).AddComponent<QuarnText>();
    text.SetColor(kiln::Color::White());
    text.SetRaycastTarget(false);
    return text;
}

QuarnText& LiteralWhiteLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = WhiteLabel(parent, name, anchors);
    text.SetNoLocalisationNeeded(true);
    return text;
}

kiln::Button& ButtonPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& object = Panel(parent, name, anchors, colour);
    kiln::Button& button = object.AddComponent<kiln::Button>();
    // Turned off before the colour is set again, so no later state change tints over it.
    button.SetTransition(kiln::Selectable::Transition::None);
    object.GetComponent<QuarnImage>()->SetColor(colour);
    return button;
}

void TintFromColour(kiln::Button& button, kiln::Color colour) {
    // The engine's tint sets the panel's colour outright, so each state's colour is the default
    // tint's shade of the panel's own colour: idle, the panel keeps its colour.
    const kiln::ColorBlock shades;
    // Multiplies channel by channel, alpha included: a panel channel of 0.6 under a tint of 0.5
    // gives 0.3, and a tint of 1 leaves it unchanged.
    const auto shade = [&colour](kiln::Color tint) { return kiln::Color{colour.r * tint.r, colour.g * tint.g, colour.b * tint.b, colour.a * tint.a}; };
    // Starts as a copy, so whatever else the block holds besides the five colours keeps its
    // default.
    kiln::ColorBlock colours = shades;
    colours.normalColor = shade(shades.normalColor);
    colours.highlightedColor = shade(shades.highlightedColor);
    colours.pressedColor = shade(shades.pressedColor);
    colours.selectedColor = shade(shades.selectedColor);
    colours.disabledColor = shade(shades.disabledColor);
    button.SetColors(colours);
}

kiln::Button& TintedButtonPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::Button& button = Panel(parent, name, anchors, colour).AddComponent<kiln::Button>();
    TintFromColour(button, colour);
    return button;
}

QuarnText& Caption(kiln::Button& button, const std::string& key) {
    // Leaves a margin of 5% of the button's width at the sides and 10% of its height above and
    // below. WhiteLabel is used, not the literal one, because the text is looked up by key.
    QuarnText& text = WhiteLabel(button.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f});
    text.SetAlignment(kiln::TextAnchor::MiddleCenter);
    text.SetCustomKey(key);
    return text;
}

}  // namespace pitlune::template_boxes
