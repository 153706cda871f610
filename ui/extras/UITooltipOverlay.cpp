/*
 * Places, wraps and times a tooltip bubble. RefreshContent stores a valid payload and calls
 * SetData, which fills the labels, puts the arrow on the target's edge, orients the bubble and
 * queues CheckLayout for the end of the frame. Either of those two may call AutoFlip, which runs
 * SetData again for the opposite side, with m_autoFlipped limiting this to once per payload.
 * Update handles the closing, using the start time that SetData resets. Placement starts from the
 * frame position and pivot saved in Awake, so Awake has to run before the first content arrives.
 */
#include "ui/extras/UITooltipOverlay.h"

#include "base/Utf16.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/extras/RectPlacement.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace pitlune {
namespace {

struct Extent {
    float minX, maxX, minY, maxY;
};

// Takes the minimum and maximum over the corners instead of trusting their order, because a
// mirrored scale of -1 swaps which corner is lowest or leftmost.
Extent WorldExtent(const kiln::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    Extent e{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (const kiln::Vector3& c : corners) {
        e.minX = std::min(e.minX, c.x);
        e.maxX = std::max(e.maxX, c.x);
        e.minY = std::min(e.minY, c.y);
        e.maxY = std::max(e.maxY, c.y);
    }
    return e;
}

// A title or body entry: a text, or none (an empty text).
bool ReadText(const EventParameter& entry, std::string& out) {
    if (!entry.has_value()) {
        out.clear();
        return true;
    }
    if (const auto* text = std::any_cast<std::string>(&entry)) {
        out = *text;
        return true;
    }
    return false;
}

}  // namespace

// Copies the designer data only. The timer, the pending layout task and the current content start
// from their defaults, and the copy saves its own frame position and pivot in Awake.
UITooltipOverlay::UITooltipOverlay(const UITooltipOverlay& other)
    : QuarnScreenBase(other), m_type(other.m_type), m_title(other.m_title), m_body(other.m_body),
      m_tipAnchor(other.m_tipAnchor), m_frame(other.m_frame), m_duration(other.m_duration),
      m_padding(other.m_padding), m_maxWidth(other.m_maxWidth), m_canvas(other.m_canvas) {}

void UITooltipOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_title);
    remap(m_body);
    remap(m_tipAnchor);
    remap(m_frame);
    remap(m_canvas);
}

void UITooltipOverlay::Awake() {
    if (const kiln::RectTransform* frame = m_frame.Get()) {
        // SetData and CheckLayout move the frame and change its pivot, so the authored values have
        // to be saved before either runs; later placements are computed from them and not from the
        // last result.
        m_framePos = frame->GetAnchoredPosition();
        m_framePivot = frame->GetPivot();
    }
    QuarnScreenBase::Awake();
}

// Unscaled time keeps the closing timer running when the game's time scale is changed or zero.
double UITooltipOverlay::Now() const { return GetEngine().GetTime().GetUnscaledTimeAsDouble(); }

void UITooltipOverlay::RefreshContent(const EventParameter& payload) {
    const auto* items = std::any_cast<EventParameterArray>(&payload);
    // A longer list is accepted and its extra entries are ignored. Texts are read into locals
    // first, so a bad entry leaves no half-updated content.
    if (items != nullptr && items->size() > 4) {
        const auto* rect = std::any_cast<kiln::Rect>(&(*items)[0]);
        const auto* flip = std::any_cast<bool>(&(*items)[3]);
        const auto* delay = std::any_cast<float>(&(*items)[4]);
        std::string title, body;
        // Entries of the wrong kind leave the content as it was, like a malformed list.
        if (rect != nullptr && flip != nullptr && delay != nullptr && ReadText((*items)[1], title) &&
            ReadText((*items)[2], body)) {
            m_rtPosInput = *rect;
            m_titleInput = std::move(title);
            m_bodyInput = std::move(body);
            m_flipInput = *flip;
            m_delayInput = *delay;
            // New content earns a new automatic flip; this has to be cleared before SetData, which
            // tests it.
            m_autoFlipped = false;
            SetData();
        }
    }
    QuarnScreenBase::RefreshContent(payload);
}

void UITooltipOverlay::SetLabel(kiln::Text* label, const std::string& text) const {
    if (label == nullptr) return;
    label->SetEnabled(!text.empty());
    label->SetText(ApplyWrapping(text, m_maxWidth, label));
}

void UITooltipOverlay::SetData() {
    const kiln::Rect r = m_rtPosInput;
    const bool n = !m_flipInput;
    const bool horizontal = m_type == ScrollRectAlignment::Horizontal;
    // The target {200, 160, 200, 80} gives, for the vertical type, (300, 160) on the bottom edge,
    // or (300, 240) on the top edge when flipped. For the horizontal type it gives (400, 200) on
    // the right, or (200, 200) on the left when flipped.
    const kiln::Vector3 arrowPoint = horizontal
                                         ? kiln::Vector3{r.xMin() + (n ? r.width : 0.0f), r.yMin() + r.height / 2.0f, 0.0f}
                                         : kiln::Vector3{r.xMin() + r.width / 2.0f, r.yMin() + (n ? 0.0f : r.height), 0.0f};
    SetLabel(m_title.Get(), m_titleInput);
    SetLabel(m_body.Get(), m_bodyInput);
    kiln::RectTransform* arrow = m_tipAnchor.Get();
    kiln::RectTransform* frame = m_frame.Get();
    if (arrow != nullptr) SetRectWorldPosition(*arrow, arrowPoint);
    if (frame != nullptr && arrow != nullptr) {
        const float m = n ? 1.0f : -1.0f;
        if (horizontal) {
            frame->GetTransform().SetLocalScale({m, 1.0f, 1.0f});
            arrow->GetTransform().SetLocalScale({m, 1.0f, 1.0f});
            frame->SetAnchoredPosition({m_framePos.x, frame->GetAnchoredPosition().y});
            frame->SetPivot({n ? m_framePivot.x : 1.0f - m_framePivot.x, m_framePivot.y});
        } else {
            frame->GetTransform().SetLocalScale({1.0f, m, 1.0f});
            arrow->GetTransform().SetLocalScale({1.0f, m, 1.0f});
            frame->SetAnchoredPosition({frame->GetAnchoredPosition().x, m_framePos.y});
            // Mirroring the pivot makes the bubble extend away from the target on its new side: a
            // saved y of 1 becomes 0 when flipped. The x pivot is left alone, as only the axis of
            // m_type is mirrored.
            frame->SetPivot({frame->GetPivot().x, n ? m_framePivot.y : 1.0f - m_framePivot.y});
        }
        // This early test saves a frame on the wrong side when the overflow already shows.
        // CheckLayout repeats it later, when sizes may have changed.
        if (!m_autoFlipped) {
            const Extent e = WorldExtent(*frame);
            const kiln::Screen& screen = GetEngine().GetScreen();
            const bool outside =
                horizontal ? e.minX < m_padding || e.maxX > static_cast<float>(screen.GetWidth()) - m_padding
                           : e.minY < m_padding || e.maxY > static_cast<float>(screen.GetHeight()) - m_padding;
            if (outside) {
                AutoFlip();
                // The nested SetData has already queued the layout check and restarted the timer,
                // so going on here would only repeat both.
                return;
            }
        }
        // Dropping the earlier task leaves at most one check pending when content arrives twice in
        // a frame. The callback holds a reference instead of a bare pointer and does nothing if
        // that no longer resolves.
        StopCoroutine(m_layoutTask);
        kiln::Ref<UITooltipOverlay> self(this);
        m_layoutTask = StartCoroutine(TriggerAtEndOfFrame([self] {
            if (UITooltipOverlay* overlay = self.Get()) overlay->CheckLayout();
        }));
    }
    m_countdown = false;
    m_startTime = Now();
}

void UITooltipOverlay::AutoFlip() {
    // Set before SetData runs, otherwise a bubble too large for either side would flip back and
    // forth without end.
    m_autoFlipped = true;
    m_flipInput = !m_flipInput;
    SetData();
}

// The callback is taken by value so that it lives in the coroutine's own frame until the wait is
// over.
kiln::Task UITooltipOverlay::TriggerAtEndOfFrame(std::function<void()> callback) {
    co_await kiln::WaitForEndOfFrame();
    callback();
}

void UITooltipOverlay::CheckLayout() {
    // Cleared first because a flip below leads to SetData, which stops the task held here, and
    // that would be the one now running.
    m_layoutTask = {};
    kiln::RectTransform* frame = m_frame.Get();
    if (frame == nullptr) return;
    const kiln::Screen& screen = GetEngine().GetScreen();
    float w = static_cast<float>(screen.GetWidth());
    float h = static_cast<float>(screen.GetHeight());
    float s = 1.0f;
    if (m_canvas.Get() == nullptr && !Canvases().empty()) m_canvas = Canvases().front().Get();
    if (const kiln::Canvas* canvas = m_canvas.Get()) {
        // Extents are in pixels while padding and anchored positions are in canvas units, so s
        // converts between them. A 960 by 540 canvas at scale 2 gives w = 1920 and h = 1080.
        s = canvas->GetTransform().GetLocalScale().x;
        const kiln::Rect canvasRect = canvas->GetGameObject().GetComponent<kiln::RectTransform>()->GetRect();
        w = s * canvasRect.width;
        h = s * canvasRect.height;
    }
    // Measuring from the saved position undoes the push of an earlier check, so pushes do not add
    // up.
    frame->SetAnchoredPosition(m_framePos);
    const Extent e = WorldExtent(*frame);
    const float pad = s * m_padding;
    bool flip = false;
    if (m_type == ScrollRectAlignment::Vertical) {
        if (e.minX < pad) {
            // With s = 2, a padding of 10, a saved x of 0 and minX = -30, the new x is 10 + 15 =
            // 25 units. That is 50 pixels to the right and puts the left edge at 20, exactly the
            // scaled padding.
            frame->SetAnchoredPosition({m_padding - e.minX / s, m_framePos.y});
        } else if (e.maxX > w - pad) {
            frame->SetAnchoredPosition({(w - e.maxX) / s - m_padding, m_framePos.y});
        }
        // The push above moved only the other axis, so the extent measured before it still holds
        // for this test.
        flip = e.minY < pad || e.maxY > h - pad;
    } else {
        if (e.minY < pad) {
            frame->SetAnchoredPosition({m_framePos.x, m_padding - e.minY / s});
        } else if (e.maxY > h - pad) {
            frame->SetAnchoredPosition({m_framePos.x, (h - e.maxY) / s - m_padding});
        }
        flip = e.minX < pad || e.maxX > w - pad;
    }
    if (flip && !m_autoFlipped) AutoFlip();
}

void UITooltipOverlay::Update() {
    // A duration of zero or less turns off automatic closing.
    if (!IsOpen() || m_duration <= 0.0f) return;
    const double now = Now();
    if (!m_countdown) {
        const kiln::Input& input = GetEngine().GetInput();
        // While a press lasts, the start time follows the clock. The first update without one
        // latches m_countdown, and later presses no longer extend the time until SetData clears
        // it.
        if (input.GetMouseButton(0) || input.GetTouchCount() > 0) {
            m_startTime = now;
        } else {
            m_countdown = true;
        }
    }
    if (now > m_startTime + m_duration + m_delayInput) Close();
}

std::string UITooltipOverlay::ApplyWrapping(const std::string& text, float maxWidth, const kiln::Text* label) {
    if (maxWidth <= 0.0f || text.empty() || text.find('\n') != std::string::npos || label == nullptr) return text;
    kiln::TextGenerationSettings settings = label->GetGenerationSettings({maxWidth, 0.0f});
    // Wrapped at maxWidth, every line kept.
    settings.horizontalOverflow = kiln::HorizontalWrapMode::Wrap;
    settings.verticalOverflow = kiln::VerticalWrapMode::Overflow;
    settings.generationExtents = {maxWidth, 1.0e6f};
    // Best fit could shrink the font instead of wrapping, which would move the line starts.
    settings.resizeTextForBestFit = false;
    kiln::TextGenerator generator;
    if (!generator.Populate(std::string_view(text), settings)) return text;
    const auto& lines = generator.GetLines();
    if (lines.size() <= 1) return text;
    // Line starts are used as indices of whole characters, so the UTF-8 bytes are decoded first;
    // cutting by byte could split a character.
    const std::u32string chars = kiln::TextGenerator::DecodeUtf8(text);
    std::string out;
    out.reserve(text.size() + lines.size());
    std::size_t start = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto b = static_cast<std::size_t>(std::clamp(lines[i].startCharIdx, 0, static_cast<int>(chars.size())));
        if (b < start) continue;
        // For "one two three" with a second line starting at 8, the space at index 7 is dropped
        // and the result is "one two", a line break, then "three". Only one space is removed per
        // break.
        const std::size_t end = b > start && chars[b - 1] == U' ' ? b - 1 : b;
        for (std::size_t k = start; k < end; ++k) base::AppendUtf8(out, chars[k]);
        out.push_back('\n');
        start = b;
    }
    for (std::size_t k = start; k < chars.size(); ++k) base::AppendUtf8(out, chars[k]);
    return out;
}

}  // namespace pitlune
