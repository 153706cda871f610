// The standard payload's player, read from the game of the moment for every event: the
// backend's user, the session's balances, region, season and flags, the save's series, races
// and personalised-ads answer, the profile's name, the device's power class and the consent
// flow's age group. A row this build lacks leaves its part at the bare player's value.
#include "features/platform_services/module/PlatformCollector.h"

#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "app/game/PlayerProfile.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/race_weekends/MedalManager.h"
#include "platform/data/DataManagers.h"
#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/ConsentManager.h"

namespace pitlune {
namespace {

// The personalised-ads answer of the save by its consent member's name.
const char* PersonalisedAdsName(int32_t option) {
    switch (option) {
        case 1: return "NotNeeded";
        case 2: return "Pending";
        case 3: return "Given";
        case 4: return "NotGiven";
        default: return "Unknown";
    }
}

}  // namespace

Quarn::Analytics::StandardPlayerFacts CurrentStandardPlayerFacts() {
    Quarn::Analytics::StandardPlayerFacts facts;
    facts.userId = UserDetails::UserId();
    if (const SessionState* session = Game::BackendSessionState()) {
        facts.softCurrency = session->SoftCurrency;
        facts.hardCurrency = session->PremiumCurrency;
        facts.ccPoints = session->CCPoints;
        facts.legacyPoints = session->LegacyPoints;
        facts.flags = session->GetTotalFlags();
        facts.region = session->Region.value_or(std::string());
        facts.season = session->UserSeason;
    }
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
        facts.personalisedAds = PersonalisedAdsName(save->m_personalisedAdsOption);
        facts.racesFinished = save->m_racesFinished;
        facts.highestSeriesReached = save->GetCurrentSeries();
    }
    if (const auto profile = Game::PlayerProfile()) facts.socialName = profile->UserName();
    facts.devicePowerLevel = QuarnCore::GetDevicePowerIndex();
    if (ConsentManager::Exists()) facts.ageSegment = ToAgeGroupUIString(ConsentManager::Get()->SelectedAgeGroup());
    if (const auto* medals = dynamic_cast<const MedalManager*>(Game::MedalManager())) {
        facts.totalMedals = medals->PlayerMedalsDataBase().MedalCount();
        for (const auto& medal : medals->GetPlayerRecentMedalList()) facts.recentMedals.push_back(MedalFactsOf(medal));
    }
    return facts;
}

std::optional<Quarn::Analytics::RecentMedalFacts> MedalFactsOf(const std::optional<MedalDataItem>& medal) {
    if (!medal) return std::nullopt;
    return Quarn::Analytics::RecentMedalFacts{std::to_string(medal->SeasonId), medal->ThemeName, medal->Id,
                                              std::to_string(medal->Difficulty), std::to_string(medal->MedalTier)};
}

}  // namespace pitlune
