/*
 * Binds the starter setup's service functions to the running game and hands the first-run manager
 * one callable that runs the setup. Queries answer empty or false when the card or loadout manager
 * is not there, and changes then do nothing, except equipping, which logs an error. Changes go
 * straight to the managers, while news travels over the global router: a cards-changed event goes
 * out, and the saved-loadouts event comes back in through a subscription.
 */
#include "features/ftue/module/FirstRunStarterLoadout.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/module/LoadoutsRow.h"
#include "app/compose/RowSupport.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {
namespace starter_loadout {

constexpr std::string_view kStarterSection = "FTUEStarterSetup";

// Null both when the game has no such manager and when it is of another class, so callers need
// just the one check.
CardManager* GameCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
rows::SavedLoadouts* GameLoadouts() { return dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager()); }

}  // namespace starter_loadout

FTUEStarterServices MakeGameStarterServices() {
    using starter_loadout::GameCards;
    using starter_loadout::GameLoadouts;
    using starter_loadout::kStarterSection;
    FTUEStarterServices s;
    s.userSeason = [] { return rows::UserSeason(); };
    s.defaultComponentGuids = [](int season) {
        const CardManager* cards = GameCards();
        if (cards == nullptr) return std::vector<std::string>{};
        const auto ids = cards->GetDefaultComponentGuids(season);
        return std::vector<std::string>(ids.begin(), ids.end());
    };
    s.holdsCard = [](const std::string& guid) {
        const CardManager* cards = GameCards();
        return cards != nullptr && cards->DoesOwnCard(guid);
    };
    s.addCardsToRecord = [](const std::string& guid, int count) {
        if (CardManager* cards = GameCards()) cards->AddCardsToRecord(guid, count);
    };
    s.hasActiveTeamLoadout = [] {
        // A loadout manager without a selected loadout also answers false, since equipping needs a
        // loadout to write on.
        rows::SavedLoadouts* loadouts = GameLoadouts();
        return loadouts != nullptr && loadouts->SelectedLoadout() != nullptr;
    };
    // At level 1, on the active slot (the saved loadouts write the save on every change).
    s.equipAndSave = [](const std::string& guid) {
        CardManager* cards = GameCards();
        rows::SavedLoadouts* loadouts = GameLoadouts();
        TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
        // Both the loadout and the card must be found before anything changes, so a failed lookup
        // leaves the slot as it was.
        const std::shared_ptr<ComponentCard> card = cards != nullptr ? cards->GetComponentCard(guid, 1) : nullptr;
        if (loadout == nullptr || card == nullptr) {
            QZLogUtil::LogError(kStarterSection, "The default card " + guid + " is not a component of the content: not equipped.");
            return;
        }
        // Equipping comes before saving; the other way round, the slot would be written without
        // this card.
        loadout->SetEquippedComponent(*card);
        loadout->SaveLoadoutOnCurrentSlot();
    };
    s.setDefaultLoadouts = [] {
        if (ILoadoutManager* loadouts = Game::LoadoutManager()) loadouts->SetDefaultLoadouts();
    };
    s.routeCardsChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::CardsChanged); };
    s.onSavedLoadoutsLoaded = [](std::function<void()> loaded) -> std::function<void()> {
        // The returned function shares ownership of the subscription: std::function needs a
        // callable it can copy, and the subscription object lives until the last copy goes.
        auto subscription = std::make_shared<RouterSubscription>(
            EventRouter::Global(), EventRouter::Handler0([loaded = std::move(loaded)] {
                if (loaded) loaded();
            }),
            std::vector<EventValue>{QZEventCode::SavedLoadoutsLoaded});
        return [subscription] { subscription->Dispose(); };
    };
    s.logError = [](const std::string& line) { QZLogUtil::LogError(kStarterSection, line); };
    s.logWarning = [](const std::string& line) { QZLogUtil::LogWarning(kStarterSection, line); };
    return s;
}

void FillStarterLoadoutServices(FTUEManagerServices& services) {
    // One setup serves all calls of the service, so what it holds between calls is kept.
    auto setup = std::make_shared<FTUEStarterSetup>(MakeGameStarterServices());
    services.equipDefaultLoadout = [setup] { setup->TryEquipDefaultLoadout(); };
}

}  // namespace pitlune
