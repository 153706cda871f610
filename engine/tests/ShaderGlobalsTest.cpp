// Global shader textures and keywords: what UI materials read when they do not set their own.

#include "engine/Material.h"
#include "engine/Texture2D.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace kiln::test {
namespace {

TEST(ShaderGlobals, TexturesByNameOrIdAndKeywordsOnAndOff) {
    testing::TestWorld world;
    ShaderGlobals& globals = ShaderGlobals::Of(world.GetEngine());
    auto view = std::make_shared<Texture2D>(4, 2, "view");
    auto own = std::make_shared<Texture2D>(1, 1, "own");

    EXPECT_EQ(globals.GetTexture("_ViewTex"), nullptr);
    // Only growth of the counter is checked, not its step, so a write may count more than once.
    const uint64_t writes = globals.GetWriteCount();
    // Written by id and read by name on the next line: both forms must reach the same entry.
    globals.SetTexture(PropertyToID("_ViewTex"), view);
    EXPECT_EQ(globals.GetTexture("_ViewTex"), view);
    EXPECT_GT(globals.GetWriteCount(), writes);

    Material material;
    // The material has no texture of its own under this name yet, so the lookup falls through to
    // the global one.
    EXPECT_EQ(material.ResolveTexture("_ViewTex", globals), view);
    material.SetTexture("_ViewTex", own);
    EXPECT_EQ(material.ResolveTexture("_ViewTex", globals), own);  // the material's own wins

    globals.SetTexture("_ViewTex", nullptr);  // clears it
    EXPECT_EQ(globals.GetTexture(PropertyToID("_ViewTex")), nullptr);
    // Uses a fresh material because `material` now has its own texture, which would hide that the
    // global entry is gone.
    EXPECT_EQ(Material().ResolveTexture("_ViewTex", globals), nullptr);

    EXPECT_FALSE(globals.IsKeywordEnabled("VIEW_ON"));
    globals.EnableKeyword("VIEW_ON");
    // Enabled twice but disabled once below: a keyword is a plain on or off state, not a count of
    // requests.
    globals.EnableKeyword("VIEW_ON");
    EXPECT_TRUE(globals.IsKeywordEnabled("VIEW_ON"));
    globals.DisableKeyword("VIEW_ON");
    EXPECT_FALSE(globals.IsKeywordEnabled("VIEW_ON"));
    globals.DisableKeyword("NEVER_ON");  // nothing to do
}

}  // namespace
}  // namespace kiln::test
