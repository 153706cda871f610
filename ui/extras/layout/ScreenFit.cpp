/*
 * Adapts canvases, rectangles and fill images to the shape of the screen. The adjuster keeps a
 * match factor chosen in Awake and, through a router subscription, applies it to the canvases of
 * each screen announced afterwards. The padding and fill components work on their own, sharing
 * only ScreenSafeArea, and turn its pixel margins into canvas units or a fraction of the height.
 */
#include "ui/extras/layout/ScreenFit.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

#include <algorithm>

namespace pitlune {

kiln::Rect ScreenSafeArea(const kiln::Engine& engine) {
    const kiln::Screen& screen = engine.GetScreen();
    kiln::Rect area = screen.GetSafeArea();
    // Only the size is capped; the area's offset is passed on as reported.
    area.width = std::min(area.width, static_cast<float>(screen.GetWidth()));
    area.height = std::min(area.height, static_cast<float>(screen.GetHeight()));
    return area;
}

// -------------------------------------------------------------------------------------------

void AspectRatioAdjuster::Awake() {
    // The factor is chosen before subscribing, so the handler never applies one that has not been
    // worked out yet.
    HandleResolutionChange();
    m_routerSubscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), EventRouter::Handler2(this, &AspectRatioAdjuster::OnScreenCreated),
        {EventValue(QuarnUIEventCode::ScreenCreated)});
}

// The handler is bound to this object, so the subscription has to end before the object goes away.
void AspectRatioAdjuster::OnDestroy() { m_routerSubscription.Dispose(); }

void AspectRatioAdjuster::HandleResolutionChange() {
    const kiln::Screen& screen = GetEngine().GetScreen();
    HandleResolutionChange(screen.GetWidth(), screen.GetHeight());
}

void AspectRatioAdjuster::HandleResolutionChange(int screenWidth, int screenHeight) {
    m_screenAspectRatioSetting = GetSettings(screenWidth, screenHeight);
    m_canvasScalingRatio = m_screenAspectRatioSetting ? m_screenAspectRatioSetting->KilnCanvasScaleMatch : 1.0f;
}

std::optional<AspectRatioAdjuster::AspectRatioSetting> AspectRatioAdjuster::GetSettings() {
    const kiln::Screen& screen = GetEngine().GetScreen();
    return GetSettings(screen.GetWidth(), screen.GetHeight());
}

std::optional<AspectRatioAdjuster::AspectRatioSetting> AspectRatioAdjuster::GetSettings(int screenWidth, int screenHeight) {
    // Not a stable sort: designers keep one setting per ratio.
    std::sort(m_settings.begin(), m_settings.end(),
              [](const AspectRatioSetting& a, const AspectRatioSetting& b) { return a.MinAspectRatio < b.MinAspectRatio; });
    // Dividing the long side by the short one makes the ratio independent of orientation: 1920 by
    // 1080 and 1080 by 1920 both give about 1.78.
    const float longSide = static_cast<float>(std::max(screenWidth, screenHeight));
    const float shortSide = static_cast<float>(std::min(screenWidth, screenHeight));
    const float ratio = longSide / shortSide;
    for (const AspectRatioSetting& setting : m_settings) {
        if (setting.MinAspectRatio <= ratio) return setting;
    }
    return std::nullopt;
}

void AspectRatioAdjuster::SetScreenCavasScalerMatch(QuarnScreenBase& screen) {
    for (const kiln::Ref<kiln::Canvas>& reference : screen.Canvases()) {
        kiln::Canvas* canvas = reference.Get();
        if (canvas == nullptr) continue;
        if (auto* scaler = canvas->GetComponent<kiln::CanvasScaler>()) scaler->SetMatchWidthOrHeight(m_canvasScalingRatio);
    }
}

void AspectRatioAdjuster::OnScreenCreated(EventValue, const EventParameter& parameter) {
    // The cast matches the exact type only, so the sender has to pass a QuarnScreenBase*; a
    // pointer typed as a derived class would be ignored here.
    QuarnScreenBase* const* screen = std::any_cast<QuarnScreenBase*>(&parameter);
    if (screen == nullptr || *screen == nullptr) return;
    SetScreenCavasScalerMatch(**screen);
}

// -------------------------------------------------------------------------------------------

void iPhoneXScreenPadding::UpdatePadding() {
    const kiln::Screen& screen = GetEngine().GetScreen();
    const float width = static_cast<float>(screen.GetWidth()), height = static_cast<float>(screen.GetHeight());
    // Reset on each call, so a scale from an earlier run does not survive when no scaler is found
    // or the height is zero.
    m_canvasReferenceScale = 1.0f;
    if (const auto* scaler = GetComponentInParent<kiln::CanvasScaler>(); scaler != nullptr && height > 0.0f) {
        m_canvasReferenceScale = scaler->GetReferenceResolution().y / height;
    }
    const float s = m_canvasReferenceScale;
    const kiln::Rect safe = ScreenSafeArea(GetEngine());
    kiln::RectTransform& rect = kiln::EnsureRectTransform(GetGameObject());
    rect.SetOffsetMin({safe.x * s, safe.y * s});
    // The far margins are what remains beyond the safe area, negated to move the upper-right
    // corner inwards. With a height of 2400, a safe area from 100 to 2300 and a scale of 0.5, the
    // offsets in y are 50 and -50.
    rect.SetOffsetMax({-(width - (safe.x + safe.width)) * s, -(height - (safe.y + safe.height)) * s});
}

void AdjustFullscreenFillToSafeAreaPosition::Start() {
    auto* image = GetComponent<QuarnImage>();
    const float height = static_cast<float>(GetEngine().GetScreen().GetHeight());
    if (image == nullptr || height <= 0.0f) return;
    // The margin is added to the current fill, so a second run would add it again. A bottom margin
    // of 120 on a height of 2400 turns a fill of 0.2 into 0.25.
    image->SetFillAmount(image->GetFillAmount() + ScreenSafeArea(GetEngine()).y / height);
}

}  // namespace pitlune
