/*
 * Stands in for the receivers of a full sync, so that a test can observe the sync without the real
 * systems behind it. Receivers() hands out one shared object under many interfaces, and the calls
 * that deliver data end in Record, which fills a single log across all of them. The query methods
 * answer from public fields that a test sets beforehand and leave no entry in the log. Some
 * delivering calls also save a plain value, such as a season or a counter, for the test to read
 * afterwards.
 */
#pragma once
// Every receiver of the full sync in one recording double: each call appends its name to
// `calls` (in order) and keeps the address of the record it was handed, so a test can check
// the order of the steps and that the reply's own records arrived (no copies). A call named in
// `throwOn` throws after it is recorded.
//
//     auto recorder = std::make_shared<RecordingSyncReceivers>();
//     SyncManager sync(recorder->Receivers(), ...);

#include "backend/sync/SyncReceivers.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune::testing {

// Must already be owned by a std::shared_ptr when Receivers() is called, because
// shared_from_this() throws std::bad_weak_ptr otherwise; an instance on the stack won't do. Being
// one object under all these interfaces is what gives a single order of calls across receivers.
class RecordingSyncReceivers final : public std::enable_shared_from_this<RecordingSyncReceivers>,
                                     public ISyncRemoteConfig,
                                     public ISyncSimData,
                                     public ISyncCards,
                                     public ISyncCrates,
                                     public ISyncFtue,
                                     public ISyncEasyRaces,
                                     public ISyncSpinner,
                                     public ISyncLeaderboards,
                                     public ISyncRewardedAds,
                                     public ISyncGrandSlam,
                                     public ISyncLiveries,
                                     public ISyncOffers,
                                     public ISyncRaceWeekends,
                                     public ISyncMedals,
                                     public ISyncSession,
                                     public ISyncPitPass,
                                     public ISyncClubs,
                                     public ISyncClubChat,
                                     public ISyncSprintRaces,
                                     public ISyncDevad,
                                     public ISyncPowerUps,
                                     public ISyncObjectives,
                                     public ISyncCrateQueue,
                                     public ISyncCollectionMilestones,
                                     public ISyncClubTournaments,
                                     public ISyncFeatureRaces,
                                     public ISyncAnalytics,
                                     public ISyncConsent,
                                     public ISyncFeatureFlags {
public:
    // The season schedule and the score calculator share one interface: each is its own
    // small recorder that names itself.
    class Seasons final : public ISyncSeasons {
    public:
        // The owner is kept by reference. Both instances are members of that same owner, so the
        // reference can't outlive it, and only the name tells their entries in the log apart.
        Seasons(RecordingSyncReceivers& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        void SetFromSyncResponse(const std::shared_ptr<SeasonDTO>& current, const std::shared_ptr<SeasonDTO>&) override {
            // Only the address of the current season is kept. The second season is ignored, so a
            // test can't check it through this recorder.
            m_owner.Record(m_name, current.get());
        }

    private:
        RecordingSyncReceivers& m_owner;
        std::string m_name;
    };

    // All receivers, optional ones included.
    SyncReceivers Receivers() {
        // Every pointer handed out below shares ownership with this one, so the recorder lives for
        // as long as any receiver is held, even if the test drops its own pointer.
        auto self = shared_from_this();
        SyncReceivers r;
        r.remoteConfig = self;
        r.simData = self;
        // Uses the aliasing constructor: the pointer leads to the member m_schedule, while the
        // reference count is that of the whole recorder. A plain shared_ptr to the member would
        // try to delete it separately. The class can't implement ISyncSeasons itself here, as the
        // two season receivers would then record under the same name.
        r.seasonSchedule = std::shared_ptr<ISyncSeasons>(self, &m_schedule);
        r.seasonScoreCalculator = std::shared_ptr<ISyncSeasons>(self, &m_score);
        r.cards = self;
        r.crates = self;
        r.ftue = self;
        r.easyRaces = self;
        r.spinner = self;
        r.leaderboards = self;
        r.rewardedAds = self;
        r.grandSlam = self;
        r.liveries = self;
        r.offers = self;
        r.raceWeekends = self;
        r.medals = self;
        r.session = self;
        r.powerUps = self;
        r.objectives = self;
        r.crateQueue = self;
        r.featureRaces = self;
        r.analytics = self;
        r.featureFlags = self;
        r.pitPass = self;
        r.clubs = self;
        r.clubChat = self;
        r.sprintRaces = self;
        r.devad = self;
        r.collectionMilestones = self;
        r.clubTournaments = self;
        r.consent = self;
        return r;
    }

    void Record(const std::string& name, const void* record = nullptr) {
        // Repeated calls add repeated entries here, while the map below keeps just the latest
        // address for a name. Two calls of Cards give Count("Cards") == 2 but one entry in
        // received, holding the second deck.
        calls.push_back(name);
        // The address is for comparison only, since nothing here keeps the record alive. A call
        // without a record and a call handed a null record both store null, so received can't tell
        // them apart.
        received[name] = record;
        // Comes last so that a refused call still shows up in calls and received. Code placed
        // after Record in a receiver method doesn't run when its name is in throwOn.
        if (throwOn.count(name) != 0) throw std::runtime_error("recorded receiver refuses " + name);
    }
    int Count(const std::string& name) const {
        int n = 0;
        // The comparison is evaluated before the conditional, so each entry adds 1 or 0. Names
        // must match exactly, and a name that was never recorded gives 0.
        for (const auto& call : calls) n += call == name ? 1 : 0;
        return n;
    }

    void SetFromSyncResponse(const std::shared_ptr<RemoteConfigDTO>& c) override { Record("RemoteConfig", c.get()); }
    void SetAiTrackLoadoutFeatureFlagFromServer(const std::shared_ptr<RemoteConfigDTO>& c) override {
        // Shares its argument type with the RemoteConfig call, so a test can compare both entries
        // in received to see whether the same config object reached both receivers.
        Record("SimData", c.get());
    }
    void SetDeckFromServer(const std::shared_ptr<CardDeckDTO>& deck) override { Record("Cards", deck.get()); }
    void SetRecordsFromServer(const SyncRecords<CrateRecordDTO>& crates) override { Record("Crates", &crates); }
    void SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& p) override { Record("FtueFlags", p.get()); }
    void UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& p) override { Record("EasyRaces", p.get()); }
    void ParseSpinnerValuesFromResponse(const std::shared_ptr<SpinnerInfoDTO>& s) override { Record("Spinner", s.get()); }
    void SetPendingLeaguePrizesFromServer(const SyncRecords<WeeklyLeaguePendingPrizeDTO>& p) override {
        // For collections the address is that of the SyncRecords object itself, not of its items.
        // It differs if the sync passes a copy, even when the copy holds the same records.
        Record("LeaguePrizes", &p);
    }
    void SetWeeklyLeagueDataFromServer(const std::shared_ptr<WeeklyLeagueDTO>& w) override { Record("WeeklyLeague", w.get()); }
    void SetWeeklyLeaguePlayerDataFromServer(const std::shared_ptr<WeeklyLeaguePlayerDataDTO>& current,
                                             const SyncRecords<WeeklyLeaguePlayerDataDTO>&) override {
        // Records the current player data only; the collection passed as the second argument is
        // dropped.
        Record("WeeklyLeaguePlayer", current.get());
    }
    void OnReceivedAdConfigAndUserProgress(const std::shared_ptr<RewardedAdInfoDTO>& a) override {
        Record("RewardedAds", a.get());
    }
    void SetDatesAndQualificationStateFromServer(const std::shared_ptr<RemoteConfigDTO>&,
                                                 const std::shared_ptr<GrandSlamInfoDTO>& g) override {
        // The remote config that comes along is not recorded, so this entry proves only which
        // Grand Slam record arrived.
        Record("GrandSlam", g.get());
    }
    void SetUpLiveriesFromServer(const std::shared_ptr<LiveryInfoDTO>& l) override { Record("Liveries", l.get()); }
    void ReplaceOffersFromServer(const SyncRecords<OfferReceiptDTO>& receipts, const SyncRecords<OfferDTO>&) override {
        // The receipts stand for the whole call. The offers in the second argument leave no trace.
        Record("Offers", &receipts);
    }
    std::vector<std::string> GetCurrentOfferIds(SyncOfferFilter) const override { return driverUnlockOffers; }
    void MarkOfferSeen(const std::string& id) override {
        // Recorded before the id is saved, so with OfferSeen in throwOn the call is logged but
        // seenOffers stays unchanged. The methods below that save a value do so before recording,
        // and keep it even when they throw.
        Record("OfferSeen");
        seenOffers.push_back(id);
    }
    void SetRaceWeekendDataFromServer(const SyncRecords<RaceWeekendDTO>& e) override { Record("RaceWeekends", &e); }
    void SetRaceWeekendPlayerDataFromServer(const SyncRecords<RaceWeekendPlayerDataDTO>& p) override {
        Record("RaceWeekendPlayers", &p);
    }
    bool HasExpiredPlayerData() const override { return expiredRaceWeekendRecord; }
    base::Event<>& OnPlayerEventDataRefreshCompleted() override { return refreshCompleted; }
    void ProcessResponse(const SyncRecords<MedalItemDTO>& medals, const base::WireArray<base::WireText>&,
                         const base::WireArray<base::WireText>&, int32_t userSeason) override {
        // Saves the season that was passed in, which is separate from userSeason, the answer
        // UserSeason() gives. Comparing the two shows whether the sync handed on the expected
        // season.
        medalSeason = userSeason;
        Record("Medals", &medals);
    }
    int32_t UserSeason() const override { return userSeason; }
    void SetNextAssetsTradeTimestamp(base::DateTime t) override {
        tradeTime = t;
        Record("TradeTime");
    }
    void UpdateWinsRemainingCounter(int32_t wins) override {
        winsRemaining = wins;
        Record("WinsRemaining");
    }
    void ProcessPitPassServerResponse(const std::shared_ptr<PitPassSyncResponse>& p) override { Record("PitPass", p.get()); }
    void ReceiveClubsConfig(const std::shared_ptr<QZ::Clubs::ClubsConfigObject>& c) override { Record("ClubsConfig", c.get()); }
    void ProcessClubServerResponse(const std::shared_ptr<QZ::Clubs::QZClub>& c) override { Record("Club", c.get()); }
    void ParseSyncResponse(bool, int32_t, const std::shared_ptr<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject>& d) override {
        // The first two arguments are ignored, so only the player data object can be checked.
        Record("ClubChat", d.get());
    }
    void ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& s, bool unlocked) override {
        // Kept apart from the log because received holds addresses only. The initial false also
        // remains when the method was never called, so check Count("SprintRaces") as well.
        sprintUnlocked = unlocked;
        Record("SprintRaces", s.get());
    }
    void SetModelFromDTO(const std::shared_ptr<DevadDTO>& d) override { Record("Devad", d.get()); }
    void HandleSyncResponse(const SyncRecords<PowerUpEffectDTO>& p) override { Record("PowerUps", &p); }
    void HandleSyncResponse(const std::shared_ptr<ObjectiveSyncDTO>& o) override { Record("Objectives", o.get()); }
    void HandleSync() override { Record("CrateQueue"); }
    void SetupMilestonesForCurrentSeason(int32_t season) override {
        // This is the one milestone call that saves its season.
        // SetUpCollectionPointsCacheForSeason records its name and drops the argument.
        milestoneSeason = season;
        Record("MilestonesSeason");
    }
    void SetPlayerData(const std::shared_ptr<CollectionPlayerDataDTO>& p) override { Record("MilestonesPlayer", p.get()); }
    void SetUpCollectionPointsCacheForSeason(int32_t) override { Record("MilestonesPoints"); }
    void ParseTournament(const std::shared_ptr<ClubTournamentInfoDTO>& t) override { Record("ClubTournament", t.get()); }
    void SetContentFromServerSync(const std::shared_ptr<FeatureRacesDTO>& f) override { Record("FeatureRaces", f.get()); }
    void KDPStartSession(const std::string& quarnId, int64_t registered, bool isNew, const std::string& ageRange) override {
        // The values fill SessionStart in its declaration order. Swapping quarnId and ageRange in
        // that struct would still compile, as both are strings, and would silently mix them up.
        session = {quarnId, registered, isNew, ageRange};
        Record("DataPlatformSession");
    }
    std::optional<std::string> AgeGroupText() const override { return ageGroup; }
    bool IsFeatureEnabled(std::string_view flag) const override { return enabledFlags.count(std::string(flag)) != 0; }

    struct SessionStart {
        // The defaults are also what a test reads when no session was started, so a registered of
        // 0 alone proves nothing; Count("DataPlatformSession") does.
        std::string quarnId;
        int64_t registered = 0;
        bool isNew = false;
        std::string ageRange;
    };

    std::vector<std::string> calls;
    std::map<std::string, const void*> received;
    std::set<std::string> throwOn;

    // What the doubles answer.
    std::vector<std::string> driverUnlockOffers;
    bool expiredRaceWeekendRecord = false;
    int32_t userSeason = 7;
    std::optional<std::string> ageGroup;
    std::set<std::string> enabledFlags = {"ClubsEnabled", "DevadCreatorRegistrationEnabled"};
    base::Event<> refreshCompleted;

    // What they were given.
    std::vector<std::string> seenOffers;
    int32_t medalSeason = 0;
    base::DateTime tradeTime;
    int32_t winsRemaining = 0;
    bool sprintUnlocked = false;
    int32_t milestoneSeason = 0;
    SessionStart session;

private:
    Seasons m_schedule{*this, "SeasonSchedule"};
    Seasons m_score{*this, "SeasonScore"};
};

}  // namespace pitlune::testing
