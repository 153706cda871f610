#pragma once
// The controls the test app's scenes and screen templates are built from, in code: a
// vertical column of labelled controls, each with an image that takes the pointer, so a
// script's press lands on it through the event system.

#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

namespace QuarnPlatform {

class UiColumn {
public:
    // Controls go under parent from (x, top) downwards, rowHeight apart.
    UiColumn(kiln::GameObject& parent, float x, float top, float width = 420.0f, float rowHeight = 34.0f)
        : m_parent(parent), m_x(x), m_y(top), m_width(width), m_rowHeight(rowHeight) {}

    kiln::Button& AddButton(const std::string& name, const std::string& caption);
    kiln::Toggle& AddToggle(const std::string& name, bool on);
    kiln::Dropdown& AddDropdown(const std::string& name);
    kiln::InputField& AddInput(const std::string& name);
    kiln::Text& AddLabel(const std::string& name, const std::string& text = {});
    // An empty panel the width of the column (parent of other controls).
    kiln::GameObject& AddPanel(const std::string& name, int rows);

private:
    kiln::GameObject& Row(const std::string& name, int rows = 1);
    kiln::GameObject& m_parent;
    float m_x, m_y, m_width, m_rowHeight;
};

// The caption text of a control built by UiColumn (its child "Label"); null when there is none.
kiln::Text* CaptionOf(kiln::GameObject& control);

}  // namespace QuarnPlatform
