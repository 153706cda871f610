// The reward display's look-ups over the live game's managers.

#include "features/collection/module/RewardDisplayRow.h"

#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/BuyPowerUpPopupWiring.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/liveries/Liveries.h"
#include "features/crates/CrateManager.h"
#include "features/crates/ui/RewardDisplay.h"
#include "app/compose/RowSupport.h"
#include "ui/widgets/QuarnText.h"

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
    // A livery reward's design from the running game's liveries (the content's list); none when
    // the id is not listed (the livery preview logs it).
    catalogue.findLivery = [](const std::string& id) -> std::shared_ptr<LiverySettings> {
        LiveriesManager* liveries = GameLiveriesManager();
        return liveries != nullptr ? liveries->Database().FindActive(id) : nullptr;
    };
    // The power-up rewards (17 double coins .. 21 crate time) are the power-ups 1 .. 5, named as
    // their packs name them (the reward lists, the spinner's prizes, the expired popup read it).
    catalogue.findPowerUp = [](RewardData::Type type) -> std::optional<RewardPowerUpLook> {
        const auto value = static_cast<int32_t>(type);
        const auto first = static_cast<int32_t>(RewardData::Type::DoubleCoinsPowerUp);
        const client::PowerUpInfo* info = value >= first && value < first + 5 ? client::FindPowerUpInfo(static_cast<PowerUpType>(value - first + 1)) : nullptr;
        if (info == nullptr) return std::nullopt;
        return RewardPowerUpLook{QuarnText::Localise(info->localisationKey), std::string(info->iconKey)};
    };
    catalogue.highestSeriesReached = [] {
        Save* save = CurrentSave();
        return save != nullptr ? save->GetCurrentSeries() : 0;
    };
    RewardDataExtensions::Install(std::move(catalogue));
}

}  // namespace pitlune::rows
