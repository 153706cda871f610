#pragma once
// What the feature rows' factories share: the game's server time, the player's save and its
// queued write, the user season, and the sync's hold on a row the game owns.

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"

#include <memory>

namespace pitlune::rows {

inline base::DateTime ServerTime() { return Game::ServerTime(); }

inline Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Queued for the save manager's disk thread: a row's change never makes the frame wait.
inline void WriteSave() {
    if (SaveManager::HasInstance() && SaveManager::Current() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

inline int32_t UserSeason() {
    SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->UserSeason : 0;
}

// A receiver over a row the game owns: the sync holds it without owning it.
template <class Interface, class Row>
std::shared_ptr<Interface> Borrowed(Row* row) {
    return std::shared_ptr<Interface>(std::shared_ptr<void>(), static_cast<Interface*>(row));
}

// A row made of an owner that holds the manager beside what it lends it (a cache, a model):
// the row's pointer is the manager, the owner lives as long as the row.
template <class Interface, class Owner, class Member>
std::shared_ptr<Interface> RowOf(std::shared_ptr<Owner> owner, Member* member) {
    return std::shared_ptr<Interface>(std::move(owner), static_cast<Interface*>(member));
}

}  // namespace pitlune::rows
