#include "features/clubs/module/ClubsModule.h"

#include "app/compose/PassingContentReceivers.h"
#include "app/game/Game.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/module/ClubRows.h"
#include "features/clubs/module/InboxHubPopup.h"

namespace pitlune {

namespace {

// The club league's divisions of the latest content.
class ClubContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;
    void SetClubDivisionData(const decltype(R::clubLeagueDivisions)& divisions) override {
        PassingContentReceivers::SetClubDivisionData(divisions);
        TakeClubDivisionData(divisions);
    }
};

void RegisterClubsRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    RegisterClubRows(factories, ClubRowsSettings{parties.socketEndpoints, parties.socketCaFile});
    // The game's notice of a club the player was removed from keeps it out of the club lists.
    Game::Setup().features.clubs.addRecentlyDeletedClub = [](const base::Guid& clubId) {
        if (IQZClubManager* clubs = Game::QZClubManager()) clubs->AddClubIdToRecentlyDeletedList(clubId);
    };
}

}  // namespace

compose::FeatureModule ClubsModule() {
    compose::FeatureModule module{"clubs"};
    module.install = InstallInboxHub;
    module.registerRows = RegisterClubsRows;
    module.connectSync = ConnectClubSync;
    module.describe = DescribeClubRows;
    module.wrapContent = compose::PassContentOver<ClubContentReceivers>;
    return module;
}

}  // namespace pitlune
