// The liveries the collection module composes: the content's designs, the manager the game makes
// among its singletons (a restart destroys and remakes it), and the sync's part reaching it.

#include "features/collection/module/LiveriesRow.h"

#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "backend/sync/SyncReceivers.h"
#include "base/Guid.h"
#include "features/collection/liveries/Liveries.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
}  // namespace pitlune::rows
