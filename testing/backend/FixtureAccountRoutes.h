#pragma once
// The fixture backend's account deletion (FixtureGame::RegisterAccountDeletionRoutes), while the
// game side is on:
//   POST "api/game/deleteuser"  deletes the caller's account: answered with its "quarnId";
//                               with `refuseDeletion` set (from any thread), 500 and nothing
//                               deleted.
// From then on every game request carrying a token of the deleted account is answered 410, the
// backend's word for a deleted account; a new login makes a new account.

#include "testing/backend/FixtureGame.h"

#include <atomic>
#include <set>
#include <string>

namespace pitlune::testing {

struct FixtureAccountDeletions {
    std::atomic<bool> refuseDeletion{false};
    std::set<std::string> deleted;  // quarn ids (the server's thread only)
};

}  // namespace pitlune::testing
