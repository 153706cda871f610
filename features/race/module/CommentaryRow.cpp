// Row 4: the commentary over the program's content, on the game's frame, reached by the races.

#include "features/race/module/CommentaryRow.h"

#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/race/module/RaceModule.h"
#include "app/compose/RowsFrame.h"
#include "race/live/ClientRace.h"
#include "race/live/Commentary.h"
#include "ui/core/QuarnScreenManager.h"

#include <cstdint>
#include <memory>

namespace pitlune::rows {

// The cast gives null for an empty row and also for a commentary of another type, so callers check
// the result before each use.
QZSimulation::Commentary* GameCommentary() { return dynamic_cast<QZSimulation::Commentary*>(Game::Commentary()); }

bool CommentaryRaceScreenShown() {
    QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const QuarnScreenBase* current = screens->CurrentScreen();
    if (current != nullptr && current->ScreenName() == ScreenNames::RaceScreen) return true;
    // A race screen that is held but not current means another screen is showing, so the answer is
    // no even while a race runs. Only when the loop finds no such screen does the race itself
    // decide.
    const int32_t raceScreen = ScreenResourceIndex::Of(ScreenNames::RaceScreen);
    for (const ScreenResource& resource : screens->m_screens)
        if (resource.m_resourceIndex == raceScreen) return false;
    return Game::Race() != nullptr;
}

// Takes the race as an argument because matchmaking calls this just before Game::SetRace, when
// Game::Race() would still give the previous one.
void CommentaryFollowsRace(QZSimulation::ClientRace* race) {
    if (QZSimulation::Commentary* commentary = GameCommentary()) commentary->SetRace(race);
}

void RegisterCommentaryRow(GameRowFactories& factories) {
    // Read once, at registration: the factory's capture shares ownership of this content, and
    // content set later does not reach it.
    const std::shared_ptr<const QZSimulation::CommentaryContent> content = Settings().commentary;
    if (!content) return;
    factories.Register<4>([content](GameBuildContext& context) {
        auto commentary = std::make_shared<QZSimulation::Commentary>();
        commentary->SetContent(*content);
        commentary->isRaceScreenShown = CommentaryRaceScreenShown;
        commentary->SetRace(dynamic_cast<QZSimulation::ClientRace*>(Game::Race()));
        // The timers and expiry each rendered frame, on the race of the moment.
        kiln::GameObject& game = context.GameObject();
        // The hook captures the engine but not the commentary, and looks the row up each frame, so
        // it neither keeps a replaced row alive nor updates it.
        FeatureRowsFrame::On(game).AddPerFrame([engine = &game.GetEngine()] {
            QZSimulation::Commentary* row = GameCommentary();
            if (row == nullptr) return;
            // Set before Update so that the timers run against the current race, even if it
            // changed without a call to CommentaryFollowsRace. A race that is not a ClientRace
            // becomes null here.
            row->SetRace(dynamic_cast<QZSimulation::ClientRace*>(Game::Race()));
            row->Update(engine->GetTime().GetDeltaTime());
        });
        return commentary;
    });
}

// Both the matchmaking services and the local host's services are filled here, so remote and local
// races reach the same row.
void AddCommentaryHooks(QZSimulation::ClientRaceServices& services) {
    services.playCommentary = [](ECommentId id, const std::vector<std::string>& substitutions) {
        if (QZSimulation::Commentary* commentary = GameCommentary()) commentary->PlayCommentary(id, substitutions);
    };
    services.playFeedback = [](EFeedbackId id, int32_t driver) {
        QZSimulation::Commentary* commentary = GameCommentary();
        // With no row this is false, the same type of answer PlayFeedback gives.
        return commentary != nullptr && commentary->PlayFeedback(id, driver);
    };
    services.commentaryStartRace = [] {
        if (QZSimulation::Commentary* commentary = GameCommentary()) commentary->StartRace();
    };
    services.dismissFeedback = [](int32_t driver) {
        if (QZSimulation::Commentary* commentary = GameCommentary()) commentary->DismissCurrentFeedback(driver);
    };
    services.acceptFeedback = [](int32_t driver) {
        if (QZSimulation::Commentary* commentary = GameCommentary()) commentary->AcceptCurrentFeedback(driver);
    };
    services.remainingTyreLapsFeedbackThreshold = [] {
        const QZSimulation::Commentary* commentary = GameCommentary();
        // The race needs a number even without the row, so the threshold falls back to 1.0.
        return commentary != nullptr ? commentary->RemainingTyreLapsFeedbackThreshold : 1.0f;
    };
}

}  // namespace pitlune::rows
