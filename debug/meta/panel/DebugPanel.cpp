/*
 * Keeps a list of named sections and draws either a grid of their buttons or the one open section.
 * Registering, renaming and closing reach the panel through g_instance and do nothing without one.
 * OnGUI sets the scale, draws the body and then the top buttons, whose open and close presses go
 * through SetVisible, as Close does. The open section is found by name in each pass, so the list
 * may change while it is open.
 */
#include "debug/meta/panel/DebugPanel.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace pitlune {

namespace {

// The panel constructed last, not owned here.
DebugPanel* g_instance = nullptr;

// The tolerance grows with the larger value: about 0.0001 at 100. The tiny floor is needed because
// the comparison is strict, so two zeros would otherwise count as different.
bool Approximately(float a, float b) {
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), tiny);
}

// HSV (hue wrapping past 1) to packed RGBA.
uint32_t HsvColor(float h, float s, float v) {
    // Keeps the fraction only, so priority 9 (hue 1) gets the colour of priority 0, and 10 that of
    // 1. With the callers' saturation 0.2 and value 1, hue 0 gives 1, 0.8, 0.8, packed as
    // 0xFFCCCCFF.
    h = h - std::floor(h);
    const float i = std::floor(h * 6.0f);
    const float f = h * 6.0f - i;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    float r = v, g = t, b = p;
    switch (static_cast<int>(i) % 6) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
    }
    auto byte = [](float x) { return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | 0xFFu;
}

// Built on first use and shared by all panels, so a listener can subscribe before a panel exists
// and stays subscribed after one is destroyed.
base::Event<bool>& VisibilityEvent() {
    static base::Event<bool> event;
    return event;
}

}  // namespace

bool DebugTitleLess(const std::string& a, const std::string& b) {
    static const std::unique_ptr<icu::Collator> collator = [] {
        // ICU calls do nothing when handed a failed status, so it must start as a success. If the
        // collator can't be made, titles compare by their bytes from then on.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("en", "US"), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    if (!collator) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    const auto result = collator->compareUTF8(a, b, status);
    return U_FAILURE(status) ? a < b : result == UCOL_LESS;
}

DebugPanel::DebugPanel(Services services) : m_services(std::move(services)) { g_instance = this; }

DebugPanel::~DebugPanel() {
    // A newer panel may have taken the place already; destroying the older one must not clear it.
    if (g_instance == this) g_instance = nullptr;
}

DebugPanel* DebugPanel::Instance() { return g_instance; }
base::Event<bool>& DebugPanel::VisibilityChanged() { return VisibilityEvent(); }

void DebugPanel::RegisterSection(const std::string& sName, int32_t nPriority, RenderDebugGUI callback) {
    if (!g_instance) return;  // no panel: the section is dropped
    g_instance->m_debugSections.push_back({nPriority, sName, std::move(callback)});
    g_instance->Sort();
}

void DebugPanel::UnregisterSection(const std::string& sName) {
    if (!g_instance) return;
    auto& sections = g_instance->m_debugSections;
    // Takes the first section of that name; others with the same name stay.
    auto found = std::find_if(sections.begin(), sections.end(), [&](const DebugSection& s) { return s.sName == sName; });
    if (found == sections.end()) return;
    // The open section stays on screen by name until its title button is pressed.
    sections.erase(found);
}

void DebugPanel::ChangeSectionName(const std::string& previousName, const std::string& newName) {
    if (!g_instance) return;
    // The open section stays open under its new name (a section may rename itself while drawn).
    if (g_instance->m_openedName == previousName) g_instance->m_openedName = newName;
    // The list is not sorted again here, so a renamed section keeps its grid place until the next
    // registration sorts it.
    for (auto& section : g_instance->m_debugSections) {
        if (section.sName != previousName) continue;
        section.sName = newName;
        return;
    }
}

void DebugPanel::Sort() {
    // New sections are appended, so leaving the list alone keeps the order of registration.
    if (m_sortOrder == SortOrder::InitOrder) return;
    std::vector<DebugSection> sorted = m_debugSections;
    if (m_sortOrder == SortOrder::Priority) {
        // Lower priorities come first, titles decide between equal ones, and a stable sort keeps
        // sections equal in both in their present order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const DebugSection& a, const DebugSection& b) {
            if (a.priority != b.priority) return a.priority < b.priority;
            return DebugTitleLess(a.sName, b.sName);
        });
    } else {
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const DebugSection& a, const DebugSection& b) { return DebugTitleLess(a.sName, b.sName); });
    }
    m_debugSections = std::move(sorted);
}

// The flag and the time stamp are set before the event is invoked, so a listener that asks IsOpen
// gets the new state. The game's UI event system is switched off while the panel is visible.
void DebugPanel::SetVisible(bool visible) {
    m_isVisible = visible;
    m_closingTimeStamp = m_services.unscaledTime ? m_services.unscaledTime() : 0.0f;
    if (m_services.setUiEventSystemActive) m_services.setUiEventSystemActive(!visible);
    VisibilityEvent().Invoke(visible);
}

const DebugStyle* DebugPanel::Style(DebugSkinSlot slot) const {
    const auto& style = m_styles[static_cast<size_t>(slot)];
    return style ? &*style : nullptr;
}

const DebugStyle* DebugPanel::TitleStyle() { return g_instance ? g_instance->Style(DebugSkinSlot::Title) : nullptr; }
const DebugStyle* DebugPanel::SubsectionStyle() { return g_instance ? g_instance->Style(DebugSkinSlot::Subsection) : nullptr; }

void DebugPanel::Close() {
    if (!g_instance || !g_instance->m_isVisible) return;
    g_instance->SetVisible(false);
}

bool DebugPanel::IsOpen() {
    if (!g_instance) return false;
    const float now = g_instance->m_services.unscaledTime ? g_instance->m_services.unscaledTime() : 0.0f;
    // Time stands still within a frame, so this stays true for the rest of the frame in which the
    // panel closed. Code that runs later in that frame still sees it as open.
    return g_instance->m_isVisible || Approximately(now, g_instance->m_closingTimeStamp);
}

bool DebugPanel::DebugIntControls(DebugGui& gui, const std::string& label, int32_t& value, int32_t min, int32_t max,
                                  int32_t increment) {
    const int32_t entry = value;
    gui.Label(label);
    gui.SameLine();
    if (gui.Button("  -  ")) value -= increment;
    gui.SameLine();
    gui.Label(std::to_string(value));
    gui.SameLine();
    if (gui.Button("  +  ")) value += increment;
    // Needs min <= max, as std::clamp does. A value of 9 with increment 5 and max 10 becomes 10
    // and returns true; pressing again at 10 returns false. A value that arrives out of range is
    // pulled in and reported as changed without any press.
    value = std::clamp(value, min, max);
    return value != entry;
}

void DebugPanel::OnGUI(DebugGui& gui, float screenWidth, float screenHeight) {
    if (!m_drawingEnabled) return;
    // Runs once, in the first pass with drawing on. The styles are copied here, so a skin set
    // later does not change them.
    if (!m_started) {
        m_started = true;
        // The skin's custom styles by place: a shorter skin leaves the rest missing.
        for (size_t slot = 0; slot < static_cast<size_t>(DebugSkinSlot::Count); ++slot) {
            m_styles[slot].reset();
            if (m_skin && slot < m_skin->customStyles.size()) m_styles[slot] = m_skin->customStyles[slot];
        }
        if (m_services.routeInitialised) m_services.routeInitialised();
    }
    // With a logical width of 1024, a screen 2048 wide gives a scale of 2. The layout stays 1024
    // wide, the middle button starts at 0.5 * 1024 - 100 = 412, and place turns that into pixel
    // 824.
    const float a = screenWidth / static_cast<float>(m_screenWidth);
    const bool scale = m_scaleDebugPanel && (!m_onlyScaleForBiggerScreens || a > 1.0f);
    m_appliedScale = scale ? a : 1.0f;
    const float layoutWidth = scale ? static_cast<float>(m_screenWidth) : screenWidth;
    gui.SetScale(m_appliedScale);
    auto place = [&](float x, float y) {
        return DebugRect{x * m_appliedScale, y * m_appliedScale, m_buttonSizeX * m_appliedScale, m_buttonSizeY * m_appliedScale};
    };
    (void)screenHeight;
    if (m_isVisible) {
        // Filled before the body is drawn, so it lies behind it.
        if (const DebugStyle* background = Style(DebugSkinSlot::Background); background != nullptr && background->background != 0)
            gui.FillRect({0, 0, screenWidth, std::max(screenHeight, 1.0f)}, background->background);
        DrawBody(gui);
    }
    const DebugRect button = place(m_xPosition * layoutWidth - m_buttonSizeX * 0.5f, 0);
    // Visibility is read again because a section drawn in the body may have called Close; the open
    // button then appears in this same pass.
    if (m_isVisible) {
        if (gui.Button("Close Debug", button, 0, true, Style(DebugSkinSlot::CloseButton))) SetVisible(false);
        // A smaller logical width makes everything larger, from the next pass on and only where
        // scaling applies. 1024 goes to 768, and Slimmer takes 768 back to 1024. The 64-bit
        // product keeps the multiplication from overflowing.
        if (gui.Button("Chunkier", place(0, 0))) m_screenWidth = static_cast<int32_t>(int64_t(m_screenWidth) * 3 / 4);
        if (gui.Button("Slimmer", place(layoutWidth - m_buttonSizeX, 0)))
            m_screenWidth = static_cast<int32_t>(int64_t(m_screenWidth) * 4 / 3);
    } else {
        // Hidden, the button draws nothing but still answers a tap in its rectangle. A skin
        // without the top open button's style draws no button at all.
        const DebugStyle* open = Style(DebugSkinSlot::TopOpenButton);
        const bool missing = m_shouldDebugButtonBeVisible && m_skin.has_value() && open == nullptr;
        const bool pressed = missing                        ? false
                             : m_shouldDebugButtonBeVisible ? gui.Button("Open Debug", button, 0, true, open)
                                                            : gui.InvisibleButton(button);
        if (pressed) SetVisible(true);
    }
    // The drawers that follow the panel in this pass expect an unscaled GUI.
    gui.SetScale(1.0f);
}

void DebugPanel::DrawBody(DebugGui& gui) {
    // Leaves room for the top buttons, which are drawn at fixed places after the body.
    gui.Space(m_buttonSizeY * 1.25f);
    m_gridRows.clear();
    try {
        // Only the sign of m_openedSection matters here; the name finds the section, since indexes
        // shift when the list is sorted or shortened.
        if (m_openedSection >= 0) {
            auto found = std::find_if(m_debugSections.begin(), m_debugSections.end(),
                                      [&](const DebugSection& s) { return s.sName == m_openedName; });
            const DebugSection section = found != m_debugSections.end() ? *found : DebugSection{0, m_openedName, {}};
            gui.BeginScroll(m_scrollY);
            if (gui.Button(section.sName, std::nullopt, HsvColor(float(section.priority) / 9.0f, 0.2f, 1.0f), true,
                           Style(DebugSkinSlot::OpenButton))) {
                m_openedSection = -1;
            } else if (section.callback) {
                // Caught here rather than by the outer handler so that the error shows inside the
                // section and EndScroll still runs.
                try {
                    section.callback();
                } catch (const std::exception& e) {
                    gui.Label("Error in the code! See console!");
                    gui.Label(e.what());
                    if (m_services.logException) m_services.logException(e);
                }
            }
            gui.EndScroll();
            return;
        }
        for (size_t i = 0; i < m_debugSections.size(); ++i) {
            // Starts a row at every fourth button: six sections give the rows 4 and 2.
            if (i % 4 == 0) m_gridRows.push_back(0);
            else gui.SameLine();
            ++m_gridRows.back();
            const DebugSection& section = m_debugSections[i];
            if (gui.Button(section.sName, std::nullopt, HsvColor(float(section.priority) / 9.0f, 0.2f, 1.0f), true,
                           Style(DebugSkinSlot::OpenButton))) {
                // The grid is still drawn to its end; the section itself appears in the next pass.
                m_openedSection = static_cast<int>(i);
                m_openedName = section.sName;
            }
        }
    } catch (const std::exception&) {
        // The list changed under the grid: the body ends for this pass.
    }
}

}  // namespace pitlune
