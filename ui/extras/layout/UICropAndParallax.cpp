/*
 * Turns a graphic's size, place and the device's tilt into a crop window in texture pixels and
 * hands that window to the graphic. Setup finds the graphic and measures the canvas; LateUpdate
 * then decides whether a crop is due and calls UpdateCrop, which takes a position from
 * WindowPosition and a rectangle from CropRect. The change callbacks only raise m_rectChanged or
 * switch the component on and off. Setup has to succeed first, because the parallax position is
 * divided by the half sizes measured there.
 */
#include "ui/extras/layout/UICropAndParallax.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

// The set-up state is left at its defaults on purpose: m_isSetup stays false, so Setup runs in
// full on the copy, and m_rect does not point at the original's rectangle. A new designer field
// has to be added to this list by hand or copies lose its value.
UICropAndParallax::UICropAndParallax(const UICropAndParallax& other)
    : kiln::Component(other),
      m_mode(other.m_mode),
      m_amount(other.m_amount),
      m_horizontal(other.m_horizontal),
      m_vertical(other.m_vertical),
      m_preserveAspect(other.m_preserveAspect),
      m_xOffset(other.m_xOffset),
      m_yOffset(other.m_yOffset),
      m_parallaxBoost(other.m_parallaxBoost),
      m_useGyroscope(other.m_useGyroscope),
      m_animated(other.m_animated),
      m_xSensitivity(other.m_xSensitivity),
      m_ySensitivity(other.m_ySensitivity),
      m_damping(other.m_damping) {}

void UICropAndParallax::Awake() { Setup(); }

void UICropAndParallax::Setup() {
    if (m_isSetup) return;
    // Raised before the work and lowered again where no sprite or no graphic is found, so a failed
    // set-up can be repeated while a finished one returns at once.
    m_isSetup = true;
    m_waitingForSprite = false;
    m_rect = &kiln::EnsureRectTransform(GetGameObject());
    kiln::Image* image = GetComponent<kiln::Image>();
    m_image = image;
    if (image != nullptr) {
        // The crop is meant to fill the whole rectangle; CropRect already fits it to the element's
        // proportions, so the image must not fit it a second time.
        image->SetType(kiln::Image::Type::Simple);
        image->SetPreserveAspect(false);
        m_canvas = image->GetCanvas();
        m_sprite = image->GetSprite();
        if (!m_sprite) {
            GetEngine().GetLog().Write(kiln::LogType::Error, k_noSpriteError);
            m_isSetup = false;
            m_waitingForSprite = true;
            return;
        }
    } else if (kiln::RawImage* raw = GetComponent<kiln::RawImage>()) {
        m_rawImage = raw;
        m_canvas = raw->GetCanvas();
        m_isRaw = true;
    } else {
        GetEngine().GetLog().Write(kiln::LogType::Error, k_noGraphicError);
        m_isSetup = false;
        // Nothing clears this flag, so LateUpdate stays idle for the rest of the component's life.
        m_noGraphic = true;
        return;
    }
    if (m_mode == CroppingMode::None && image != nullptr) image->SetOverrideSprite(nullptr);
    // Makes the first LateUpdate crop even if the rectangle never moves.
    m_rectChanged = true;
    kiln::Canvas* canvas = m_canvas.Get();
    if (canvas == nullptr) {
        SetEnabled(false);
        return;
    }
    SetEnabled(canvas->IsEnabled());
    // Half the canvas's pixel rectangle: its root's rectangle at the root's scale.
    const kiln::Canvas* root = canvas->GetRootCanvas();
    const kiln::RectTransform* rootRect = root != nullptr ? root->GetComponent<kiln::RectTransform>() : nullptr;
    const float scale = root != nullptr ? root->GetScaleFactor() : 1.0f;
    const kiln::Vector2 size = rootRect != nullptr ? rootRect->GetRect().size() : kiln::Vector2{};
    // WindowPosition compares these with the transform's position. A root of 1920 x 1080 at scale
    // 0.5 gives 480 and 270.
    m_canvasHalfWidth = size.x * scale * 0.5f;
    m_canvasHalfHeight = size.y * scale * 0.5f;
}

// Only marks the change, so several changes in one frame cost one crop. Before the set-up there is
// nothing to mark, as Setup raises the flag itself.
void UICropAndParallax::OnRectTransformDimensionsChange() {
    if (m_isSetup) m_rectChanged = true;
}

void UICropAndParallax::OnCanvasHierarchyChanged() {
    if (!m_isSetup) return;
    if (kiln::Canvas* canvas = m_canvas.Get()) SetEnabled(canvas->IsEnabled());
}

// An image that outlives this component goes back to its own sprite.
void UICropAndParallax::OnDestroy() {
    if (kiln::Image* image = m_image.Get()) image->SetOverrideSprite(nullptr);
}

void UICropAndParallax::LateUpdate() {
    if (m_noGraphic) return;
    kiln::Image* image = m_image.Get();
    const bool spriteSwapped = image != nullptr && image->GetSprite() != m_sprite;
    bool run = false;
    if (m_waitingForSprite) {
        // Set up again once the image has a sprite; cropping before would divide by the zero
        // half sizes of a canvas that was never measured.
        if (image == nullptr || !image->GetSprite()) return;
        Setup();
        if (!m_isSetup) return;
        run = true;  // the replaced sprite gets its crop now
    } else {
        const bool moved = m_rectChanged || (m_rect != nullptr && m_rect->GetTransform().GetHasChanged());
        run = (m_mode != CroppingMode::None && m_isSetup && moved) || m_useGyroscope || m_animated || spriteSwapped;
    }
    if (!run) return;
    UpdateCrop();
}

void UICropAndParallax::UpdateCrop() {
    m_rectChanged = false;
    if (m_rect == nullptr) return;
    // Lowered here so that the next LateUpdate reacts only to movement after this crop.
    m_rect->GetTransform().SetHasChanged(false);
    const kiln::Rect own = m_rect->GetRect();
    if (own.width <= 0.0f || own.height <= 0.0f) return;
    const kiln::Vector2 p = WindowPosition();
    const kiln::Vector2 ownSize{own.width, own.height};
    if (m_isRaw) {
        kiln::RawImage* raw = m_rawImage.Get();
        if (raw == nullptr || !raw->GetTexture()) return;
        const float w = static_cast<float>(raw->GetTexture()->width()), h = static_cast<float>(raw->GetTexture()->height());
        if (w <= 0.0f || h <= 0.0f) return;
        const kiln::Rect r = CropRect(m_mode, m_amount, m_preserveAspect, ownSize, p, {0, 0, w, h});
        // Texture coordinates run from 0 to 1, hence the division: 64 pixels into a 512 pixel wide
        // texture becomes 0.125.
        raw->SetUvRect({r.x / w, r.y / h, r.width / w, r.height / h});
        return;
    }
    kiln::Image* image = m_image.Get();
    if (image == nullptr) return;
    // Recorded before the null test: a removed sprite then counts as a swap only once, and the
    // next sprite set is noticed as a new one.
    m_sprite = image->GetSprite();
    if (!m_sprite) return;
    const kiln::Rect r = CropRect(m_mode, m_amount, m_preserveAspect, ownSize, p, m_sprite->GetRect());
    image->SetOverrideSprite(kiln::Sprite::Create(m_sprite->GetTexture(), r, m_sprite->GetPivot(),
                                                  m_sprite->GetPixelsPerUnit(), {}, m_sprite->GetName()));
}

kiln::Vector2 UICropAndParallax::WindowPosition() {
    const kiln::Vector3 position = m_rect != nullptr ? m_rect->GetTransform().GetPosition() : kiln::Vector3{};
    // The boost shortens the distance from the canvas centre at which the window reaches its
    // limit. With a half width of 960 and no boost, a position of 1440 gives 0.5; with boost 1 the
    // reach is 0.05, so 48 pixels off centre is already the full shift.
    const float reach = 1.0f - 0.95f * m_parallaxBoost;
    float x = m_xOffset, y = m_yOffset;
    if (m_horizontal && m_mode == CroppingMode::Parallax) {
        x = m_xOffset + (position.x - m_canvasHalfWidth) / (m_canvasHalfWidth * reach);
    }
    if (m_vertical && m_mode == CroppingMode::Parallax) {
        y = m_yOffset + (position.y - m_canvasHalfHeight) / (m_canvasHalfHeight * reach);
    }
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    if (m_useGyroscope) {
        kiln::Vector3 a = GetEngine().GetInput().GetAcceleration();
        const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        a = length > 0.00001f ? kiln::Vector3{a.x / length, a.y / length, a.z / length} : kiln::Vector3{};
        // Share of the remaining gap closed by this call: 0.02 s at a damping of 0.2 closes a
        // tenth. A second call in the same frame would advance the smoothing again.
        const float t = std::clamp(GetEngine().GetTime().GetUnscaledDeltaTime() / m_damping, 0.0f, 1.0f);
        m_acceleration = {m_acceleration.x + (a.x - m_acceleration.x) * t, m_acceleration.y + (a.y - m_acceleration.y) * t,
                          m_acceleration.z + (a.z - m_acceleration.z) * t};
        const float s = m_amount >= 0.0f ? 1.0f : -1.0f;
        x = std::clamp(x + m_xSensitivity * m_acceleration.x * s, -1.0f, 1.0f);
        y = std::clamp(y + m_ySensitivity * m_acceleration.y * s, -1.0f, 1.0f);
    }
    return {x, y};
}

kiln::Rect UICropAndParallax::CropRect(CroppingMode mode, float amount, bool preserveAspect, kiln::Vector2 ownSize,
                                       kiln::Vector2 p, kiln::Rect source) {
    const float x0 = source.x, y0 = source.y, w = source.width, h = source.height;
    float a = mode == CroppingMode::Crop && amount < 0.0f ? 0.0f : std::fabs(amount);
    if (a > w) {
        a = amount < 0.0f ? -w : w;
    } else if (a > h) {
        a = amount < 0.0f ? -h : h;
    }
    float ws = 1.0f, hs = 1.0f;
    if (mode == CroppingMode::Crop || preserveAspect) {
        // Compares height over width of element and source. A flatter element keeps the width and
        // trims the height (hs), a narrower one keeps the height and trims the width (ws).
        const float R = ownSize.y / ownSize.x;
        const float T = h / w;
        if (R < T) {
            hs = R / T;
        } else if (1.0f / R < 1.0f / T) {
            ws = (1.0f / R) / (1.0f / T);
        }
    }
    const float cw = std::max(w - a, 1.0f);
    // p.x = -1 puts the window at the source's left edge, 0 in the middle of the slack a, and 1 at
    // its far end.
    float x1 = x0 + a / 2.0f + p.x * a / 2.0f;
    // Takes the same share off the height as a takes off the width, so the window keeps the
    // source's proportions before the aspect trim.
    const float d = h * a / w;
    const float ch = std::max(h - d, 1.0f);
    float y1 = y0 + d / 2.0f + p.y * d / 2.0f;
    // The aspect trim leaves extra slack on one axis, and p slides across that as well. For a 200
    // x 100 source, a = 10 and a square element, ws is 0.5 and the window is 95 x 95: it starts at
    // x = 52.5 for p.x = 0 and at 105 for p.x = 1, ending exactly at 200.
    if (hs < 1.0f) y1 += p.y * (h - d) * (1.0f - hs) / 2.0f;
    if (ws < 1.0f) x1 += p.x * (w - a) * (1.0f - ws) / 2.0f;
    return {cw * (1.0f - ws) / 2.0f + x1, ch * (1.0f - hs) / 2.0f + y1, cw * ws, ch * hs};
}

}  // namespace pitlune
