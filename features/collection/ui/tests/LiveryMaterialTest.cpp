// The car-paint material of fixed, free and partly free designs, built over the engine's
// materials from a small database of designs and colours.
#include "features/collection/ui/LiveryMaterial.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

using Channel = LiveriesDatabase::ColourChannel;
using kiln::Color;
using kiln::Vector4;

// Holds the source materials by path and a log of the paths given back. Each test builds its own
// car and LiveryMaterial on top, with services that point back into this fixture.
struct LiveryMaterialFixture : ::testing::Test {
    std::map<std::string, std::shared_ptr<kiln::Material>> assets;
    std::vector<std::string> released;
    std::shared_ptr<LiveriesDatabase> database = std::make_shared<LiveriesDatabase>();
    std::shared_ptr<LiverySettings> fixed, free, partly, bare;
    std::shared_ptr<LiveryColourSettings> red, blue, green, matt;

    static std::shared_ptr<LiverySettings> Design(const std::string& id, bool c1, bool c2, bool c3) {
        auto d = std::make_shared<LiverySettings>();
        d->Id = id;
        d->Name = id;
        d->MaterialPath = "designs/" + id;
        d->canCustomiseColour1 = c1, d->canCustomiseColour2 = c2, d->canCustomiseColour3 = c3;
        d->IsOwned = true;
        return d;
    }
    // Without a clear-coat value the property is left out altogether rather than set to black, and
    // this absence is what the primary channel reacts to.
    std::shared_ptr<LiveryColourSettings> Colour(const std::string& id, std::optional<Color> clearCoatSpecular, float roughness) {
        auto c = std::make_shared<LiveryColourSettings>();
        c->Data.Id = id;
        c->Data.Name = id;
        c->Data.MaterialPath = "colours/" + id;
        auto m = std::make_shared<kiln::Material>("Colour");
        // The red part comes from the length of the id, so every colour has its own diffuse: red
        // 0.3, blue 0.4, green 0.5 and matt-black 1.0.
        m->SetColor("_PaintDiffuseColorF0", {0.1f * static_cast<float>(id.size()), 0.5f, 0.5f, 1.0f});
        if (clearCoatSpecular) m->SetColor("_ClearCoatSpecColor", *clearCoatSpecular);
        m->SetFloat("_ClearCoatRoughness", roughness);
        assets[c->Data.MaterialPath] = m;
        return c;
    }
    void DesignMaterial(const LiverySettings& d, bool simple, bool quad) {
        auto m = std::make_shared<kiln::Material>("Decals");
        // The values grow with the channel number, so a mixed-up channel is noticed: channel 2 has
        // diffuse blue 0.2 and specular red 0.4.
        for (int n = 1; n <= 3; ++n) {
            m->SetColor("_DecalDiffuse" + std::to_string(n), {0.0f, 0.0f, 0.1f * static_cast<float>(n), 1.0f});
            m->SetColor("_DecalSpec" + std::to_string(n), {0.2f * static_cast<float>(n), 0.0f, 0.0f, 1.0f});
        }
        // Four different numbers, none of them equal to a colour's roughness, show for each
        // component whether it came from the design or from a colour.
        m->SetVector("_DecalRoughnesses", {0.11f, 0.22f, 0.33f, 0.44f});
        m->SetVector("_DecalOpacities", {1.0f, 0.5f, 0.25f, 0.0f});
        m->SetFloat("_Gloss", 0.7f);  // a property of the design's own
        if (simple) m->EnableKeyword("DECALS_SIMPLE");
        if (quad) m->EnableKeyword("DECALS_QUAD_TINT");
        assets[d.MaterialPath] = m;
    }
    LiveryMaterialFixture() {
        fixed = Design("fixed", false, false, false);
        free = Design("free", true, true, true);
        partly = Design("partly", true, false, false);
        bare = Design("bare", true, true, true);  // no material asset
        // The keyword pairs differ: fixed has only the quad tint, free only the simple one, partly
        // both. Switching between free and partly therefore has to turn a keyword on and off
        // again.
        DesignMaterial(*fixed, false, true);
        DesignMaterial(*free, true, false);
        DesignMaterial(*partly, true, true);
        red = Colour("red", Color{0.9f, 0.9f, 0.9f, 1.0f}, 0.6f);
        blue = Colour("blue", Color{0.8f, 0.8f, 0.8f, 1.0f}, 0.5f);
        green = Colour("green", Color{0.7f, 0.7f, 0.7f, 1.0f}, 0.4f);
        matt = Colour("matt-black", std::nullopt, 0.9f);  // no clear coat
        database->Decals = {fixed, free, partly, bare};
        database->Colours = {red, blue, green, matt};
        database->DefaultPrimary = red, database->DefaultSecondary = blue, database->DefaultTertiary = green;
    }
    LiveryMaterialServices Services() {
        LiveryMaterialServices s;
        s.loadMaterial = [this](const std::string& path) {
            auto found = assets.find(path);
            return found == assets.end() ? nullptr : found->second;
        };
        // Every release is logged, repeats included, so the tests can count exactly what a build
        // gives back.
        s.releaseMaterial = [this](const std::string& path) { released.push_back(path); };
        return s;
    }
};

TEST_F(LiveryMaterialFixture, AFixedDesignIsItsOwnMaterialOnTheCarPaintShader) {
    CarLivery livery(database);
    livery.SetDecals(fixed);
    LiveryMaterial paint(livery, database, Services(), "Team");
    int changes = 0;
    // Subscribed before the material is first asked for, because that request does the first build
    // and its notice is the one counted.
    const base::ScopedEventHandle counting = paint.OnChange.Subscribe([&] { ++changes; });
    const auto& built = paint.FinalMaterial();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetShaderName(), "Quarn/Car Paint");
    EXPECT_EQ(built->GetName(), "Team Material");
    const auto& design = *assets.at(fixed->MaterialPath);
    for (const char* name : {"_DecalDiffuse1", "_DecalDiffuse3", "_DecalSpec2"}) EXPECT_EQ(built->GetColor(name), design.GetColor(name)) << name;
    EXPECT_EQ(built->GetVector("_DecalRoughnesses"), design.GetVector("_DecalRoughnesses"));
    EXPECT_FLOAT_EQ(built->GetFloat("_Gloss"), 0.7f);
    EXPECT_FALSE(built->HasProperty("_IsColourSwatch")) << "a fixed design is copied, not composed";
    EXPECT_EQ(changes, 1);
    // Only the design's material was released: a fixed design needs no colour materials.
    EXPECT_EQ(released, std::vector<std::string>{fixed->MaterialPath});
    EXPECT_EQ(paint.FinalMaterial(), built) << "built once, on first request";
    EXPECT_EQ(changes, 1);
}

TEST_F(LiveryMaterialFixture, AFreeDesignTakesEachChannelFromItsColourWithTheColoursRoughness) {
    CarLivery livery(database);
    livery.SetDecals(free);
    // The three colours are deliberately not the defaults for their channels (red, blue, green),
    // so falling back to a default would fail on every channel.
    livery.SetColour(Channel::Primary, blue->Data);
    livery.SetColour(Channel::Secondary, green->Data);
    livery.SetColour(Channel::Tertiary, red->Data);
    LiveryMaterial paint(livery, database, Services(), "Team");
    const auto built = paint.FinalMaterial();
    const std::shared_ptr<LiveryColourSettings> chosen[] = {blue, green, red};
    for (int n = 1; n <= 3; ++n) {
        const auto& colour = *assets.at(chosen[n - 1]->Data.MaterialPath);
        EXPECT_EQ(built->GetColor("_DecalDiffuse" + std::to_string(n)), colour.GetColor("_PaintDiffuseColorF0")) << n;
        EXPECT_EQ(built->GetColor("_DecalSpec" + std::to_string(n)), colour.GetColor("_ClearCoatSpecColor")) << n;
    }
    // The first three parts are the roughnesses of blue 0.5, green 0.4 and red 0.6, in channel
    // order.
    EXPECT_EQ(built->GetVector("_DecalRoughnesses"), (Vector4{0.5f, 0.4f, 0.6f, 0.44f})) << "w stays the design's";
    EXPECT_EQ(built->GetVector("_DecalOpacities"), (Vector4{1.0f, 0.5f, 0.25f, 0.0f}));
    EXPECT_FALSE(built->HasProperty("_DecalDiffuse4")) << "the primary has a clear coat: no fourth channel";
    EXPECT_TRUE(built->HasProperty("_IsColourSwatch"));
    EXPECT_FLOAT_EQ(built->GetFloat("_IsColourSwatch"), 0.0f);
    EXPECT_TRUE(built->IsKeywordEnabled("DECALS_SIMPLE"));
    EXPECT_FALSE(built->IsKeywordEnabled("DECALS_QUAD_TINT"));
    EXPECT_EQ(released.size(), 4u) << "the design and three colours are let go after the build";

    // Each build sets the two keywords exactly as the design has them.
    livery.SetDecals(partly);
    // Changing the car's design does not rebuild by itself, so the update is called by hand. It
    // writes into the same material object, which is why built can be checked again.
    paint.UpdateFinalMaterial();
    EXPECT_TRUE(built->IsKeywordEnabled("DECALS_SIMPLE"));
    EXPECT_TRUE(built->IsKeywordEnabled("DECALS_QUAD_TINT"));
    livery.SetDecals(free);
    paint.UpdateFinalMaterial();
    EXPECT_TRUE(built->IsKeywordEnabled("DECALS_SIMPLE"));
    // Going back to free must switch the quad tint off; a build that only enabled keywords would
    // leave it on from partly.
    EXPECT_FALSE(built->IsKeywordEnabled("DECALS_QUAD_TINT"));
}

TEST_F(LiveryMaterialFixture, APartlyFreeDesignMixesItsFixedChannelsWithTheChosenOne) {
    struct Case {
        std::shared_ptr<LiveryColourSettings> primary;  // null: the database's default (red)
        bool fourth;
    };
    // Only the primary channel is free in this design. The rows take no choice, a colour with a
    // clear coat, and one without.
    const Case cases[] = {{nullptr, false}, {blue, false}, {matt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primary ? c.primary->Data.Id : "default");
        CarLivery livery(database);
        livery.SetDecals(partly);
        if (c.primary) livery.SetColour(Channel::Primary, c.primary->Data);
        LiveryMaterial paint(livery, database, Services(), "Team");
        const auto built = paint.FinalMaterial();
        const auto& used = c.primary ? *c.primary : *red;
        // With no choice made, the build also leaves the default colour on the car, so the car
        // reports red afterwards.
        EXPECT_EQ(livery.Colour(Channel::Primary)->Id, used.Data.Id);
        const auto& colour = *assets.at(used.Data.MaterialPath);
        const auto& design = *assets.at(partly->MaterialPath);
        EXPECT_EQ(built->GetColor("_DecalDiffuse1"), colour.GetColor("_PaintDiffuseColorF0"));
        // Without a clear coat the specular of channel 1 becomes black instead of being read from
        // the colour.
        EXPECT_EQ(built->GetColor("_DecalSpec1"), c.fourth ? (Color{0, 0, 0, 1}) : colour.GetColor("_ClearCoatSpecColor"));
        EXPECT_EQ(built->GetColor("_DecalDiffuse2"), design.GetColor("_DecalDiffuse2"));
        EXPECT_EQ(built->GetColor("_DecalSpec3"), design.GetColor("_DecalSpec3"));
        // Some channels are fixed: the chosen one's roughness is the design's too, not the colour's.
        const float w = c.fourth ? 0.0f : 0.44f;
        // The fourth roughness is the design's 0.44 until the fourth channel is in use, when it
        // becomes 0.
        EXPECT_EQ(built->GetVector("_DecalRoughnesses"), (Vector4{0.11f, 0.22f, 0.33f, w}));
        EXPECT_EQ(built->HasProperty("_DecalDiffuse4"), c.fourth);
        if (c.fourth) {
            EXPECT_EQ(built->GetColor("_DecalDiffuse4"), (Color{0, 0, 0, 1}));
            EXPECT_EQ(built->GetColor("_DecalSpec4"), (Color{0, 0, 0, 1}));
        }
        EXPECT_TRUE(built->IsKeywordEnabled("DECALS_SIMPLE"));
        EXPECT_TRUE(built->IsKeywordEnabled("DECALS_QUAD_TINT"));
    }
}

TEST_F(LiveryMaterialFixture, AMissingDesignMaterialLeavesTheBuiltOneButStillTellsTheListeners) {
    CarLivery livery(database);
    livery.SetDecals(free);
    LiveryMaterial paint(livery, database, Services(), "Team");
    const auto built = paint.FinalMaterial();
    // The colour is copied by value, because a later build would change the material that built
    // points to.
    const Color before = built->GetColor("_DecalDiffuse1");
    int changes = 0;
    const base::ScopedEventHandle counting = paint.OnChange.Subscribe([&] { ++changes; });
    // This design's path is not among the assets, so the loader returns null and the build has
    // nothing to copy from.
    livery.SetDecals(bare);
    paint.UpdateFinalMaterial();
    // Setting the design alone raised nothing; the one notice comes from the update, even though
    // it could not build.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(built->GetColor("_DecalDiffuse1"), before);
    // No design at all: the database's first one is taken.
    CarLivery empty(database);
    LiveryMaterial first(empty, database, Services(), "Bot");
    first.FinalMaterial();
    // The first build chose the design and stored it on the car: fixed is the first entry in the
    // database's list.
    EXPECT_EQ(empty.Decals(), fixed);
}

TEST(FloatingDecals, OnlyTheSetNamedByTheDesignShowsWhateverItsCase) {
    LiverySettings design;
    design.FloatingDecalsName = "Wing_Flags";
    // The third name begins with the design's name but is longer, so the whole name has to match
    // and not just its start.
    const std::vector<std::string> sets{"wing_flags", "Roof_Flags", "WING_FLAGS_2"};
    EXPECT_EQ(FloatingDecalsShown(sets, &design), (std::vector<bool>{true, false, false}));
    design.FloatingDecalsName.clear();
    EXPECT_EQ(FloatingDecalsShown(sets, &design), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(FloatingDecalsShown(sets, nullptr), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace pitlune
