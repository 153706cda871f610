/*
 * Draws the diagnostics page, whose buttons forward to optional services, and separately renders
 * the on-screen FPS readout. The page itself remembers the frame rate override, the chosen rate
 * and the last emulator result; the other values are fetched on each pass. DrawFpsReadout is a
 * free function that uses none of this state and takes its timing, text and fade from the counter
 * passed in.
 */
#include "debug/meta/DebugDiagnostics.h"

#include "debug/meta/panel/DebugPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pitlune {

DebugDiagnostics::DebugDiagnostics(DebugGui& gui, DebugDiagnosticsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Diagnostics";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

void DebugDiagnostics::draw() {
    m_gui.Label("Current quality: " + std::to_string(m_services.qualityLevel ? m_services.qualityLevel() : 0));
    button("Decrease quality", [this] {
        if (m_services.stepQuality) m_services.stepQuality(-1);
    });
    button("Increase quality", [this] {
        if (m_services.stepQuality) m_services.stepQuality(1);
    });
    // The caption is built before the flip, so it changes on the next pass, while the toolbar
    // below appears or vanishes in this one. Flipping sets no frame rate by itself; that takes a
    // press in the toolbar.
    if (m_gui.Button(std::string("Override FPS: ") + (m_overrideFrameRate ? "On" : "Off"))) m_overrideFrameRate = !m_overrideFrameRate;
    if (m_overrideFrameRate) {
        // A toolbar: the chosen rate is marked; another one sets the game's rate and is kept.
        for (size_t i = 0; i < k_targetFrameRates.size(); ++i) {
            if (i > 0) m_gui.SameLine();
            const bool chosen = static_cast<int32_t>(i) == m_currentFPSMode;
            const std::string caption = chosen ? std::string("[") + k_targetFrameRateLabels[i] + "]" : k_targetFrameRateLabels[i];
            // Button is evaluated first so that the chosen rate is drawn too; pressing it again is
            // ignored and does not reach setFrameRate.
            if (m_gui.Button(caption) && !chosen) {
                m_currentFPSMode = static_cast<int32_t>(i);
                if (m_services.setFrameRate) m_services.setFrameRate(k_targetFrameRates[i]);
            }
        }
    }
    button("Toggle FPS", [this] {
        if (FPSCounter* counter = m_services.fpsCounter ? m_services.fpsCounter() : nullptr) counter->IsShowing = !counter->IsShowing;
    });
    button("Toggle Track", [this] {
        if (m_services.toggleTrack) m_services.toggleTrack();
    });
    button("Toggle UI Rendering", [this] {
        if (m_services.toggleUiRendering) m_services.toggleUiRendering();
    });
    button("Destroy ScreenManager", [this] {
        if (m_services.destroyScreenManager) m_services.destroyScreenManager();
    });
    button("Toggle Simulation", [this] {
        if (m_services.toggleSimulation) m_services.toggleSimulation();
    });
    button("Spam Requests", [this] {
        if (m_services.spamRequests) m_services.spamRequests();
    });
    const core::DeviceFacts facts = m_services.deviceFacts ? m_services.deviceFacts() : core::DeviceFacts{};
    m_gui.Label("Device Model: " + facts.deviceModel);
    m_gui.Label("Device Name: " + facts.deviceName);
    m_gui.Label("Device Type: " + facts.deviceType);
    m_gui.Label("System Memory Size: " + std::to_string(facts.systemMemoryMB));
    m_gui.Label("Graphics Memory Size: " + std::to_string(facts.graphicsMemoryMB));
    m_gui.Label("Processor Type: " + facts.processorType);
    m_gui.Label("Processor Count: " + std::to_string(facts.processorCount));
    m_gui.Label("Processor Frequency: " + std::to_string(facts.processorFrequencyMHz));
    m_gui.Label("Graphics Device Name: " + facts.graphicsDeviceName);
    m_gui.Label("Graphics Device Version: " + facts.graphicsDeviceVersion);
    m_gui.Label("Graphics Device Vendor: " + facts.graphicsDeviceVendor);
    // Detection runs only on a press, and the result is kept in the member for the captions of
    // later passes. An empty answer, or no detector at all, becomes "No"; anything else is shown
    // in bold red.
    button("Is Running On Emulator (press for result): " + m_emulatorDetectionString, [this] {
        const std::string detected = m_services.detectEmulator ? m_services.detectEmulator() : std::string();
        m_emulatorDetectionString = detected.empty() ? "No" : "<color=red><b>" + detected + "</b></color>";
    });
}

void DrawFpsReadout(DebugGui& gui, QuarnFPSCounter& readout, double time, double unscaledDeltaTime, float width,
                    float height) {
    // Pass has to see the time and delta before anything is drawn, and a false result ends the
    // call, so geometry, opacity and text are read only for a visible readout.
    if (!readout.Pass(time, unscaledDeltaTime)) return;
    const FpsReadoutRect geometry = readout.Geometry(width, height);
    const DebugRect rect{static_cast<float>(geometry.x), static_cast<float>(geometry.y),
                         static_cast<float>(geometry.width), static_cast<float>(geometry.height)};
    // Turns an opacity into the lowest byte of an RGBA colour. The clamp keeps the result within 0
    // to 255, so that OR-ing it into 0xFFFFFF00 cannot disturb the colour bytes, and the value
    // used alone means black. At a fade of 0.5 with a background, the text gets 127.5 rounded to
    // 128 (0xFFFFFF80) and the box 0.375 * 255 = 95.6, rounded to 96.
    const auto alpha = [](double opacity) { return static_cast<uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)); };
    const double a = readout.Opacity();
    const std::string text = "FPS: " + readout.Text();
    const float fontSize = static_cast<float>(geometry.fontSize);
    // With a background: black box at 0.75 of the fade, white text; without: black text at 0.75.
    if (readout.m_background) gui.TextInRect(rect, text, fontSize, 0xFFFFFF00u | alpha(a), alpha(0.75 * a));
    else gui.TextInRect(rect, text, fontSize, alpha(0.75 * a));
}

}  // namespace pitlune
