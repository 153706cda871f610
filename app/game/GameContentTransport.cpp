// The transport the content system downloads through: a frame may go on reading for a while
// when bytes arrive, so bundle downloads keep pace at a low frame rate.

#include "app/game/Game.h"

#include "platform/http/HttpTransport.h"

namespace pitlune {

platform::HttpTransportSettings Game::ContentTransportSettings() {
    platform::HttpTransportSettings settings;
    settings.stepBudgetMicroseconds = k_contentStepBudgetMicroseconds;
    return settings;
}

std::shared_ptr<platform::HttpTransport> Game::MakeContentTransport() {
    return std::make_shared<platform::HttpTransport>(ContentTransportSettings());
}

}  // namespace pitlune
