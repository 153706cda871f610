#pragma once
// The small screens beside the race screen:
//   UICountdownScreen            the start lights as the countdown overlay (the practice race
//                                opens it; the race's start closes it): pairs lit as the race
//                                counts down, with the beeps and haptics of each number;
//   MultiplayerModeSyncedScreen  a base that moves the UI on when the race's mode leaves the
//                                modes its screen is valid in;
//   UIFootageCaptureScreen       a bare screen whose background tap goes back to the race screen;
//   UIPoorConnectivity           a poor-connection text and image, shown while the connection
//                                is not good.

#include "foundation/EventRouter.h"
#include "race/ui/RaceFlowScreens.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pitlune {

class UICountdownScreen {
public:
    static constexpr int32_t kLights = 5;
    struct Light {
        bool shown = false;
        kiln::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    };
    explicit UICountdownScreen(RaceFlowServices& services) : m_services(services) {}
    OverlayNames Name() const { return OverlayNames::CountdownOverlay; }
    // Closes every popup, puts every light out (white), and follows the race's countdown and start.
    void TransitionIn();
    void TransitionOut();
    // A number equal to the last is ignored; else its sounds, then max(0, 5 - n) pairs lit from
    // the first (lights only come on here; they go out at the next transition in).
    void OnRaceCountDown(int32_t n);
    void OnRaceStarted();
    // Light 2k and 2k + 1 form pair k.
    const std::array<Light, 2 * kLights>& Lights() const { return m_lights; }
    int32_t LitPairs() const;

private:
    RaceFlowServices& m_services;
    std::array<Light, 2 * kLights> m_lights{};
    int32_t m_lastCountdownReceived = -1;
    std::vector<base::ScopedEventHandle> m_handles;
};

// A screen kept in step with the race's mode: each frame, with a race and while it is the current
// screen, a mode outside `ValidModes` is logged and handed to `MatchScreenToCurrentServerMode`.
class MultiplayerModeSyncedScreen : public RaceFlowScreen {
public:
    using RaceFlowScreen::RaceFlowScreen;
    void TransitionIn() override { m_current = true; }
    void TransitionOut() override { m_current = false; }
    void Update() override { SyncWithRaceMode(); }

protected:
    virtual std::vector<RaceMode> ValidModes() const = 0;
    virtual void MatchScreenToCurrentServerMode(RaceMode mode) = 0;
    // The frame's check; a subclass that overrides Update calls it.
    void SyncWithRaceMode();

private:
    bool m_current = false;
};

class UIFootageCaptureScreen final : public RaceFlowScreen {
public:
    using RaceFlowScreen::RaceFlowScreen;
    ScreenNames Name() const override { return ScreenNames::FootageCaptureScreen; }
    // The full-screen background: back to the race screen.
    void OnTapBackground() { GoTo(ScreenNames::RaceScreen); }
};

class UIPoorConnectivity {
public:
    // The first activation hides both objects.
    void OnEnable();
    void set(bool isGoodConnection);
    bool TextShown() const { return m_textShown; }
    bool ImageShown() const { return m_imageShown; }

private:
    bool m_isGoodConnection = true;
    bool m_enabledOnce = false;
    bool m_textShown = true;
    bool m_imageShown = true;
};

}  // namespace pitlune
