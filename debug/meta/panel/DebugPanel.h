#pragma once
// The client's one debug panel: an "Open Debug" button at the top of the screen, a grid of
// section buttons four to a row, and the open section's own controls. Sections reach it only
// through the static operations, so the panel knows no feature. It wakes with drawing off; a
// test or the client's "--debug-panel" switch turns drawing on.

#include "base/Event.h"
#include "debug/meta/panel/DebugGui.h"
#include "debug/meta/panel/DebugSkin.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class DebugPanel {
public:
    enum class DebugPanelPriorities : int32_t {
        GameButton = 0, Core = 1, SubFeatures = 2, InGame = 3, Logs = 4, CardsAndCrates = 5,
        LegacyCardsAndCrates2020 = 6, LegacyCardsAndCrates2019 = 7, SDKs = 8, COUNT = 9, ScreenHelper = 10,
    };
    enum class SortOrder : int32_t { Priority = 0, InitOrder = 1, Title = 2 };
    using RenderDebugGUI = std::function<void()>;

    struct DebugSection {
        int32_t priority = 0;
        std::string sName;
        RenderDebugGUI callback;
    };

    // What the panel needs of the game; each member may stay empty.
    struct Services {
        std::function<float()> unscaledTime;                 // constant within a frame
        std::function<void(bool active)> setUiEventSystemActive;
        std::function<void(const std::exception&)> logException;  // the engine's log
        std::function<void()> routeInitialised;              // BOOT_DebugPanelInitialized, persistent
    };

    explicit DebugPanel(Services services);
    ~DebugPanel();
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    static DebugPanel* Instance();
    static void RegisterSection(const std::string& sName, int32_t nPriority, RenderDebugGUI callback);
    static void UnregisterSection(const std::string& sName);
    static void ChangeSectionName(const std::string& previousName, const std::string& newName);
    static void Close();
    static bool IsOpen();
    static base::Event<bool>& VisibilityChanged();
    // One row of "  -  ", value, "  +  "; true when the value changed.
    static bool DebugIntControls(DebugGui& gui, const std::string& label, int32_t& value, int32_t min, int32_t max,
                                 int32_t increment);

    // The skin the panel reads its six styles from at its first pass with drawing on (their
    // places in DebugSkinSlot); none keeps the built-in look.
    void SetSkin(std::optional<DebugSkin> skin) { m_skin = std::move(skin); }
    // The styles the sections draw their titles and boxes in; null without a skin or the style.
    static const DebugStyle* TitleStyle();
    static const DebugStyle* SubsectionStyle();
    // The panel's own style at a place of the skin; null without a skin or with a shorter one.
    const DebugStyle* Style(DebugSkinSlot slot) const;

    void SetDrawingEnabled(bool enabled) { m_drawingEnabled = enabled; }
    bool DrawingEnabled() const { return m_drawingEnabled; }
    // One GUI pass over a screen of this size (the host has opened the frame).
    void OnGUI(DebugGui& gui, float screenWidth, float screenHeight);

    const std::vector<DebugSection>& Sections() const { return m_debugSections; }
    bool IsVisible() const { return m_isVisible; }
    // The layout of the last pass: grid rows and the scale applied.
    const std::vector<size_t>& GridRows() const { return m_gridRows; }
    float AppliedScale() const { return m_appliedScale; }

    bool m_shouldDebugButtonBeVisible = true;
    float m_buttonSizeX = 200, m_buttonSizeY = 50;
    float m_xPosition = 0.5f;
    bool m_scaleDebugPanel = false;
    int32_t m_screenWidth = 1024;
    bool m_onlyScaleForBiggerScreens = true;
    SortOrder m_sortOrder = SortOrder::Priority;

private:
    void Sort();
    void SetVisible(bool visible);
    void DrawBody(DebugGui& gui);

    Services m_services;
    std::optional<DebugSkin> m_skin;
    std::optional<DebugStyle> m_styles[static_cast<size_t>(DebugSkinSlot::Count)];
    std::vector<DebugSection> m_debugSections;
    int m_openedSection = -1;
    std::string m_openedName;
    bool m_isVisible = false;
    bool m_drawingEnabled = false;
    bool m_started = false;
    float m_closingTimeStamp = 0;
    float m_scrollY = 0;
    std::vector<size_t> m_gridRows;
    float m_appliedScale = 1;
};

// The ICU en-US comparison the panel sorts titles by (culture-aware, not ordinal).
bool DebugTitleLess(const std::string& a, const std::string& b);

}  // namespace pitlune
