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
    kiln::EnsureRectTransform(child).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height},
                                               {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

kiln::GameObject& Panel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& child = Box(parent, name, anchors);
    child.AddComponent<QuarnImage>().SetColor(colour);
    return child;
}

QuarnText& Label(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = Box(parent, name, anchors).AddComponent<QuarnText>();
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
    button.SetTransition(kiln::Selectable::Transition::None);
    object.GetComponent<QuarnImage>()->SetColor(colour);
    return button;
}

kiln::Button& TintedButtonPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    return Panel(parent, name, anchors, colour).AddComponent<kiln::Button>();
}

}  // namespace pitlune::template_boxes
