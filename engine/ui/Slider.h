#pragma once
// The slider: a value between a minimum and a maximum (whole numbers optionally), set by code
// or by the pointer (a press jumps to the point, a drag follows it) while interactable. The
// fill rectangle grows to the value and the handle stands at it; onValueChanged carries every
// change made through SetValue or the pointer.

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace kiln {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider() = default;
    Slider(const Slider& other);

    UIEvent<float> onValueChanged;

    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool GetWholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool value);
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);
    float GetValue() const { return m_value; }
    // Clamped to the range (and rounded for whole numbers); a change raises onValueChanged.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float GetNormalizedValue() const;
    void SetNormalizedValue(float value);
    RectTransform* GetFillRect() const { return m_fillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* GetHandleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    // Moves the value to the pointer's place along the slider's rectangle.
    void UpdateDrag(const PointerEventData& data);

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    bool Reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }
    int Axis() const { return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1; }

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
};

}  // namespace kiln
