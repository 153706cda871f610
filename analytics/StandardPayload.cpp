// The standard payload: the picture of the player most events begin with. Keys go in the
// order the dashboards expect; a missing row leaves its conditional keys out.
#include "analytics/GameAnalyticsCollector.h"

#include "foundation/ProfileMarkers.h"

#include <algorithm>
#include <iterator>

namespace Quarn::Analytics {

// Writes the block of player keys that other events start from. TakeStandardPayloadValues gathers
// the collector's counters and the player facts into one value, and StandardPayloadFromValues
// consumes it, moving texts out as it writes the keys in a fixed order. One AddStandardPayload
// overload gathers the values on the spot; the other accepts values taken earlier, so an event can
// describe a past moment. Optional facts decide whether their keys appear, while the cohort and
// profile medal slots are written even when empty.
std::string RecentMedalText(const std::optional<RecentMedalFacts>& medal) {
    if (!medal) return {};
    std::string text;
    // The extra 4 is for the commas between the five parts, so the text is allocated at most once.
    text.reserve(medal->seasonId.size() + medal->themeName.size() + medal->medalId.size() + medal->difficulty.size() +
                 medal->medalTier.size() + 4);
    for (const std::string* part : {&medal->seasonId, &medal->themeName, &medal->medalId, &medal->difficulty, &medal->medalTier}) {
        // Compares addresses, not contents, to find the first part. An empty part therefore keeps
        // its comma and the later fields stay in position: an empty theme gives
        // "season,,medal,difficulty,tier".
        if (part != &medal->seasonId) text += ',';
        text += *part;
    }
    return text;
}

namespace {

void AddClub(AnalyticsPayload& payload, const ClubFacts& club) {
    payload.Add("ClubName", club.name).Add("ClubID", club.id).Add("ClubTotalReputation", club.totalReputation);
    // Reputation and rank go in together or not at all: if either is missing from the member data,
    // both keys are left out.
    if (club.playerReputation && club.memberRole) {
        payload.Add("ClubPlayerReputation", *club.playerReputation).Add("ClubRank", std::to_string(*club.memberRole));
    }
    payload.Add("ClubDivision", club.division);
}

void AddPitPass(AnalyticsPayload& payload, const PitPassFacts& pass) {
    // The two trophy balances are tested separately, while the milestone and exhibition keys are
    // written for any pass, including one without balances.
    if (pass.unusedTrophies) payload.Add("CurrentExhibitionUnusedTrophiesBalance", *pass.unusedTrophies);
    if (pass.trophies) payload.Add("CurrentExhibitionTrophiesBalance", *pass.trophies);
    payload.Add("LastUnlockedMilestone", pass.lastUnlockedMilestone).Add("LastUnlockedMilestoneExhibition", pass.eventIndex);
}

void AddCardMarket(AnalyticsPayload& payload, std::vector<CardMarketItem> items) {
    // Lowest rarity first; equal rarities keep the store's order, so the keys do not shuffle
    // from one event to the next.
    // An insertion sort: stable, in place (the store shows a handful of items), and without
    // the buffer a library stable sort allocates.
    for (std::size_t i = 1; i < items.size(); ++i) {
        // The strict comparison is what keeps equal rarities in store order; with "<=" they would
        // swap, and the walk would not stop at them. Rarities 3, 1, 2 become 1, 3, 2 and then 1,
        // 2, 3. An empty or single-item list never enters the loop.
        for (std::size_t j = i; j > 0 && items[j].rarity < items[j - 1].rarity; --j) std::swap(items[j], items[j - 1]);
    }
    // The store shows a handful: their keys are literals, so no key text is assembled.
    static constexpr std::string_view k_marketKeys[] = {"AssetMarket1GUID", "AssetMarket2GUID", "AssetMarket3GUID", "AssetMarket4GUID",
                                                        "AssetMarket5GUID", "AssetMarket6GUID", "AssetMarket7GUID", "AssetMarket8GUID"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < std::size(k_marketKeys)) {
            payload.Add(k_marketKeys[i], std::move(items[i].itemId));
        } else {
            // Reached from the ninth item on: index 8 gives "AssetMarket9GUID", continuing the
            // numbering of the literal keys.
            payload.Add("AssetMarket" + std::to_string(i + 1) + "GUID", std::move(items[i].itemId));
        }
    }
}

// The keys from the values taken.
void StandardPayloadFromValues(AnalyticsPayload& payload, GameAnalyticsCollector::StandardPayloadValues values) {
    // A reference into the by-value parameter, so moving texts out does not disturb the caller. A
    // member that has been moved from must not be read again further down.
    StandardPlayerFacts& facts = values.facts;
    payload.Add("NumSessions", values.numSessions)
        .Add("GameTime", values.totalGameTime / 3600.0f)
        .Add("UserId", facts.userId.empty() ? std::string("None") : std::move(facts.userId))
        .Add("CumulativeRunsToday", values.racesToday)
        .Add("SoftCurrencyBalance", facts.softCurrency)
        .Add("HardCurrencyBalance", facts.hardCurrency)
        .Add("CCBalance", facts.ccPoints)
        .Add("LegacyPointsBalance", facts.legacyPoints)
        .Add("PersonalisedAds", std::move(facts.personalisedAds))
        .Add("RacesFinishedClient", facts.racesFinished)
        .Add("Flags", facts.flags)
        .Add("CurrentSeries", facts.highestSeriesReached + 1);
    // Keys with their lengths: no length counted per payload.
    static constexpr std::string_view k_cohortKeys[] = {"CohortAB1", "CohortAB2", "CohortAB3"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The size is checked before the slot is read, since the list may hold fewer than three
        // entries. With one cohort "A", CohortAB1 is "A" and the other two keys carry empty text.
        const bool present = i < facts.cohorts.size() && facts.cohorts[i];
        payload.Add(k_cohortKeys[i], present ? std::move(*facts.cohorts[i]) : std::string());
    }
    payload.Add("DevicePowerLevel", facts.devicePowerLevel);
    if (facts.leagueDivision) payload.Add("League.Tier", *facts.leagueDivision + 1);
    payload.Add("DataCentre", std::move(facts.region));
    if (facts.totalMedals) payload.Add("WKND.totalMedals", *facts.totalMedals);
    static constexpr std::string_view k_medalKeys[] = {"ProfileMedal1", "ProfileMedal2", "ProfileMedal3"};
    for (std::size_t i = 0; i < 3; ++i) {
        payload.Add(k_medalKeys[i], i < facts.recentMedals.size() ? RecentMedalText(facts.recentMedals[i]) : std::string());
    }
    payload.Add("IsSpinnersEnabled", facts.spinnersEnabled).Add("PlayerSocialName", std::move(facts.socialName));
    if (facts.club) AddClub(payload, *facts.club);
    if (facts.pitPass) AddPitPass(payload, *facts.pitPass);
    payload.Add("GoldenUsername", facts.goldenUsername);
    if (facts.creatorCode) {
        payload.Add("CreatorCode", *facts.creatorCode);
        // The name is sent only along with a code; a name held without a code is ignored.
        if (!facts.creatorCodeName.empty()) payload.Add("CreatorCodeName", facts.creatorCodeName);
    }
    if (facts.cardMarket) AddCardMarket(payload, std::move(*facts.cardMarket));
    // One key per entry, made from the type name plus "Time". A power-up that has already run out
    // has negative minutes and is reported as 0.
    for (const auto& [type, minutes] : facts.powerUpMinutesLeft) payload.Add(type + "Time", std::max(minutes, 0.0));
    payload.Add("Season", facts.season);
    if (facts.collection) {
        payload.Add("CollectionCumulativePoints", facts.collection->cumulativePoints)
            .Add("CollectionCumulativePointsNextMilestone", facts.collection->nextMilestonePoints)
            .Add("CollectionCurrentMilestone", facts.collection->currentMilestone);
    }
    payload.Add("AgeSegment", std::move(facts.ageSegment));
}

}  // namespace

GameAnalyticsCollector::StandardPayloadValues GameAnalyticsCollector::TakeStandardPayloadValues() const {
    // A copy of its own: its texts move into the payload.
    return StandardPayloadValues{NumSessions(), TotalGameTime(), GetIntStat(k_racesToday, 0),
                                 m_settings.playerFacts ? m_settings.playerFacts() : StandardPlayerFacts{}};
}

void GameAnalyticsCollector::AddStandardPayload(AnalyticsPayload& payload) const {
    kiln::ProfilerSample sample(pitlune::ProfileMarkers::AddStandardPayload());
    StandardPayloadFromValues(payload, TakeStandardPayloadValues());
}

// Takes the values by value and moves them on, so the counters and facts are those of the moment
// they were gathered, not of this call.
void GameAnalyticsCollector::AddStandardPayload(AnalyticsPayload& payload, StandardPayloadValues values) {
    kiln::ProfilerSample sample(pitlune::ProfileMarkers::AddStandardPayload());
    StandardPayloadFromValues(payload, std::move(values));
}

}  // namespace Quarn::Analytics
