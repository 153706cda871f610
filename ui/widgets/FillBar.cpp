/*
 * Recomputes both bars every frame from their public fields, so an animated or directly written
 * value shows without a further call. FillBar moves the anchors of its image's rectangle, while
 * AnimatedFillBar sets the image's fill amount. Without a fill image both do nothing.
 */
#include "ui/widgets/FillBar.h"

#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnImage.h"

#include <algorithm>

namespace pitlune {

void FillBar::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_fill);
    remap(m_rect);
}

void FillBar::ShowDelta(float min, float max, float fillStart, float fillEnd) {
    m_min = min;
    m_max = max;
    m_fillStart = fillStart;
    m_fillMax = fillEnd;
    // The direction is decided only here, so writing m_fillStart or m_fillMax directly does not
    // turn the bar round.
    m_isReversed = fillEnd < fillStart;
    UpdateRect();
}

void FillBar::UpdateRect() {
    QuarnImage* fill = m_fill.Get();
    if (fill == nullptr) return;
    // Taken from the fill image on first use and kept for later frames.
    if (m_rect.Get() == nullptr) m_rect = &fill->GetRectTransform();
    float s = 0.0f;
    float e = 0.0f;
    // An empty range would divide by zero; both ends stay 0 instead and the bar has no width.
    if (m_min != m_max) {
        s = std::clamp((m_fillStart - m_min) / (m_max - m_min), 0.0f, 1.0f);
        e = std::clamp((m_fillMax - m_min) / (m_max - m_min), 0.0f, 1.0f);
    }
    // For a range of 0 to 200 and a segment from 50 to 150, s is 0.25 and e is 0.75; m_lerp at 0.5
    // gives c as 0.5, so the bar spans 0.25 to 0.5.
    const float c = s + (e - s) * std::clamp(m_lerp, 0.0f, 1.0f);
    kiln::RectTransform& rect = *m_rect;
    // Reversed, c lies at or below s, so the two swap places to keep the minimum anchor from
    // passing the maximum. From 150 to 50 at 0.5 the bar spans 0.5 to 0.75.
    if (m_isReversed) {
        rect.SetAnchorMin({c, 0.0f});
        rect.SetAnchorMax({s, 1.0f});
    } else {
        rect.SetAnchorMin({s, 0.0f});
        rect.SetAnchorMax({c, 1.0f});
    }
}

std::shared_ptr<kiln::Sprite> FillBar::Sprite() const {
    const QuarnImage* fill = m_fill.Get();
    return fill != nullptr ? fill->GetSprite() : nullptr;
}

void FillBar::SetSprite(std::shared_ptr<kiln::Sprite> sprite) {
    if (QuarnImage* fill = m_fill.Get()) fill->SetSprite(std::move(sprite));
}

kiln::Color FillBar::Color() const {
    const QuarnImage* fill = m_fill.Get();
    return fill != nullptr ? fill->GetColor() : kiln::Color::White();
}

void FillBar::SetColor(kiln::Color color) {
    if (QuarnImage* fill = m_fill.Get()) fill->SetColor(color);
}

void AnimatedFillBar::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_fill); }

void AnimatedFillBar::SetColor(kiln::Color color) {
    if (QuarnImage* fill = m_fill.Get()) fill->SetColor(color);
}

void AnimatedFillBar::UpdateFill() {
    QuarnImage* fill = m_fill.Get();
    // A bar without a full value keeps its fill.
    if (fill == nullptr || m_max == 0) return;
    // Converted before dividing, as integer division would drop the fraction. With 30, 100 and a
    // full value of 100, half progress fills 0.65.
    const float max = static_cast<float>(m_max);
    const float start = static_cast<float>(m_startValue) / max;
    const float end = static_cast<float>(m_endValue) / max;
    fill->SetFillAmount(start + std::clamp(m_progress, 0.0f, 1.0f) * (end - start));
}

}  // namespace pitlune
