#pragma once
// The tooltip overlay: places a bubble (m_frame) next to the payload's target rectangle with an
// arrow (m_tipAnchor) on the target's edge, flips it to the other side when it would leave the
// screen, pushes it back inside the screen along the other axis, wraps long texts into explicit
// lines, and closes itself a short time after the finger is lifted (a press-triggered tooltip
// stays while the finger is down; a click-triggered one closes 1.5 s after it opened unless the
// screen is pressed again). The payload is the five-entry list UITooltipComponent routes.
//
// Each new content starts a fresh placement with at most one automatic flip, made either when
// the content arrives or in the end-of-frame layout check (after the engine has laid out the
// texts). The bubble is expected under the arrow: mirroring the arrow's scale mirrors the arrow
// graphic, and the bubble's own mirrored scale keeps its texts readable. The overlay renders on
// a screen-space canvas whose world units are pixels.
//
// Designer data: the m_ fields of the first block. Main thread only.

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/scroll/ScrollRectAlignment.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kiln {
class Canvas;
class RectTransform;
class Text;
}  // namespace kiln

namespace pitlune {

class UITooltipOverlay : public QuarnScreenBase {
public:
    UITooltipOverlay() = default;
    UITooltipOverlay(const UITooltipOverlay& other);

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;

    // The text with an explicit line break at every point where the label's text settings wrap
    // it at maxWidth, without the space there. Unchanged when maxWidth <= 0, the text is empty or
    // already holds a line break, or it fits on one line.
    static std::string ApplyWrapping(const std::string& text, float maxWidth, const kiln::Text* label);

    bool AutoFlipped() const { return m_autoFlipped; }
    bool FlipInput() const { return m_flipInput; }

    // Designer data.
    // Vertical: the bubble above or below the target; Horizontal: right or left of it.
    ScrollRectAlignment m_type = ScrollRectAlignment::Vertical;
    kiln::Ref<kiln::Text> m_title;
    kiln::Ref<kiln::Text> m_body;
    kiln::Ref<kiln::RectTransform> m_tipAnchor;
    kiln::Ref<kiln::RectTransform> m_frame;
    float m_duration = 0.5f;
    float m_padding = 10.0f;
    float m_maxWidth = 300.0f;
    kiln::Ref<kiln::Canvas> m_canvas;

private:
    static kiln::Task TriggerAtEndOfFrame(std::function<void()> callback);
    void SetData();
    void CheckLayout();
    void AutoFlip();
    void SetLabel(kiln::Text* label, const std::string& text) const;
    double Now() const;

    double m_startTime = 0.0;
    bool m_countdown = false;
    kiln::Coroutine m_layoutTask;
    kiln::Vector2 m_framePos;
    kiln::Vector2 m_framePivot{0.5f, 1.0f};
    bool m_autoFlipped = false;
    kiln::Rect m_rtPosInput;
    std::string m_titleInput;
    std::string m_bodyInput;
    bool m_flipInput = false;
    float m_delayInput = 0.0f;
};

}  // namespace pitlune
