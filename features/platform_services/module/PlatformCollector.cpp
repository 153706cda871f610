#include "features/platform_services/module/PlatformCollector.h"

#include "app/game/Game.h"
#include "backend/persistence/Prefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "platform/data/DataManagers.h"

#include <algorithm>

namespace pitlune {
namespace {

Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

int32_t HighestSeries() {
    Save* save = CurrentSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

template <class T>
T FromSession(T SessionState::*field) {
    SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->*field : T{};
}

bool& ReportedFlag(Save& save, Quarn::Analytics::CrateReportKind kind) {
    return kind == Quarn::Analytics::CrateReportKind::Free ? save.m_didReportFreeCrateGet : save.m_didReportRaceCrateGet;
}

// The save's memory of the events reported once per player: the free and race crates, the
// club invitations seen, the chat messages sent.
void FillSaveReaders(Quarn::Analytics::FeatureAnalyticsServices& features) {
    features.crateReported = [](Quarn::Analytics::CrateReportKind kind) {
        Save* save = CurrentSave();
        return save != nullptr && ReportedFlag(*save, kind);
    };
    features.setCrateReported = [](Quarn::Analytics::CrateReportKind kind, bool reported) {
        if (Save* save = CurrentSave()) {
            ReportedFlag(*save, kind) = reported;
            SaveManager::Save();
        }
    };
    features.markClubInviteSeen = [](const std::string& messageId) {
        Save* save = CurrentSave();
        const std::optional<base::Guid> id = base::Guid::TryParse(messageId);
        // Without a save or a readable id there is nothing to remember it by: report it.
        if (save == nullptr || !id) return true;
        auto& seen = save->m_seenClubInvites;
        if (std::find(seen.begin(), seen.end(), *id) != seen.end()) return false;
        seen.push_back(*id);
        SaveManager::Save();
        return true;
    };
    features.chatMessagesSent = [] {
        Save* save = CurrentSave();
        return save != nullptr ? save->m_totalChatMessagesSent : 0;
    };
    features.savePlayerId = [] { return UserDetails::UserId(); };
}

}  // namespace

Quarn::Analytics::CollectorSettings PlatformCollectorSettings() {
    Quarn::Analytics::CollectorSettings settings;
    settings.utcNow = [] { return base::DateTime::UtcNow(); };
    settings.raceExists = [] { return Game::Race() != nullptr; };
    settings.race.currentMatchId = CurrentRaceMatchId;
    FillRaceReaders(settings.race);
    settings.signedInWithSave = [] { return !UserDetails::UserId().empty() && CurrentSave() != nullptr; };
    settings.userId = [] { return UserDetails::UserId(); };
    settings.referencePrice = PlatformReferencePrice;
    settings.region = [] { return FromSession(&SessionState::Region).value_or(std::string()); };
    settings.flags.highestSeriesReached = HighestSeries;
    settings.dataPlatform.highestSeriesReached = HighestSeries;
    settings.dataPlatform.softCurrency = [] { return FromSession(&SessionState::SoftCurrency); };
    settings.dataPlatform.premiumCurrency = [] { return FromSession(&SessionState::PremiumCurrency); };
    settings.dataPlatform.deviceId = [] { return Prefs::DefaultSettings().deviceIdentifier; };
    FillSaveReaders(settings.features);
    FillFeatureReaders(settings.features);
    return settings;
}

}  // namespace pitlune
