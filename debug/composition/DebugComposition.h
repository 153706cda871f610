#pragma once
// The debug panel over the running game: the panel on the engine's GUI host with every built
// section, each section's neighbours filled from the game (`Game`'s managers and rows, the
// backend facade, the screen manager and the event router). A neighbour the game does not have
// leaves its member empty; `Describe` names those members, so --dump-wiring says what each
// section can and cannot reach. The program makes one through ClientParties::composeTools once
// the game's rows exist; it goes before the game does.

#include "boot/ClientComposition.h"
#include "debug/meta/panel/DebugGuiHost.h"
#include "debug/meta/panel/DebugPanel.h"
#include "debug/meta/panel/DebugSdlCapture.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/race/ConsoleLog.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class DebugComposition final : public ClientTools {
public:
    // Drawing starts off (as the panel wakes) unless `drawing`; the sections register either way.
    DebugComposition(kiln::Engine& engine, bool drawing);
    ~DebugComposition() override;
    DebugComposition(const DebugComposition&) = delete;
    DebugComposition& operator=(const DebugComposition&) = delete;

    DebugPanel& Panel() { return *m_panel; }
    DebugGuiHost& Host() { return m_host; }
    // The titles of the sections composed, in the order they were made, then those registered
    // through the boot's seam by components below the debug tools (the login manager's).
    std::vector<std::string> SectionTitles() const;
    // Per section, the members of its service struct left empty (no neighbour in this game).
    const std::vector<std::pair<std::string, std::vector<std::string>>>& Unfilled() const { return m_unfilled; }

    // "debug panel: N sections: ..." and "debug panel unfilled: Section (member, ...); ...".
    std::vector<std::string> Describe() const override;
    void AtFirstScreen(kiln::HeadlessHost& host) override {
        if (atFirstScreen) atFirstScreen(host);
    }
    // A test's hook at the first screen (it presses the panel through the engine's input).
    std::function<void(kiln::HeadlessHost&)> atFirstScreen;

    // The sections are made by `compose` now and again whenever another game takes the scene
    // (a restart builds new rows: the sections' services hold the old game's managers).
    void SetComposer(std::function<void(DebugComposition&)> compose);
    // Shows every pass in this window from now on, and takes the panel's pointer from its mouse
    // (`--debug-window`); the window goes with the composition.
    void AttachWindow(std::unique_ptr<DebugSdlWindow> window);
    DebugSdlWindow* Window() const { return m_window.get(); }
    // The console log widget of the process: it counts every engine log message from the
    // composition's start, and draws over the game while its switch is on (off at start).
    ConsoleLogWidget& ConsoleLog() { return *m_consoleLog; }
    bool& ConsoleLogShown() { return m_consoleLogShown; }
    // Work run once per engine frame after the panel's pass while these sections live.
    void AddFrameWork(std::function<void()> work) { m_frameWork.push_back(std::move(work)); }

    // Makes a section, starts it (it registers with the panel) and keeps it; `unfilled` names
    // the members of its services left empty.
    template <class Section, class... Args>
    Section& Add(std::vector<std::string> unfilled, Args&&... args) {
        Section& made = Make<Section>(std::forward<Args>(args)...);
        m_unfilled.emplace_back(made.Title(), std::move(unfilled));
        return made;
    }
    // The same for an object that registers several pages under these titles.
    template <class Pages, class... Args>
    Pages& AddPages(const std::vector<std::string>& titles, const std::vector<std::string>& unfilled, Args&&... args) {
        Pages& made = Make<Pages>(std::forward<Args>(args)...);
        for (const std::string& title : titles) m_unfilled.emplace_back(title, unfilled);
        return made;
    }

private:
    template <class Section, class... Args>
    Section& Make(Args&&... args) {
        auto section = std::make_shared<Section>(m_host.Gui(), std::forward<Args>(args)...);
        section->Start();
        m_sections.push_back(section);
        return *section;
    }
    void Recompose();
    void OnFrame();

    kiln::Engine& m_engine;
    DebugGuiHost& m_host;
    std::unique_ptr<DebugPanel> m_panel;
    std::unique_ptr<ConsoleLogWidget> m_consoleLog;
    bool m_consoleLogShown = false;
    std::vector<std::shared_ptr<void>> m_sections;  // each made section, of its own type
    std::vector<std::pair<std::string, std::vector<std::string>>> m_unfilled;
    // The titles registered through BootSetup's debug section seam and not taken back since; they
    // outlive a recomposition (their owners register again only when they are made again).
    std::vector<std::string> m_seamSections;
    std::vector<std::function<void()>> m_frameWork;
    std::function<void(DebugComposition&)> m_compose;
    const void* m_game = nullptr;  // the game the sections were made over
    std::unique_ptr<DebugSdlWindow> m_window;
    uint64_t m_windowFrames = 0;  // the host's passes the window has shown
    // The host's drawer reaches this composition through it while it lives.
    std::shared_ptr<DebugComposition*> m_self = std::make_shared<DebugComposition*>(this);
};

// The sections of each group, filled from the running game (ComposeSections.cpp and its
// neighbours).
void ComposeMetaSections(DebugComposition& composition);
void ComposeCollectionSections(DebugComposition& composition);
void ComposeProgressionSections(DebugComposition& composition);
void ComposeRaceSections(DebugComposition& composition);
void ComposePlatformSections(DebugComposition& composition);

// The whole panel: ClientParties::composeTools of the program. With a skin file, the panel draws
// in its styles; one that cannot be read is logged as a warning and the built-in look stays.
std::unique_ptr<DebugComposition> ComposeDebugPanel(kiln::Engine& engine, bool drawing,
                                                    const std::filesystem::path& skinFile = {});

// The debug tools of a client build, as ClientParties::composeTools takes them: registers the
// race debug overlay's template now (before the scene reads the templates), and gives the maker
// of the whole panel (ComposeDebugPanel) over each run's engine.
std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> ClientDebugTools(bool drawing, std::filesystem::path skinFile = {});

}  // namespace pitlune
