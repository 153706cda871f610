/*
 * Runs the debug panel over an engine: it wires the panel, the console log and the frame-rate
 * read-out into the engine's GUI host, and lets a composer function make the sections. Control
 * comes back from the host as frame work, which refreshes the window, advances the console log,
 * makes the sections again if a new game has appeared, and runs their own work. The host is not
 * owned here, so the callbacks left with it test a weak pointer and go quiet once it expires. The
 * destructor takes the raw pointers back from the host before their targets are freed.
 */
#include "debug/composition/DebugComposition.h"

#include "app/compose/BootSetup.h"
#include "app/game/Diagnostics.h"
#include "app/game/Game.h"
#include "debug/composition/RaceDebugOverlayScreen.h"
#include "debug/meta/DebugDiagnostics.h"
#include "debug/race/DebugConsoleLog.h"
#include "app/game/GameEventCodes.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "foundation/EventRouter.h"

#include <algorithm>

namespace pitlune {

DebugComposition::DebugComposition(kiln::Engine& engine, bool drawing)
    : m_engine(engine), m_host(engine.GetExtension<DebugGuiHost>()) {
    DebugPanel::Services services;
    services.unscaledTime = [&engine] { return engine.GetTime().GetUnscaledTime(); };
    services.logException = [](const std::exception& e) { kiln::Debug::LogException(e); };
    // While the panel is open the game's UI takes no touches: its event system's object is
    // switched off, and the same object on again at closing (if it still stands).
    auto eventSystem = std::make_shared<kiln::Ref<kiln::GameObject>>();
    // The object is remembered because a switched-off event system may no longer be the current
    // one when the panel closes. If there was none at opening, closing changes nothing; the slot
    // is cleared after use, so a second close changes nothing either.
    services.setUiEventSystemActive = [&engine, eventSystem](bool active) {
        if (!active) {
            kiln::EventSystem* current = kiln::EventSystem::Current(engine);
            *eventSystem = current != nullptr ? &current->GetGameObject() : nullptr;
            if (kiln::GameObject* object = eventSystem->Get()) object->SetActive(false);
        } else if (kiln::GameObject* object = eventSystem->Get()) {
            object->SetActive(true);
            *eventSystem = nullptr;
        }
    };
    services.routeInitialised = [] { EventRouter::Global().RoutePersistentEvent(EventValue(BootCodes::BOOT_DebugPanelInitialized)); };
    // The sections of components below the debug tools register through the boot's seam while
    // this panel lives (the login manager's "Network Manager", which draws nothing).
    // The composition keeps their titles beside its own sections', so --dump-wiring names them.
    BootSetup::Get().debugSections.registerEmptyCoreSection = [self = std::weak_ptr<DebugComposition*>(m_self)](const std::string& title) {
        DebugPanel::RegisterSection(title, static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core), [] {});
        const auto alive = self.lock();
        if (!alive) return;
        std::vector<std::string>& titles = (*alive)->m_seamSections;
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
    };
    // The two steps are guarded separately, by the panel instance and by this composition's weak
    // pointer. Erasing a title that is not listed does nothing.
    BootSetup::Get().debugSections.unregisterSection = [self = std::weak_ptr<DebugComposition*>(m_self)](const std::string& title) {
        if (DebugPanel::Instance() != nullptr) DebugPanel::UnregisterSection(title);
        if (const auto alive = self.lock()) std::erase((*alive)->m_seamSections, title);
    };
    m_panel = std::make_unique<DebugPanel>(std::move(services));
    m_panel->SetDrawingEnabled(drawing);
    m_host.SetPanel(m_panel.get());
    m_host.AddFrameWork([self = std::weak_ptr<DebugComposition*>(m_self)] {
        if (const auto alive = self.lock()) (*alive)->OnFrame();
    });
    // The console log counts from here on; it draws over the game only while switched on.
    m_consoleLog = std::make_unique<ConsoleLogWidget>(engine.GetLog());
    m_consoleLog->OnEnable();
    m_host.AddDrawer(
        [self = std::weak_ptr<DebugComposition*>(m_self)](DebugGui& gui, float width, float height) {
            if (const auto alive = self.lock()) DrawConsoleLog(gui, *(*alive)->m_consoleLog, width, height);
        },
        [self = std::weak_ptr<DebugComposition*>(m_self)] {
            const auto alive = self.lock();
            return alive && (*alive)->m_consoleLogShown && ConsoleLogWantsDrawing(*(*alive)->m_consoleLog);
        });
    // The corner frame-rate read-out, while the diagnostics counter shows (its "Toggle FPS"):
    // with the read-out off, a frame with the panel's drawing off opens no GUI pass for it.
    auto readout = std::make_shared<QuarnFPSCounter>();
    m_host.AddDrawer(
        [&engine, readout](DebugGui& gui, float width, float height) {
            DrawFpsReadout(gui, *readout, engine.GetTime().GetUnscaledTimeAsDouble(), engine.GetTime().GetUnscaledDeltaTime(), width,
                           height);
        },
        [self = std::weak_ptr<DebugComposition*>(m_self)] {
            return !self.expired() && Diagnostics::Exists() && Diagnostics::Get()->fpsCounter.IsShowing;
        });
}

void DebugComposition::SetComposer(std::function<void(DebugComposition&)> compose) {
    m_compose = std::move(compose);
    Recompose();
}

void DebugComposition::Recompose() {
    // Frame work goes before the sections, as its callbacks may refer to them. This composition's
    // hold on the old sections is released before the composer starts new ones, which may register
    // under the same titles.
    m_frameWork.clear();
    m_sections.clear();
    m_unfilled.clear();
    m_game = Game::Instance();
    if (m_compose) m_compose(*this);
}

void DebugComposition::AttachWindow(std::unique_ptr<DebugSdlWindow> window) {
    m_window = std::move(window);
    m_windowFrames = m_host.Frames();
    DebugSdlWindow* shown = m_window.get();
    // The window's events are pumped here, when the host asks for the pointer. The lambda holds a
    // raw pointer, so the source must be cleared before the window is destroyed.
    m_host.SetPointerSource([shown]() -> std::optional<DebugPointer> {
        shown->PollEvents();
        return shown->Pointer();
    });
}

// After the panel's pass, so no section is destroyed while it draws.
void DebugComposition::OnFrame() {
    // Renders only if the host has made a pass since the last look; three passes between two calls
    // still give one render.
    if (m_window != nullptr && m_host.Frames() != m_windowFrames) {
        m_windowFrames = m_host.Frames();
        m_window->Render();
    }
    m_consoleLog->Update(m_engine.GetTime().GetUnscaledDeltaTime());
    const Game* game = Game::Instance();
    // While no game stands the old sections stay; they are replaced once a different instance
    // appears. This comes before the loop, so the work run below belongs to the current sections.
    if (m_compose && game != nullptr && game != m_game) Recompose();
    for (const auto& work : m_frameWork) work();
}

DebugComposition::~DebugComposition() {
    // The order matters. The seam is emptied and m_self dropped first, so callbacks that test it
    // stop reaching this object. The host then forgets the panel and the pointer source before the
    // window that source uses is freed. The sections go while m_panel and m_consoleLog still
    // exist.
    BootSetup::Get().debugSections = {};
    m_self.reset();
    m_host.SetPanel(nullptr);
    m_host.SetPointerSource({});
    m_window.reset();
    m_frameWork.clear();
    m_sections.clear();
    m_consoleLog->OnDisable();
}

std::vector<std::string> DebugComposition::SectionTitles() const {
    std::vector<std::string> titles;
    for (const auto& [title, unfilled] : m_unfilled) titles.push_back(title);
    titles.insert(titles.end(), m_seamSections.begin(), m_seamSections.end());
    return titles;
}

// A section A with nothing missing and a section B missing x and y give "debug panel: 2 sections:
// A, B" and "debug panel unfilled: B (x, y)". Seam titles are counted and listed too, but have no
// unfilled entry.
std::vector<std::string> DebugComposition::Describe() const {
    std::string sections;
    for (const std::string& title : SectionTitles()) sections += (sections.empty() ? "" : ", ") + title;
    std::string unfilled;
    for (const auto& [title, members] : m_unfilled) {
        if (members.empty()) continue;
        std::string list;
        for (const std::string& member : members) list += (list.empty() ? "" : ", ") + member;
        unfilled += (unfilled.empty() ? "" : "; ") + title + " (" + list + ")";
    }
    return {"debug panel: " + std::to_string(m_unfilled.size() + m_seamSections.size()) + " sections: " + sections,
            "debug panel unfilled: " + (unfilled.empty() ? std::string("none") : unfilled)};
}

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> ClientDebugTools(bool drawing, std::filesystem::path skinFile) {
    UseRaceDebugOverlay();
    return [drawing, skinFile = std::move(skinFile)](kiln::HeadlessHost& host) -> std::unique_ptr<ClientTools> {
        return ComposeDebugPanel(host.GetEngine(), drawing, skinFile);
    };
}

std::unique_ptr<DebugComposition> ComposeDebugPanel(kiln::Engine& engine, bool drawing, const std::filesystem::path& skinFile) {
    auto composition = std::make_unique<DebugComposition>(engine, drawing);
    if (!skinFile.empty()) {
        std::string error;
        if (std::optional<DebugSkin> skin = ReadDebugSkin(skinFile, error)) composition->Panel().SetSkin(std::move(*skin));
        else kiln::Debug::LogWarning("debug panel: " + error + "; the panel keeps its built-in look");
    }
    // SetComposer runs this function at once, so the sections exist before the composition is
    // returned, and keeps it for later games.
    composition->SetComposer([](DebugComposition& sections) {
        ComposeMetaSections(sections);
        ComposeCollectionSections(sections);
        ComposeProgressionSections(sections);
        ComposeRaceSections(sections);
        ComposePlatformSections(sections);
        // The flag is passed by reference: it is the same bool that the console log's drawer tests
        // before drawing.
        sections.Add<DebugConsoleLog>({}, sections.ConsoleLog(), sections.ConsoleLogShown());
    });
    return composition;
}

}  // namespace pitlune
