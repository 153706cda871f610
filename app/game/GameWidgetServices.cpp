#include "app/game/GameWidgetServices.h"

#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

void InstallGameWidgetServices() {
    WidgetServices services;
    services.serverTime = [] { return Game::ServerTime(); };
    services.backend = []() -> QuarnBackend* {
        const GameSetup& setup = Game::Setup();
        return setup.backend ? setup.backend() : nullptr;
    };
    services.isInternetAvailable = [] { return QuarnCore::IsInternetAvailable(); };
    services.screenManager = []() -> QuarnScreenManager* { return Game::ScreenManager(); };
    services.openUrl = [](const std::string& url) {
        if (Game* game = Game::Instance()) game->GetEngine().GetApplication().OpenURL(url);
    };
    WidgetServices::Install(std::move(services));
}

}  // namespace pitlune
