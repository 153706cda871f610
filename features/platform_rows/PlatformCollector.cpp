/*
 * Fills the analytics collector's settings with callbacks that look up the race, save, session and
 * user when called, so they can be handed over before any of these exist.
 */
#include "features/platform_rows/PlatformCollector.h"

#include "app/game/Game.h"
#include "backend/persistence/Prefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "platform/data/DataManagers.h"

namespace pitlune {
namespace {

Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Gives the save's current series, or 0 without a save; both highestSeriesReached readers use it.
int32_t HighestSeries() {
    Save* save = CurrentSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// Reads one session field through a member pointer. Without a session it yields the field type's
// default value, so a missing session can't be told from a default balance.
template <class T>
T FromSession(T SessionState::*field) {
    SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->*field : T{};
}

}  // namespace

Quarn::Analytics::CollectorSettings PlatformCollectorSettings() {
    Quarn::Analytics::CollectorSettings settings;
    settings.utcNow = [] { return base::DateTime::UtcNow(); };
    settings.raceExists = [] { return Game::Race() != nullptr; };
    settings.signedInWithSave = [] { return !UserDetails::UserId().empty() && CurrentSave() != nullptr; };
    settings.userId = [] { return UserDetails::UserId(); };
    // A missing session and an unset region both come out as an empty string.
    settings.region = [] { return FromSession(&SessionState::Region).value_or(std::string()); };
    settings.flags.highestSeriesReached = HighestSeries;
    settings.dataPlatform.highestSeriesReached = HighestSeries;
    settings.dataPlatform.softCurrency = [] { return FromSession(&SessionState::SoftCurrency); };
    settings.dataPlatform.premiumCurrency = [] { return FromSession(&SessionState::PremiumCurrency); };
    settings.dataPlatform.deviceId = [] { return Prefs::DefaultSettings().deviceIdentifier; };
    return settings;
}

}  // namespace pitlune
