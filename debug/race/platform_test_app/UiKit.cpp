/*
 * Builds test controls as engine objects stacked in a column. Every control first claims a row,
 * which places its object and moves the column's cursor down, so the order of calls is the order
 * on screen. The interactive ones then get a coloured image as their target graphic and a child
 * object for their text.
 */
#include "debug/race/platform_test_app/UiKit.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

namespace QuarnPlatform {

namespace {

// The text is anchored to the parent's full area and shifted by offset. It ignores raycasts so
// that the image behind it takes the pointer, and overflows sideways so that long captions are not
// wrapped.
kiln::Text& AddText(kiln::GameObject& parent, const std::string& name, const std::string& text, kiln::Vector2 offset) {
    kiln::GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::Text& label = object.AddComponent<kiln::Text>();
    label.SetText(text);
    label.SetFontSize(18);
    label.SetColor(kiln::Color::White());
    label.SetRaycastTarget(false);
    label.SetHorizontalOverflow(kiln::HorizontalWrapMode::Overflow);
    label.GetRectTransform().SetLayout({0, 0}, {1, 1}, offset, {0, 0}, {0, 0});
    return label;
}

kiln::Image& AddBackground(kiln::GameObject& object, kiln::Color color) {
    kiln::Image& image = object.AddComponent<kiln::Image>();
    image.SetColor(color);
    return image;
}

}  // namespace

kiln::GameObject& UiColumn::Row(const std::string& name, int rows) {
    kiln::GameObject& object = m_parent.GetEngine().CreateGameObject(name, &m_parent);
    kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
    // The 4 units taken off leave a gap below the control. With the default row height of 34, one
    // row is 30 high and moves the cursor by 34; three rows are 98 high and move it by 102.
    const float height = m_rowHeight * static_cast<float>(rows) - 4.0f;
    // Anchor and pivot are both the top left corner. m_y grows downwards while the layout's y
    // grows upwards, hence the minus sign.
    rect.SetLayout({0, 1}, {0, 1}, {m_x, -m_y}, {m_width, height}, {0, 1});
    m_y += m_rowHeight * static_cast<float>(rows);
    return object;
}

kiln::Button& UiColumn::AddButton(const std::string& name, const std::string& caption) {
    kiln::GameObject& object = Row(name);
    kiln::Image& image = AddBackground(object, {0.25f, 0.3f, 0.45f, 1});
    kiln::Button& button = object.AddComponent<kiln::Button>();
    button.SetTargetGraphic(&image);
    AddText(object, "Label", caption, {6, 0});
    return button;
}

kiln::Toggle& UiColumn::AddToggle(const std::string& name, bool on) {
    kiln::GameObject& object = Row(name);
    kiln::Image& image = AddBackground(object, {0.2f, 0.35f, 0.2f, 1});
    kiln::Toggle& toggle = object.AddComponent<kiln::Toggle>();
    toggle.SetTargetGraphic(&image);
    // Sets the starting state without raising a change event.
    toggle.SetIsOnWithoutNotify(on);
    AddText(object, "Label", name, {6, 0});
    return toggle;
}

kiln::Dropdown& UiColumn::AddDropdown(const std::string& name) {
    kiln::GameObject& object = Row(name);
    kiln::Image& image = AddBackground(object, {0.3f, 0.3f, 0.3f, 1});
    kiln::Dropdown& dropdown = object.AddComponent<kiln::Dropdown>();
    dropdown.SetTargetGraphic(&image);
    dropdown.SetItemHeight(22.0f);
    // Made here and not through AddText because the dropdown's caption is a RichTextLabel, not a
    // plain Text.
    kiln::GameObject& caption = object.GetEngine().CreateGameObject("Label", &object);
    kiln::RichTextLabel& label = caption.AddComponent<kiln::RichTextLabel>();
    label.SetRaycastTarget(false);
    label.GetRectTransform().Stretch();
    dropdown.SetCaptionText(&label);
    return dropdown;
}

kiln::InputField& UiColumn::AddInput(const std::string& name) {
    kiln::GameObject& object = Row(name);
    kiln::Image& image = AddBackground(object, {0.15f, 0.15f, 0.15f, 1});
    kiln::InputField& field = object.AddComponent<kiln::InputField>();
    field.SetTargetGraphic(&image);
    // This child is called "Text", so CaptionOf, which looks for "Label", doesn't take the typed
    // text for a caption.
    kiln::GameObject& textObject = object.GetEngine().CreateGameObject("Text", &object);
    kiln::RichTextLabel& label = textObject.AddComponent<kiln::RichTextLabel>();
    label.SetRaycastTarget(false);
    label.GetRectTransform().Stretch();
    field.SetTextComponent(&label);
    return field;
}

// The text sits on the row object itself, with no image or child, so a label gives the pointer
// nothing to hit.
kiln::Text& UiColumn::AddLabel(const std::string& name, const std::string& text) {
    kiln::GameObject& object = Row(name);
    kiln::EnsureRectTransform(object);
    kiln::Text& label = object.AddComponent<kiln::Text>();
    label.SetText(text);
    label.SetFontSize(18);
    label.SetColor(kiln::Color::White());
    label.SetRaycastTarget(false);
    label.SetHorizontalOverflow(kiln::HorizontalWrapMode::Overflow);
    return label;
}

// Adds no graphic. The panel uses up its rows in this column, so the next control starts below it.
kiln::GameObject& UiColumn::AddPanel(const std::string& name, int rows) { return Row(name, rows); }

// Looks at direct children only, and the first one named "Label" settles the result.
kiln::Text* CaptionOf(kiln::GameObject& control) {
    for (std::size_t i = 0; i < control.GetChildCount(); ++i) {
        kiln::GameObject& child = control.GetChild(i);
        if (child.GetName() == "Label") return child.GetComponent<kiln::Text>();
    }
    return nullptr;
}

}  // namespace QuarnPlatform
