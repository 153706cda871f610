#include "features/collection/module/LiveriesRow.h"

#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "backend/sync/SyncReceivers.h"
#include "features/collection/liveries/Liveries.h"

#include <utility>
#include <vector>

namespace pitlune::rows {

namespace {

// The program ships no designers' livery art: a design of the content is known by its id, drawn
// with the default art, its colours the defaults.
std::shared_ptr<LiverySettings> DesignOf(const LiveryDTO& listed) {
    auto design = std::make_shared<LiverySettings>();
    design->Id = listed.id.value_or("");
    design->Name = design->Id;
    return design;
}

struct Liveries {
    // The content's last list, kept across a restart: the next game's manager starts from it.
    std::vector<std::shared_ptr<LiveryDTO>> listed;
    std::shared_ptr<LiveriesDatabase> database;
    std::unique_ptr<LiveriesManager> manager;
    std::unique_ptr<CarLivery> playerLivery;

    // The database holds one design per listed id, in the list's order; a design already held
    // keeps its object (the player's livery points at it).
    void FillDatabase() {
        if (!database) return;
        std::vector<std::shared_ptr<LiverySettings>> designs;
        for (const auto& dto : listed) {
            if (!dto || !dto->id || dto->id->empty()) continue;
            std::shared_ptr<LiverySettings> design = database->FindActive(*dto->id);
            designs.push_back(design ? design : DesignOf(*dto));
        }
        database->Decals = std::move(designs);
        if (manager) manager->UpdateLiveryData(listed);
    }

    void Make() {
        database = std::make_shared<LiveriesDatabase>();
        manager = std::make_unique<LiveriesManager>(database, LiveriesServices{});
        playerLivery = std::make_unique<CarLivery>(database);
        FillDatabase();
    }

    void Destroy() {
        playerLivery.reset();
        manager.reset();
        database.reset();
    }
};

Liveries& State() {
    static Liveries liveries;
    return liveries;
}

class LiveriesSyncReceiver final : public ISyncLiveries {
public:
    void SetUpLiveriesFromServer(const std::shared_ptr<LiveryInfoDTO>& liveryInfo) override {
        // The game may have restarted since the receivers were connected: the running one's.
        LiveriesManager* manager = GameLiveriesManager();
        if (manager == nullptr || !liveryInfo) return;
        manager->SetUpLiveriesFromServer(*liveryInfo, GamePlayerLivery());
    }
};

}  // namespace

void RegisterLiveries() {
    GameSetup& setup = Game::Setup();
    setup.singletonMakers["LiveriesManager"] = [] { State().Make(); };
    setup.destroyLiveriesManager = [] { State().Destroy(); };
    // The restart's step 5: the player's livery forgets its last decal.
    setup.features.collection.resetPlayerLiveryDecal = [] {
        if (CarLivery* livery = State().playerLivery.get()) livery->ResetLastDecal();
    };
}

void ConnectLiverySync(SyncReceivers& receivers) {
    if (GameLiveriesManager() != nullptr) receivers.liveries = std::make_shared<LiveriesSyncReceiver>();
}

void TakeContentLiveries(const decltype(ContentLatestResponse::liveries)& liveries) {
    Liveries& state = State();
    state.listed = liveries.value_or(std::vector<std::shared_ptr<LiveryDTO>>{});
    state.FillDatabase();
}

LiveriesManager* GameLiveriesManager() { return State().manager.get(); }
CarLivery* GamePlayerLivery() { return State().playerLivery.get(); }

}  // namespace pitlune::rows
