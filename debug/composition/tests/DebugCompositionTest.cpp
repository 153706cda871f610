// The composed panel before any game stands in the scene (the program's first frames, a restart
// between two games): every section's neighbours give nothing, and each section still opens
// and draws without throwing.

#include "debug/composition/DebugComposition.h"
#include "debug/race/DebugConsoleLog.h"
#include "engine/Log.h"

#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <set>

namespace pitlune {
namespace {

class EnginePresser {
public:
    EnginePresser(kiln::HeadlessHost& host, DebugComposition& debug) : m_host(host), m_debug(debug) {}
    bool Press(const std::string& caption) {
        m_host.RunFrames(1, 30.0);
        const DebugGuiItem* item = m_debug.Host().Gui().Find(caption);
        if (item == nullptr) return false;
        kiln::Input& input = m_host.GetEngine().GetInput();
        const float height = static_cast<float>(m_host.GetEngine().GetScreen().GetHeight());
        input.SetMousePosition({item->rect.CentreX(), height - item->rect.CentreY()});
        m_host.RunFrames(1, 30.0);
        input.PressMouseButton(0);
        m_host.RunFrames(1, 30.0);
        input.ReleaseMouseButton(0);
        m_host.RunFrames(1, 30.0);
        return true;
    }
    bool Shows(const std::string& caption) const { return m_debug.Host().Gui().Find(caption) != nullptr; }

private:
    kiln::HeadlessHost& m_host;
    DebugComposition& m_debug;
};

TEST(DebugCompositionTest, EverySectionOpensAndDrawsWithoutAGame) {
    kiln::HeadlessHost host;
    host.SetScreenSize(1024, 2048);
    std::unique_ptr<DebugComposition> debug = ComposeDebugPanel(host.GetEngine(), true);
    const std::vector<std::string> titles = debug->SectionTitles();
    ASSERT_FALSE(titles.empty());
    // Each section registered once under its own title (the panel's grid shows each).
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size());
    EXPECT_EQ(debug->Panel().Sections().size(), titles.size());

    EnginePresser presser(host, *debug);
    ASSERT_TRUE(presser.Press("Open Debug"));
    ASSERT_TRUE(DebugPanel::IsOpen());
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(presser.Press(title)) << "the grid shows the section";
        host.RunFrames(2, 30.0);
        EXPECT_FALSE(presser.Shows("Error in the code! See console!"));
        ASSERT_TRUE(presser.Press(title)) << "its title button leads back to the grid";
    }
}

// The composition goes before the engine: the host's drawer outlives it and must not reach it.
TEST(DebugCompositionTest, FramesAfterTheCompositionIsGoneDrawNothingOfIt) {
    kiln::HeadlessHost host;
    std::unique_ptr<DebugComposition> debug = ComposeDebugPanel(host.GetEngine(), true);
    DebugGuiHost& gui = debug->Host();
    host.RunFrames(1, 30.0);
    EXPECT_NE(gui.Gui().Find("Open Debug"), nullptr);
    debug.reset();
    host.RunFrames(2, 30.0);
    EXPECT_EQ(gui.Gui().Find("Open Debug"), nullptr);
    EXPECT_EQ(DebugPanel::Instance(), nullptr);
}

// The console log counts the engine log from the start and draws over the game only while its
// page's switch is on: a warning then pops up as a line under the counts, leaves after its 3 s,
// and the widget fades; with the switch off the same warning opens no GUI frame.
TEST(DebugCompositionTest, TheConsoleLogDrawsTheEngineLogsWarningsOverTheGameWhileSwitchedOn) {
    kiln::HeadlessHost host;
    host.SetScreenSize(1024, 2048);
    std::unique_ptr<DebugComposition> debug = ComposeDebugPanel(host.GetEngine(), false);
    DebugGuiHost& gui = debug->Host();
    auto lineShown = [&](const std::string& text) {
        for (const DebugGuiItem& item : gui.Gui().Items())
            if (item.caption == text && item.rect.width > 0) return true;
        return false;
    };
    host.RunFrames(2, 30.0);
    const uint64_t quiet = gui.Frames();
    kiln::Debug::LogWarning("tyre pressure low");
    host.RunFrames(10, 30.0);
    EXPECT_EQ(gui.Frames(), quiet) << "switched off, a warning costs no GUI pass";
    EXPECT_EQ(debug->ConsoleLog().Counts().WarningCount, 1) << "counted all the same";

    debug->Panel().SetDrawingEnabled(true);
    EnginePresser presser(host, *debug);
    ASSERT_TRUE(presser.Press("Open Debug"));
    ASSERT_TRUE(presser.Press("Console Log"));
    host.RunFrames(1, 30.0);  // the press lands in the pass that drew the grid
    EXPECT_TRUE(presser.Shows("Warnings: 1"));
    ASSERT_TRUE(presser.Press(DebugConsoleLog::k_showCaption));
    host.RunFrames(1, 30.0);
    EXPECT_TRUE(presser.Shows(DebugConsoleLog::k_hideCaption));
    debug->Panel().SetDrawingEnabled(false);

    kiln::Debug::LogError("gearbox jammed");
    host.RunFrames(3, 30.0);
    EXPECT_TRUE(lineShown("gearbox jammed"));
    EXPECT_TRUE(lineShown("Errors 1"));
    EXPECT_TRUE(lineShown("Warnings 1"));
    // One line leaves every 3 s plus its fade, whatever its age: the warning's first, then this
    // one, then the widget fades.
    host.RunFrames(9 * 30, 30.0);
    EXPECT_FALSE(lineShown("gearbox jammed")) << debug->ConsoleLog().Counts().ErrorCount << " errors, "
                                               << debug->ConsoleLog().Counts().WarningCount << " warnings";
    const uint64_t faded = gui.Frames();
    host.RunFrames(10, 30.0);
    EXPECT_EQ(gui.Frames(), faded) << "nothing left to draw: no GUI pass";
}

}  // namespace
}  // namespace pitlune
