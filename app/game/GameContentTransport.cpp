// The transport the content system downloads through: it receives on a thread of its own
// between frames, so bundle downloads keep pace at a low frame rate (the step budget applies
// should the transport be stepped instead).

#include "app/game/Game.h"

#include "platform/http/HttpTransport.h"

namespace pitlune {

platform::HttpTransportSettings Game::ContentTransportSettings() {
    platform::HttpTransportSettings settings;
    settings.stepBudgetMicroseconds = k_contentStepBudgetMicroseconds;
    settings.receiveOnWorker = true;
    return settings;
}

std::shared_ptr<platform::HttpTransport> Game::MakeContentTransport() {
    return std::make_shared<platform::HttpTransport>(ContentTransportSettings());
}

}  // namespace pitlune
