/*
 * Installs the hook through which player widgets get their profile; it asks Game on each call and
 * keeps nothing.
 */
#include "apps/pitlune-client/HomeWiring.h"

#include "app/game/Game.h"
#include "features/home/widgets/PlayerWidgets.h"

namespace pitlune::client {

void UseHomeWidgets() {
    PlayerWidgetProfiles::Hooks().profile = [](PlayerProfileType type) -> std::shared_ptr<PlayerProfile> {
        switch (type) {
            case PlayerProfileType::Player: return Game::PlayerProfile();
            case PlayerProfileType::Rival: return Game::RivalProfile();
            case PlayerProfileType::ScoreEntry: break;  // fed directly by its row
        }
        // A score entry, or a value outside the enum, gets null.
        return nullptr;
    };
}

}  // namespace pitlune::client
