// The composed panel before any game stands in the scene (the program's first frames, a restart
// between two games): every section's neighbours give nothing, and each section still opens
// and draws without throwing.

#include "debug/composition/DebugComposition.h"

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

}  // namespace
}  // namespace pitlune
