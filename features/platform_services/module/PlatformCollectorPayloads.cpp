// The shared payloads of the race and club events, read from the game of the moment: the
// player's club (its location, minimum league division, privacy, activity and members) and the
// sprint event the player can take part in (its id, the player's bucket, the points the
// current series asks), and whether the next race enrols the player in it.
#include "features/platform_services/module/PlatformCollector.h"

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "base/JsonWire.h"
#include "features/clubs/game/ClubLeaguesManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"
#include "features/season/SeriesList.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <iterator>
#include <string>

namespace pitlune {
namespace {

using Quarn::Analytics::AnalyticsPayload;

// The weekly league's division by its member name.
std::string DivisionName(int32_t division) {
    static const char* const names[] = {"Beginner", "ProspectI",     "ProspectII", "ProspectIII", "ChallengerI",
                                        "ChallengerII", "ChallengerIII", "ExpertI", "ExpertII",    "ExpertIII",
                                        "Champion",     "SuperChampion", "Legend"};
    if (division < 0 || division >= static_cast<int32_t>(std::size(names))) return std::to_string(division);
    return names[division];
}

// The working sprint manager, none while the feature is off.
SprintRacesManagerImpl* Sprint() {
    auto* wrapper = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
    return wrapper != nullptr ? wrapper->Active() : nullptr;
}

void AddClubsPayload(AnalyticsPayload& payload) {
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    const auto& userClub = clubs != nullptr ? clubs->UserClub() : nullptr;
    if (!userClub || !userClub->Club) return;
    const QZClubModel& club = *userClub->Club;
    payload.Add("ClubLocation", club.Location.value_or(std::string()))
        .Add("ClubMinDivision", DivisionName(club.MinWeeklyLeagueDivision))
        .Add("ClubPrivacy", std::string(base::WireEnumName(club.JoinType)));
    // The club's place in the club league's exhibition leaderboard, once its leaderboard is in.
    if (const ClubLeaderboardManager* league = clubs->LeaguesManager();
        league != nullptr && league->IsExhibitionRunning() && league->GetIsLeaderboardReady())
        payload.Add("ClubDivisionPosition", league->GetUserClubPosition());
    payload.Add("ClubActivity", club.Activity(Game::ServerTime()))
        .Add("ClubMembers", club.NumMembers);
}

void AddSprintEventPayload(AnalyticsPayload& payload) {
    SprintRacesManagerImpl* sprint = Sprint();
    if (sprint == nullptr || !sprint->CanParticipate()) return;
    const std::shared_ptr<SprintRaceModel>& event = sprint->EventModel();
    payload.Add("EventID", event ? event->EventId() : base::Guid());
    if (const auto& player = sprint->PlayerDataModel()) {
        payload.Add("BucketID", player->BucketId()).Add("BucketSize", event ? event->BucketSize() : int64_t{0});
    } else {
        payload.Add("BucketID", std::string()).Add("BucketSize", int32_t{-1});
    }
    payload.Add("GoalRacePoints", sprint->GetRequiredPointsForCurrentSeries(event));
}

// The race is in the series the player reached last, and the player may enter the sprint event
// but has not yet.
bool IsEnrollmentRace() {
    SprintRacesManagerImpl* sprint = Sprint();
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    const SeriesList* series = GameSeriesList();
    if (sprint == nullptr || save == nullptr || series == nullptr) return false;
    return series->CurrentSeriesIndex() == save->GetCurrentSeries() && sprint->CanParticipate() && !sprint->IsParticipating();
}

}  // namespace

void FillSharedPayloadReaders(Quarn::Analytics::RaceAnalyticsServices& race) {
    race.addClubsPayload = AddClubsPayload;
    race.addSprintEventPayload = AddSprintEventPayload;
    race.isEnrollmentRace = IsEnrollmentRace;
}

}  // namespace pitlune
