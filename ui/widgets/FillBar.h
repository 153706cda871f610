#pragma once
// Two bar widgets whose visible length the designers animate.
//
// FillBar shows a segment of a range: between the start value and a point between start and
// end picked by m_lerp (0 nothing, 1 the whole segment), by setting its fill image's anchors
// (the fill spans them when its offsets are zero). The card statistic rows use two: one from 0
// to the equipped card's value, one from there to the compared card's (an empty range hides
// it). A reversed segment (end below start) runs from the lerped point up to the start.
//
// AnimatedFillBar fills its image from m_startValue / m_max to m_endValue / m_max as
// m_progress runs from 0 to 1 (the crate opening animates it).

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <memory>

namespace kiln {
class RectTransform;
class Sprite;
}  // namespace kiln

namespace pitlune {

class QuarnImage;

class FillBar : public kiln::Component {
public:
    void Update() override { UpdateRect(); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void ShowDelta(float min, float max, float fillStart, float fillEnd);
    // None without a fill image; writing sets it when there is one.
    std::shared_ptr<kiln::Sprite> Sprite() const;
    void SetSprite(std::shared_ptr<kiln::Sprite> sprite);
    // Opaque white without a fill image; writing sets it when there is one.
    kiln::Color Color() const;
    void SetColor(kiln::Color color);
    bool IsReversed() const { return m_isReversed; }

    // Designer data (m_lerp also animated).
    kiln::Ref<QuarnImage> m_fill;
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_fillStart = 0.0f;
    float m_fillMax = 0.0f;
    float m_lerp = 1.0f;

private:
    void UpdateRect();

    kiln::Ref<kiln::RectTransform> m_rect;
    bool m_isReversed = false;
};

class AnimatedFillBar : public kiln::Component {
public:
    void Update() override { UpdateFill(); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetColor(kiln::Color color);
    // Sets the fill amount from the values (each frame, and when a designer changes one).
    void UpdateFill();

    int m_max = 100;
    int m_startValue = 30;
    int m_endValue = 100;
    float m_progress = 0.0f;
    kiln::Ref<QuarnImage> m_fill;
};

}  // namespace pitlune
