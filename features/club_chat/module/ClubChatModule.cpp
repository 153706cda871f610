#include "features/club_chat/module/ClubChatModule.h"

#include "app/game/GameBuildContext.h"
#include "app/game/GameRows.h"
#include "features/club_chat/module/ClubTournamentRow.h"
#include "features/clubs/module/ClubRows.h"

namespace pitlune {

namespace {

// The chat reads the endpoint table the program named, as the club sockets of row 27 do.
void RegisterClubChatRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    factories.Register<28>([settings = ClubRowsSettings{parties.socketEndpoints, parties.socketCaFile}](GameBuildContext& context) {
        return MakeClubChatGraph(context, settings);
    });
    factories.Register<40>([](GameBuildContext& context) { return MakeClubTournamentRow(context); });
}

}  // namespace

compose::FeatureModule ClubChatModule() {
    compose::FeatureModule module{"club chat"};
    module.registerRows = RegisterClubChatRows;
    return module;
}

}  // namespace pitlune
