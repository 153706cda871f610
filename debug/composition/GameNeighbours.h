#pragma once
// What the sections' services read of the running game, looked up at each call: a row or a
// manager the game lacks gives null, and the sections draw or do nothing for it.

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/crates/UIOpenCratePopup.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/IPlatformDataServices.h"
#include "ui/core/QuarnScreenManager.h"

#include <random>
#include <string>

namespace pitlune::debug_neighbours {

inline SessionState* Session() { return Game::BackendSessionState(); }

inline Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Queued for the save manager's disk thread.
inline void WriteSave() {
    if (CurrentSave() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

inline int32_t UserSeason() {
    const SessionState* session = Session();
    return session != nullptr ? session->UserSeason : 0;
}

inline int32_t HighestSeriesReached() {
    const Save* save = CurrentSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

inline base::DateTime ServerTime() { return Game::ServerTime(); }

// The player's id as a GUID for the fakes that stand in the player's rows; the empty GUID with
// no save, or when the backend's id is not a GUID (the embedded backend's "player-N").
inline base::Guid PlayerGuid() {
    const Save* save = CurrentSave();
    return save != nullptr ? base::Guid::TryParse(save->GetQuarnId()).value_or(base::Guid()) : base::Guid();
}

// The game's loadouts (row 54's manager over the save); none without the row.
inline LoadoutManager* Loadouts() {
    auto* saved = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    return saved != nullptr ? &saved->Manager() : nullptr;
}

// A whole number in [low, high) from one generator of the process (the engine has no random
// source of its own yet); `low` when the range is empty.
inline int32_t RandomRange(int32_t low, int32_t high) {
    static std::mt19937 generator{20260101};
    if (high <= low) return low;
    return std::uniform_int_distribution<int32_t>(low, high - 1)(generator);
}

// The row behind the accessor as the concrete manager the sections take; null when the row is
// empty or another kind.
template <class Manager, class Interface>
Manager* As(Interface* row) {
    return dynamic_cast<Manager*>(row);
}

inline void LogError(const std::string& section, const std::string& message) { QZLogUtil::LogError(section, message); }

inline std::string Localise(const std::string& key) { return Game::Localise(std::string_view(key)); }

// The platform's feature flag; off without a flag manager.
inline bool FeatureEnabled(FeatureFlagKey key) {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

inline void GoToScreen(ScreenNames screen) { QuarnScreenManager::GoToScreen(screen); }
inline void OpenPopup(PopupNames popup) { QuarnScreenManager::OpenPopup(popup); }
// The open-crate popup with a copy of these rewards, as the crate manager opens it.
inline void OpenCratePopup(const UIOpenCratePopup::Data& data) {
    QuarnScreenManager::OpenPopup(PopupNames::OpenCratePopup, std::make_shared<UIOpenCratePopup::Data>(data));
}

}  // namespace pitlune::debug_neighbours
