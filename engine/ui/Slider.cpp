/*
 * Maps a value in a range to anchors along one axis, and pointer positions back to values. Value
 * changes from code and pointer meet in Set, which clamps, redraws and then notifies. Changes to
 * the range, direction or rectangles also redraw directly, because they can move the visuals while
 * the value stays the same.
 */
#include "engine/ui/Slider.h"

#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace kiln {

Slider::Slider(const Slider& other)
    : Selectable(other), onValueChanged(other.onValueChanged), m_minValue(other.m_minValue),
      m_maxValue(other.m_maxValue), m_wholeNumbers(other.m_wholeNumbers), m_value(other.m_value),
      m_direction(other.m_direction), m_fillRect(other.m_fillRect), m_handleRect(other.m_handleRect) {}

void Slider::RemapReferences(const ReferenceRemap& remap) {
    Selectable::RemapReferences(remap);
    remap(m_fillRect);
    remap(m_handleRect);
}

void Slider::SetMinValue(float value) {
    m_minValue = value;
    // Brings the value into the new range and raises onValueChanged only if that changes it.
    Set(m_value, true);
    // Needed even when Set returns early: with range 0 to 10 and value 5, a minimum of 4 keeps the
    // value but moves the normalised position from 0.5 to about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    m_maxValue = value;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    m_wholeNumbers = value;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    m_direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_handleRect = rect;
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    // Ordering the bounds keeps std::clamp valid when the minimum exceeds the maximum.
    float clamped = std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    if (m_wholeNumbers) clamped = std::round(clamped);
    return clamped;
}

void Slider::Set(float value, bool notify) {
    // A NaN keeps the current value, since clamping would let it through.
    const float clamped = std::isnan(value) ? m_value : ClampValue(value);
    if (clamped == m_value) return;
    m_value = clamped;
    UpdateVisuals();
    // Runs last, so listeners read the new value and see updated anchors.
    if (notify) onValueChanged.Invoke(m_value);
}

float Slider::GetNormalizedValue() const {
    // An empty range would divide by zero.
    if (m_maxValue == m_minValue) return 0.0f;
    return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(m_minValue + (m_maxValue - m_minValue) * std::clamp(value, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const float normalized = GetNormalizedValue();
    const int axis = Axis();
    // Only the anchors on the slider's axis change. At 0.25 the fill spans 0 to 0.25, or 0.75 to 1
    // when reversed.
    if (RectTransform* fill = m_fillRect.Get()) {
        Vector2 anchorMin = fill->GetAnchorMin(), anchorMax = fill->GetAnchorMax();
        (axis == 0 ? anchorMin.x : anchorMin.y) = Reversed() ? 1.0f - normalized : 0.0f;
        (axis == 0 ? anchorMax.x : anchorMax.y) = Reversed() ? 1.0f : normalized;
        fill->SetAnchorMin(anchorMin);
        fill->SetAnchorMax(anchorMax);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 anchorMin = handle->GetAnchorMin(), anchorMax = handle->GetAnchorMax();
        const float at = Reversed() ? 1.0f - normalized : normalized;
        (axis == 0 ? anchorMin.x : anchorMin.y) = at;
        (axis == 0 ? anchorMax.x : anchorMax.y) = at;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

void Slider::UpdateDrag(const PointerEventData& data) {
    if (!IsAttached()) return;
    const RectTransform& rect = *GetGameObject().GetComponent<RectTransform>();
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(rect, data.position, data.GetPressEventCamera(), local)) return;
    const Rect r = rect.GetRect();
    const int axis = Axis();
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    // With r.x = -100, width 200 and local.x = 50 this gives 150 / 200 = 0.75, or 0.25 once
    // reversed; points beyond the ends clamp to 0 or 1.
    float normalized = std::clamp(((axis == 0 ? local.x - r.x : local.y - r.y)) / size, 0.0f, 1.0f);
    if (Reversed()) normalized = 1.0f - normalized;
    SetNormalizedValue(normalized);
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnPointerDown(data);
        return;
    }
    // The base runs first, so selection and the pressed state are handled before value listeners
    // fire.
    Selectable::OnPointerDown(data);
    UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(data);
}

}  // namespace kiln
