// The liveries the collection module composes: the content's designs, the manager the game makes
// among its singletons (a restart destroys and remakes it), and the sync's part reaching it.

#include "features/collection/module/LiveriesRow.h"

#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "backend/sync/SyncReceivers.h"
#include "base/Guid.h"
#include "features/collection/liveries/Liveries.h"
#include "features/collection/ui/LiveryItems.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "engine/Material.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

std::shared_ptr<LiveryDTO> Listed(const std::string& id, int32_t cost, int32_t purchaseType) {
    auto dto = std::make_shared<LiveryDTO>();
    dto->id = id;
    dto->cost = cost;
    dto->purchaseType = purchaseType;
    return dto;
}

struct LiveriesRig {
    LiveriesRig() { RegisterLiveries(); }
    ~LiveriesRig() {
        GameSetup& setup = Game::Setup();
        if (setup.destroyLiveriesManager) setup.destroyLiveriesManager();
        setup.singletonMakers.erase("LiveriesManager");
        setup.destroyLiveriesManager = nullptr;
        setup.features.collection.resetPlayerLiveryDecal = nullptr;
        TakeContentLiveries(std::nullopt);
    }
    static void MakeManager() { Game::Setup().singletonMakers.at("LiveriesManager")(); }
};

TEST(LiveriesRowTest, TheContentsDesignsMeetTheSyncWhicheverComesFirstAndOutliveARestart) {
    const LiveriesRig rig;
    // The content lands before the game makes its manager: a premium design and a free one.
    TakeContentLiveries(std::vector{Listed("livery-1", 500, 1), Listed("livery-2", 0, 0)});
    SyncReceivers early;
    ConnectLiverySync(early);
    EXPECT_EQ(early.liveries, nullptr) << "no manager yet: no receiver";

    LiveriesRig::MakeManager();
    LiveriesManager* manager = GameLiveriesManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->Database().Decals.size(), 2u);
    const auto premium = manager->Database().FindActive("livery-1");
    ASSERT_NE(premium, nullptr);
    EXPECT_EQ(premium->Price, 500);
    EXPECT_FALSE(premium->IsOwned);
    EXPECT_TRUE(manager->Database().FindActive("livery-2")->IsOwned) << "a free design is owned";

    // The sync: he owns the premium design and races in it, in its own colours.
    SyncReceivers receivers;
    ConnectLiverySync(receivers);
    ASSERT_NE(receivers.liveries, nullptr);
    auto info = std::make_shared<LiveryInfoDTO>();
    info->ownedLiveries = std::vector{Listed("livery-1", 500, 1)};
    info->currentLivery = std::make_shared<LiverySettingsDTO>();
    info->currentLivery->liveryId = "livery-1";
    const std::string noColour = base::Guid().ToString();
    info->currentLivery->liveryColourId = info->currentLivery->liveryColourId2 = info->currentLivery->liveryColourId3 = noColour;
    receivers.liveries->SetUpLiveriesFromServer(info);
    EXPECT_TRUE(premium->IsOwned);
    ASSERT_NE(GamePlayerLivery(), nullptr);
    EXPECT_EQ(GamePlayerLivery()->ToSimulationData().Livery, "livery-1");

    // A content update keeps the designs the player's livery points at.
    TakeContentLiveries(std::vector{Listed("livery-1", 450, 1), Listed("livery-2", 0, 0), Listed("livery-3", 900, 1)});
    EXPECT_EQ(manager->Database().FindActive("livery-1"), premium);
    EXPECT_EQ(premium->Price, 450);
    EXPECT_EQ(manager->Database().Decals.size(), 3u);

    // A restart destroys the manager; receivers of the last game then reach nothing, and the next
    // game's manager starts from the content's last list.
    Game::Setup().destroyLiveriesManager();
    EXPECT_EQ(GameLiveriesManager(), nullptr);
    EXPECT_EQ(GamePlayerLivery(), nullptr);
    Game::Setup().features.collection.resetPlayerLiveryDecal();  // the restart's step: nothing to reset, no fault
    receivers.liveries->SetUpLiveriesFromServer(info);
    LiveriesRig::MakeManager();
    ASSERT_NE(GameLiveriesManager(), nullptr);
    EXPECT_EQ(GameLiveriesManager()->Database().Decals.size(), 3u);
    EXPECT_FALSE(GameLiveriesManager()->Database().FindActive("livery-1")->IsOwned) << "ownership is the next sync's";
}

// The designers' file names the designs and paints them: the player's built material carries the
// design's channel colours; a design the file leaves out keeps its id and black paint, an
// unreadable channel colour reads black, and a file that is no list names none.
TEST(LiveriesRowTest, TheDesignersFileNamesAndPaintsTheDesignsThePlayerWears) {
    const LiveriesRig rig;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("pitlune-livery-designs-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"([{"id": "livery-1", "name": "Harbour Blue", "colours": ["1F4E9CFF", "zzzzzzzz", "D62828FF"], "floatingDecals": "Flags"},
                              {"name": "no id"}, 7])";
    ASSERT_TRUE(UseLiveryDesigns(file.string()));
    TakeContentLiveries(std::vector{Listed("livery-1", 500, 1), Listed("livery-9", 0, 0)});
    LiveriesRig::MakeManager();
    LiveriesManager* manager = GameLiveriesManager();
    ASSERT_NE(manager, nullptr);
    const auto named = manager->Database().FindActive("livery-1");
    const auto unnamed = manager->Database().FindActive("livery-9");
    ASSERT_TRUE(named && unnamed);
    EXPECT_EQ(named->Name, "Harbour Blue");
    EXPECT_EQ(named->FloatingDecalsName, "Flags");
    EXPECT_EQ(unnamed->Name, "livery-9");
    EXPECT_EQ(LiveryDesignColour("livery-1", 1), 0x000000FFu) << "an unreadable colour";
    EXPECT_EQ(LiveryDesignColour("livery-1", 3), 0x000000FFu) << "no fourth channel";

    struct Case {
        const char* design;
        std::array<uint32_t, 3> paint;
    };
    for (const Case& c : {Case{"livery-1", {0x1F4E9CFFu, 0x000000FFu, 0xD62828FFu}}, Case{"livery-9", {0x000000FFu, 0x000000FFu, 0x000000FFu}}}) {
        LiveryMaterial* material = GamePlayerLiveryMaterial();
        ASSERT_NE(material, nullptr);
        material->SetDesign(manager->Database().FindActive(c.design));
        const std::shared_ptr<kiln::Material>& paint = material->FinalMaterial();
        ASSERT_NE(paint, nullptr);
        for (int channel = 0; channel < 3; ++channel) {
            const kiln::Color expected = LiveryUIColour(c.paint[static_cast<std::size_t>(channel)]);
            const kiln::Color shown = paint->GetColor("_DecalDiffuse" + std::to_string(channel + 1));
            EXPECT_EQ(std::make_tuple(shown.r, shown.g, shown.b, shown.a), std::make_tuple(expected.r, expected.g, expected.b, expected.a))
                << c.design << " channel " << channel + 1;
        }
    }

    std::ofstream(file) << R"({"id": "livery-1"})";
    EXPECT_FALSE(UseLiveryDesigns(file.string()));
    EXPECT_EQ(LiveryDesignColour("livery-1", 0), 0x000000FFu) << "a file that is no list names none";
    std::filesystem::remove(file);
    UseLiveryDesigns(file.string());  // none for the tests after this one
}

// The palette file gives the database its colours and defaults: a design's customisable channel
// starts at the palette's colour of the design's own paint (the channel's default when the
// palette lacks it) and is painted from the colour the player chose; entries without an id or a
// readable colour are left out, and a file that cannot be read leaves no colour.
TEST(LiveriesRowTest, ThePaletteFileGivesTheColoursThePlayerPaintsWith) {
    const LiveriesRig rig;
    const std::string stem = std::to_string(::getpid());
    const std::filesystem::path designs = std::filesystem::temp_directory_path() / ("pitlune-livery-designs-" + stem + ".json");
    const std::filesystem::path colours = std::filesystem::temp_directory_path() / ("pitlune-livery-colours-" + stem + ".json");
    std::ofstream(designs) << R"([{"id": "livery-1", "name": "Two Tone", "colours": ["1F4E9CFF", "F2F2F2FF", "123456FF"], "customisable": [false, true, true]}])";
    std::ofstream(colours) << R"({"defaults": ["c-blue", "c-white", "c-red"],
        "colours": [{"id": "c-blue", "name": "Blue", "colour": "1F4E9CFF", "sortOrder": 2},
                    {"id": "c-white", "name": "White", "colour": "F2F2F2FF", "sortOrder": 1},
                    {"id": "c-red", "name": "Red", "colour": "D62828FFu"},
                    {"id": "c-red", "name": "Red", "colour": "D62828FF", "sortOrder": 3},
                    {"name": "no id", "colour": "000000FF"}]})";
    ASSERT_TRUE(UseLiveryDesigns(designs.string()));
    ASSERT_TRUE(UseLiveryColours(colours.string()));
    TakeContentLiveries(std::vector{Listed("livery-1", 0, 0)});
    LiveriesRig::MakeManager();
    LiveriesManager* manager = GameLiveriesManager();
    ASSERT_NE(manager, nullptr);
    const LiveriesDatabase& database = manager->Database();
    ASSERT_EQ(database.Colours.size(), 3u) << "the unreadable colour and the one without an id are left out";
    ASSERT_TRUE(database.DefaultPrimary && database.DefaultSecondary && database.DefaultTertiary);
    EXPECT_EQ(database.DefaultTertiary->Data.Id, "c-red");
    const auto design = database.FindActive("livery-1");
    ASSERT_TRUE(design);
    EXPECT_FALSE(design->canCustomiseColour1);
    EXPECT_TRUE(design->canCustomiseColour2 && design->canCustomiseColour3);
    ASSERT_TRUE(design->defaultColourSetting2 && design->defaultColourSetting3);
    EXPECT_EQ(design->defaultColourSetting2->Data.Id, "c-white") << "the palette's colour of its own paint";
    EXPECT_EQ(design->defaultColourSetting3->Data.Id, "c-red") << "no palette colour of 123456: the channel's default";

    LiveryMaterial* material = GamePlayerLiveryMaterial();
    ASSERT_NE(material, nullptr);
    material->SetDesign(design);
    material->SetColour(CarLivery::Channel::Tertiary, database.Colours[0]->Data);  // blue
    const std::shared_ptr<kiln::Material>& paint = material->FinalMaterial();
    const struct {
        int channel;
        uint32_t colour;
    } expected[] = {{1, 0x1F4E9CFFu}, {2, 0xF2F2F2FFu}, {3, 0x1F4E9CFFu}};
    for (const auto& e : expected) {
        const kiln::Color want = LiveryUIColour(e.colour);
        const kiln::Color shown = paint->GetColor("_DecalDiffuse" + std::to_string(e.channel));
        EXPECT_EQ(std::make_tuple(shown.r, shown.g, shown.b), std::make_tuple(want.r, want.g, want.b)) << "channel " << e.channel;
    }

    std::ofstream(colours) << R"([1, 2])";
    EXPECT_FALSE(UseLiveryColours(colours.string()));
    LiveriesRig::MakeManager();
    EXPECT_TRUE(GameLiveriesManager()->Database().Colours.empty());
    std::filesystem::remove(designs);
    std::filesystem::remove(colours);
    UseLiveryDesigns(designs.string());  // none for the tests after this one
}

}  // namespace
}  // namespace pitlune::rows
