#pragma once
// Components that fit the UI to the device's screen.
//
// AspectRatioAdjuster picks, once, a canvas scaling setting by the screen's aspect ratio and
// gives its width-or-height match factor to the canvas scalers of every screen, popup and
// overlay created after it (QuarnUIEventCode::ScreenCreated). iPhoneXScreenPadding insets its
// rectangle by the safe-area margins; AdjustFullscreenFillToSafeAreaPosition lengthens a filled
// image by the bottom margin. Both read the safe area once, when they start.

#include "engine/Component.h"
#include "engine/Math.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Engine;
}

namespace pitlune {

class QuarnScreenBase;

// The device's safe area in pixels (origin at the lower-left corner), its width and height
// capped at the screen's: the area the screen manager reports.
kiln::Rect ScreenSafeArea(const kiln::Engine& engine);

class AspectRatioAdjuster : public kiln::Component {
public:
    // Designer data, one entry per device class.
    struct AspectRatioSetting {
        std::string Name;
        float MinAspectRatio = 1.0f;        // applies from this ratio (long side / short side) up
        float KilnCanvasScaleMatch = 1.0f;  // the canvas scalers' width-or-height match
        friend bool operator==(const AspectRatioSetting&, const AspectRatioSetting&) = default;
    };

    AspectRatioAdjuster() = default;
    // A copy subscribes for itself when it wakes.
    AspectRatioAdjuster(const AspectRatioAdjuster& other)
        : kiln::Component(other), m_settings(other.m_settings) {}

    void Awake() override;
    void OnDestroy() override;

    // Chooses the setting for the screen (or the given size) and keeps its match factor (1
    // without a setting).
    void HandleResolutionChange();
    void HandleResolutionChange(int screenWidth, int screenHeight);
    // Sorts the settings by ascending MinAspectRatio (equal entries in no kept order) and gives
    // the first whose MinAspectRatio the ratio reaches, or none.
    std::optional<AspectRatioSetting> GetSettings();
    std::optional<AspectRatioSetting> GetSettings(int screenWidth, int screenHeight);
    // Every canvas of the screen that has a canvas scaler gets the kept match factor.
    void SetScreenCavasScalerMatch(QuarnScreenBase& screen);

    const std::optional<AspectRatioSetting>& ChosenSetting() const { return m_screenAspectRatioSetting; }
    float CanvasScalingRatio() const { return m_canvasScalingRatio; }

    std::vector<AspectRatioSetting> m_settings;

private:
    void OnScreenCreated(EventValue value, const EventParameter& parameter);

    std::optional<AspectRatioSetting> m_screenAspectRatioSetting;
    RouterSubscription m_routerSubscription;
    float m_canvasScalingRatio = 1.0f;
};

// Insets its rectangle from the screen's edges by the safe-area margins, in the units of the
// canvas scaler above it (reference height / screen height; 1 without a scaler).
class iPhoneXScreenPadding : public kiln::Component {  // NOLINT(readability-identifier-naming): designer-facing name
public:
    void Start() override { UpdatePadding(); }
    void UpdatePadding();
    float CanvasReferenceScale() const { return m_canvasReferenceScale; }

private:
    float m_canvasReferenceScale = 1.0f;
};

// Adds the bottom safe-area margin, as a fraction of the screen height, to the fill amount of
// the QuarnImage on its object.
class AdjustFullscreenFillToSafeAreaPosition : public kiln::Component {
public:
    void Start() override;
};

}  // namespace pitlune
