// The reward display's look-ups over the live game's managers.

#include "features/collection/module/RewardDisplayRow.h"

#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/crates/ui/RewardDisplay.h"
#include "app/compose/RowSupport.h"

namespace pitlune::rows {

void InstallGameRewardDisplay() {
    RewardDisplayCatalogue catalogue;
    catalogue.findCard = [](const std::string& id, int32_t level) -> std::shared_ptr<Card> {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        return cards != nullptr ? cards->GetCard(id, level) : nullptr;
    };
    catalogue.findBoost = [](const std::string& id) -> std::shared_ptr<BoostCard> {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        return cards != nullptr ? cards->GetBoostCard(id) : nullptr;
    };
    catalogue.findCrate = [](const std::string& id) -> std::shared_ptr<Crate> {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        return crates != nullptr ? crates->GetCrate(id) : nullptr;
    };
    catalogue.highestSeriesReached = [] {
        Save* save = CurrentSave();
        return save != nullptr ? save->GetCurrentSeries() : 0;
    };
    RewardDataExtensions::Install(std::move(catalogue));
}

}  // namespace pitlune::rows
