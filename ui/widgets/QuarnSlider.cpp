/*
 * Shows the slider's value as text in a label of one of two kinds, placed just right of the
 * slider. Awake and SetText keep two flags that tell OnDrag which label to write, and SetPrecision
 * picks the number format it uses.
 */
#include "ui/widgets/QuarnSlider.h"

#include "base/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune {

void QuarnSlider::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Slider::RemapReferences(remap);
    remap(m_text);
    remap(m_textPro);
}

// When both labels are assigned, OnDrag writes the plain one. The precision set here replaces one
// chosen before Awake.
void QuarnSlider::Awake() {
    m_hasText = static_cast<bool>(m_text);
    m_hasTextPro = static_cast<bool>(m_textPro);
    SetPrecision(GetWholeNumbers() ? 0 : 2);
}

void QuarnSlider::SetPrecision(int precision) {
    switch (precision) {
        case 0: m_precision = "0"; break;
        case 1: m_precision = "#0.0"; break;
        case 2: m_precision = "#0.00"; break;
        case 3: m_precision = "#0.000"; break;
        default: m_precision = "#0.0000"; break;
    }
}

void QuarnSlider::SetText(QuarnText* text) {
    m_text = text;
    m_hasText = text != nullptr;
    // m_textPro keeps its reference; the cleared flag alone stops OnDrag from writing to it.
    m_hasTextPro = false;
    if (text == nullptr) return;
    AlignText(text->GetRectTransform());
    text->SetAlignment(kiln::TextAnchor::MiddleLeft);
}

void QuarnSlider::SetText(QuarnTextPro* text) {
    m_textPro = text;
    m_hasText = false;
    m_hasTextPro = text != nullptr;
    if (text == nullptr) return;
    AlignText(text->GetRectTransform());
    text->SetAlignment(kiln::TextAlignmentOptions::MidlineLeft);
}

void QuarnSlider::AlignText(kiln::RectTransform& textRect) {
    // The label becomes a child first because its anchors are fractions of the parent: x = 1 is
    // the slider's right edge, and the label's left edge sits 5 units beyond it.
    textRect.GetGameObject().SetParent(&GetGameObject(), false);
    textRect.SetAnchorMin({1.0f, 0.0f});
    textRect.SetAnchorMax({1.0f, 1.0f});
    textRect.SetPivot({0.0f, 0.5f});
    textRect.SetAnchoredPosition({5.0f, 0.0f});
}

void QuarnSlider::OnDrag(kiln::PointerEventData& data) {
    // The base call moves the value first, so the text shows the new one.
    kiln::Slider::OnDrag(data);
    if (!IsInteractable()) return;
    const std::string shown = base::FormatValue(GetValue(), m_precision);
    if (m_hasText) {
        if (QuarnText* text = m_text.Get()) text->SetText(shown);
    } else if (m_hasTextPro) {
        if (QuarnTextPro* text = m_textPro.Get()) text->SetText(shown);
    }
}

}  // namespace pitlune
