#pragma once
// The club chat feature's module (app/compose/FeatureModule.h): row 28, the club chat over the
// club manager's sockets, and row 40, the club tournaments.

#include "app/compose/FeatureModule.h"

namespace pitlune {

compose::FeatureModule ClubChatModule();

}  // namespace pitlune
