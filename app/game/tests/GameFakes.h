/*
 * Lets a test run the game's composition and then read back, from one process-wide list of
 * strings, which rows were made and which calls the fakes took. A test resets the global setup,
 * registers a numbered factory for each of the 54 rows, wakes the game and compares the recorded
 * lines. The feature hooks lead from the setup back to whichever row the live game holds at the
 * moment of the call. GameWorld ties reset and teardown to its own lifetime, while registering
 * rows and waking stay separate steps, so a test can change the setup or a fake in between. The
 * log, the setup and the game's flags are static, so two such worlds must not overlap.
 */
#pragma once
// Recording fakes behind the composition root's row interfaces, and a world in which a game
// wakes: the game object with its UI root and found components, a boot scene at build index 0
// whose Boot makes a new game, the setup reset for every test.

#include "app/game/Boot.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/clubs/IClubServices.h"
#include "features/collection/ICollectionServices.h"
#include "features/crates/ICrateServices.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/IHomeServices.h"
#include "features/progression/IProgressionServices.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/season/ISeasonServices.h"
#include "features/store/IStoreServices.h"
#include "foundation/DontDestroy.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenResourceIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::gametest {

// Every call a fake receives, in order.
inline std::vector<std::string>& Calls() {
    // A static local of an inline function is one object for the whole program, so fakes used from
    // different test sources share this list. It outlives each test and is emptied by
    // ResetGameSetup.
    static std::vector<std::string> calls;
    return calls;
}
inline void Note(std::string what) { Calls().push_back(std::move(what)); }
// Returns copies in the order they were recorded. The prefix is plain text, not a word: "make 1"
// also picks up "make 10" to "make 19", while "make " gives the whole order in which rows were
// built.
inline std::vector<std::string> CallsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& call : Calls()) {
        // With a start position of 0, rfind can match only at the beginning of the string, so this
        // is a prefix test that does not scan the rest of the call.
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    }
    return out;
}
// Needs the whole text to match and gives the first occurrence, so a repeated call is found at its
// earliest place. A missing call gives -1, which is less than any real index: a test that compares
// two positions should also check that the earlier one is not -1.
inline std::ptrdiff_t IndexOf(const std::string& what) {
    auto it = std::find(Calls().begin(), Calls().end(), what);
    return it == Calls().end() ? -1 : it - Calls().begin();
}

// Defines a fake with no members of its own, for rows whose interface asks for nothing. Each one
// is created with make_shared further down, so a pure virtual method added to such an interface
// stops the build until its fake is written out by hand.
#define PITLUNE_FAKE_MARKER(Name, Interface) \
    struct Name : Interface {};

PITLUNE_FAKE_MARKER(FakeOffersNetworkManager, IOffersNetworkManager)
PITLUNE_FAKE_MARKER(FakeMedalManager, IMedalManager)
PITLUNE_FAKE_MARKER(FakeUINotificationManager, IUINotificationManager)
PITLUNE_FAKE_MARKER(FakePlayerStatsManager, IPlayerStatsManager)
PITLUNE_FAKE_MARKER(FakeSeasonCCStore, ISeasonCCStore)
PITLUNE_FAKE_MARKER(FakeAppRating, IAppRating)
PITLUNE_FAKE_MARKER(FakeChatAnalytics, IClubChatAnalyticsCollector)
PITLUNE_FAKE_MARKER(FakeMainScreensState, IMainScreensStateManager)
PITLUNE_FAKE_MARKER(FakeBoostEffects, IBoostEffects)
PITLUNE_FAKE_MARKER(FakeTrackLoader, ITrackLoader)
PITLUNE_FAKE_MARKER(FakeWhatsNew, IWhatsNewPopupManager)

template <class I>
struct DisposeNoted : I {
    // The name goes into the log as it is given, so FakeCrates("CrateManager") records "dispose
    // CrateManager". A fake made without a name records "dispose " with nothing after it.
    explicit DisposeNoted(std::string name = {}) : name(std::move(name)) {}
    void Dispose() override { Note("dispose " + name); }
    std::string name;
};

// This fake and the five after it are components as well as row interfaces, because their rows are
// looked up among the scene's objects instead of being constructed by a factory.
struct FakeCommentary : kiln::Component, ICommentary {};
struct FakeNotificationManager : kiln::Component, INotificationManager {};
struct FakeEasyRaces : kiln::Component, IEasyRacesManager {};
struct FakeLoginManager : kiln::Component, ILoginManager {
    // Records the request and goes no further: no login result follows, so a test that needs one
    // has to bring it about itself.
    void StartLogin() override { Note("Login.StartLogin"); }
};
struct FakeRewardedAds : kiln::Component, IRewardedAdsManager {
    void UpdateAdProgress() override { Note("Ads.UpdateAdProgress"); }
};
struct FakeUserDetails : kiln::Component, IUserDetails {
    void SetId(const std::string&) override {}
};

struct FakeConsent : IPersonalisedAdsConsentManager {
    bool HasRequestedConsentInThePast() const override { return false; }
    bool ShouldRequestConsentOnBoot() const override { return false; }
    // Calls back before returning, so a boot step that waits for consent continues within the same
    // call. An empty callback is skipped.
    void ConfirmTrackingConsent(std::function<void()> done) override { if (done) done(); }
};
struct FakeAccountLinker : IAccountLinker {
    void SetupLoginSuccessListener() override {}
};
struct FakeSync : ISyncManager {
    // One switch answers both HasSynced and IsReady, so the fake cannot be ready without having
    // synced. It starts as false, and a test sets it through Fakes::sync.
    bool synced = false;
    bool HasSynced() const override { return synced; }
    bool IsReady() const override { return synced; }
    void SyncServer() override { Note("Sync.SyncServer"); }
};
struct FakeRaceWeekends : IRaceWeekendManager {
    void Update(float) override { Note("RaceWeekends.Update"); }
    void SetConfigValues(const nlohmann::ordered_json&) override {}
    void Reset() override {}
    void LoadCachedRaceweekendRewards() override {}
    bool RaceWeekendBundlesReady() const override { return true; }
};
struct FakeMatchMaking : IMatchMakingManager {
    // Owned here and empty until a test fills it. GetSessionInfo hands out the bare pointer, which
    // is null while there is no session and is valid only as long as this one is kept.
    std::unique_ptr<Quarn::Core::UDP::SessionInfo> session;
    // The note is written before the callback runs, so whatever the callback records comes after
    // "MatchMaking.EndMatch" in the log. The match ends at once, with no frames in between.
    void EndMatch(std::function<void()> done) override {
        Note("MatchMaking.EndMatch");
        if (done) done();
    }
    Quarn::Core::UDP::SessionInfo* GetSessionInfo() override { return session.get(); }
    void HandleRebootDuringRace() override { Note("MatchMaking.HandleRebootDuringRace"); }
    void UpdateMatchmaking() override { Note("MatchMaking.UpdateMatchmaking"); }
};
struct FakeLeaderboards : ILeaderboardManager {
    void UpdateCooldownTimers(float) override { Note("Leaderboards.UpdateCooldownTimers"); }
    int32_t NumUnclaimedWeeklyLeagueRewards() const override { return 0; }
    int32_t NumberOfDivisions() const override { return 0; }
    // Reports at once that nothing was claimed, in line with the zero unclaimed rewards above.
    void ClaimFirstLeaguePrize(std::function<void(bool)> done) override { if (done) done(false); }
};
struct FakeOffers : IOffersManager {
    void UpdateOfferFromServer(const std::shared_ptr<OfferReceiptDTO>&) override { Note("Offers.UpdateOfferFromServer"); }
    void AddNewOffersReceipts(const std::vector<std::shared_ptr<OfferReceiptDTO>>&) override {
        Note("Offers.AddNewOffersReceipts");
    }
    std::vector<std::shared_ptr<OfferDTO>> GetStoreOffersFlatList() const override {
        // A const method can record because the log is a global list and not a member of the fake.
        Note("Offers.GetStoreOffersFlatList");
        return {};
    }
};
struct FakeCards : ICardManager {
    void UpdateCardRecordsFromServerAndTriggerEvents(const std::vector<std::shared_ptr<CardRecordDTO>>&) override {
        Note("Cards.UpdateCardRecords");
    }
    void UpdateCardRecordFromServerAndTriggerEvents(const std::shared_ptr<CardRecordDTO>&) override {
        Note("Cards.UpdateCardRecord");
    }
    void InitBoostFavouritesCache() override {}
};
struct FakeLoadouts : ILoadoutManager {
    void SetDefaultLoadouts() override { Note("Loadouts.SetDefault"); }
    void MigrateLoadouts() override { Note("Loadouts.Migrate"); }
    void LoadAllSavedLoadouts() override { Note("Loadouts.LoadAll"); }
};
struct FakeStore : IStoreManager {
    void UpdateStore() override { Note("Store.UpdateStore"); }
    void UpdateStoreItemFromServer(const std::shared_ptr<StoreItemDTO>&) override { Note("Store.UpdateStoreItem"); }
    void UpdateObjectivesStoreItemFromServer(const std::shared_ptr<ObjectiveStoreItemDTO>&) override {
        Note("Store.UpdateObjectivesStoreItem");
    }
    void InitialiseStore() override {}
    void InitialiseObjectivesStore() override {}
    // Ready from the start, so code that waits for the store is not held up although
    // InitialiseStore does nothing.
    bool IsReady() const override { return true; }
    void CheckIfStoreContentExpired() override {}
};
struct FakeSeasonScore : ISeasonScoreCalculator {
    int32_t HighestSupportedSeason() const override { return 1; }
    int32_t HighestAnnouncedSeasonYear() const override { return 2026; }
    SeasonStage CurrentSeasonStage() const override { return SeasonStage::InProgress; }
    // Gives -1 whatever the progress, the same number that the season hook below returns when
    // there is no calculator. A test cannot tell the two cases apart by this value.
    int32_t GetHighestMilestoneIndex(float) const override { return -1; }
};
// A collector that records nothing: the base of the tests' collectors, which override only
// what they look at.
struct QuietCollector : Quarn::Analytics::IAnalyticsCollector {
    void ClearStats() override {}
    void KDPDisconnect() override {}
    void LogHttpErrorPopup(int, const std::string&) override {}
    void OnApplicationPause(bool) override {}
    void SocialButtonPressed(const std::string&) override {}
    void Update() override {}
    void StartBootTracking() override {}
    void FinishBootTracking(const FeatureFlagsManager*) override {}
    void LogPlayerUnresolvedRace() override {}
    void ReportCurrencyChange(QZCurrencyType, int64_t, int64_t) override {}
    void ReportFlagsChange(int32_t, int32_t) override {}
};
struct FakeSpinner : ISpinnerState {
    // The earliest time there is, so compared with the test clock the next free spin already lies
    // in the past.
    base::DateTime NextFreeSpinUse() const override { return base::DateTime::MinValue; }
};
struct FakeCrates : DisposeNoted<ICrateManager> {
    using DisposeNoted::DisposeNoted;
    // Answers yes so that the isFreeCrateAvailable hook gets past its first condition and its
    // result depends on the first-run manager.
    bool IsFreeCrateAvailable() const override { return true; }
    void SetRecordsFromServer(const std::vector<std::shared_ptr<CrateRecordDTO>>&) override {
        Note("Crates.SetRecordsFromServer");
    }
    void UpdateFreeCrateTimeFromServer(base::DateTime) override { Note("Crates.UpdateFreeCrateTime"); }
};
struct FakeClubLeaderboards : IClubLeaderboardManager {
    void UpdateCooldownTimers(float) override { Note("ClubLeaderboards.UpdateCooldownTimers"); }
    void RefreshExhibitionLeaderboardData() override { Note("ClubLeaderboards.RefreshExhibition"); }
};
struct FakeClubs : DisposeNoted<IQZClubManager> {
    using DisposeNoted::DisposeNoted;
    // Held by value, so the pointer given out by ClubLeaderboardManager stays valid as long as
    // this fake lives.
    FakeClubLeaderboards leaderboards;
    // Set to false to make ClubLeaderboardManager return null, for the path where the club manager
    // exists but has no leaderboards.
    bool withLeaderboards = true;
    void Init() override { Note("Clubs.Init"); }
    bool CanTrySocketConnection() const override { return false; }
    void OpenSocketConnection() override {}
    IClubsInboxManager* ClubsInboxManager() override { return nullptr; }
    IClubLeaderboardManager* ClubLeaderboardManager() override { return withLeaderboards ? &leaderboards : nullptr; }
    void AddClubIdToRecentlyDeletedList(const base::Guid&) override {}
};
struct FakeChat : DisposeNoted<IClubChatManager> {
    using DisposeNoted::DisposeNoted;
    void OpenSocketConnection() override { Note("Chat.OpenSocketConnection"); }
    void CloseSocketConnection() override { Note("Chat.CloseSocketConnection"); }
};
struct FakeSocket : DisposeNoted<ISocketManager> {
    using DisposeNoted::DisposeNoted;
    // Returned unchanged by SocketClosed. A test flips it to play a lost connection; no method of
    // the fake changes it.
    bool closed = false;
    bool SocketClosed() const override { return closed; }
    void StartUpdateRoutine() override { Note("ChatSocket.StartUpdateRoutine"); }
};
struct FakeCampaigns : IQZCampaignManager {
    int32_t fetchCount = 0;
    void Init() override { Note("Campaigns.Init"); }
    int32_t FirebaseFetchCount() const override { return fetchCount; }
    void IncrementFirebaseFetchCount() override { ++fetchCount; }
};
struct FakeRemoteConfig : IRemoteConfigManager {
    std::map<int, DataFetchedCallback> callbacks;
    // Handles start at 1 and only grow, so a removed handle is not given out again. After adding
    // two callbacks (1 and 2) and removing 1, the next one added gets 3.
    int next = 1;
    int AddOnDataFetchedCallback(DataFetchedCallback callback) override {
        // Stored under the current value of next, which is raised only in the return statement, so
        // the handle returned is the key just used.
        callbacks[next] = std::move(callback);
        return next++;
    }
    // Erasing a handle that is not in the map does nothing, so removing twice is harmless.
    void RemoveOnDataFetchedCallback(int handle) override { callbacks.erase(handle); }
    // Each fetch as "environment|user|series".
    std::vector<std::string> fetches;
    // Records the request without answering it. The stored callbacks are not run from here; a test
    // that wants a fetch to arrive calls them through the public map. A fetch for environment "e",
    // user "u" and 3 series is kept as "e|u|3".
    void FetchData(const std::string& environmentId, const std::string& userId, int32_t maxSeries) override {
        fetches.push_back(environmentId + "|" + userId + "|" + std::to_string(maxSeries));
    }
    bool IsFetchComplete() const override { return true; }
    RemoteConfigData FetchedData() const override { return {}; }
};
// Keeps flag values and change handlers so that a test can change a flag while the game runs.
// Handlers come in two kinds: those without an owner stay until the whole set is cleared, and
// those with an owner can be removed one by one.
struct FakeFlags : DisposeNoted<IFeatureFlagsManager> {
    using DisposeNoted::DisposeNoted;
    std::map<FeatureFlagKey, bool> values;
    std::vector<std::pair<FeatureFlagKey, std::function<void(bool)>>> callbacks;
    bool IsFeatureEnabled(FeatureFlagKey key) const override {
        // Uses find because operator[] would insert an entry and cannot be called in a const
        // method. A flag that was not set reads as disabled.
        auto it = values.find(key);
        return it != values.end() && it->second;
    }
    // The handlers added with an owner (the scene components'), by flag and owner.
    std::map<std::pair<FeatureFlagKey, const void*>, std::function<void(bool)>> owned;
    // Appends without looking for duplicates, so a flag may have several handlers here and they
    // run in the order they were added.
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, std::function<void(bool)> handler) override {
        callbacks.emplace_back(key, std::move(handler));
    }
    // The pair of flag and owner is the key, so adding again for the same pair replaces the
    // earlier handler. One owner can still listen to several flags.
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner, std::function<void(bool)> handler) override {
        owned[{key, owner}] = std::move(handler);
    }
    void RemoveOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner) override { owned.erase({key, owner}); }
    // Drops both kinds of handler but leaves the values, so flags read the same afterwards. The
    // note lets a test check when this happens relative to the dispose calls.
    void ClearOnFeatureFlagChangedCallbacks() override {
        Note("Flags.ClearCallbacks");
        callbacks.clear();
        owned.clear();
    }
    bool HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey) const override { return false; }
    void ReportFeatureFlagChangedAnalytics() override {}
    // Drives a flag change from a test. Handlers run on every call, also when the value is the
    // same as before, and the ones without an owner go first.
    void Set(FeatureFlagKey key, bool value) {
        // Stored before the handlers run, so a handler that asks IsFeatureEnabled sees the new
        // value.
        values[key] = value;
        for (auto& [k, handler] : callbacks) {
            if (k == key) handler(value);
        }
        // The copy keeps the loop valid when a handler erases its own entry from owned. It also
        // fixes who is told: handlers present at this point run, and one added during the loop
        // waits for the next change.
        const auto handlers = owned;  // a handler may remove itself
        for (const auto& [k, handler] : handlers) {
            if (k.first == key) handler(value);
        }
    }
};
struct FakePitPass : IPitPassManager {
    // The openPitPass hook gives a pass only if this is true and current is set. With the defaults
    // both are missing, so the hook returns null.
    bool enabledAndUnlocked = false;
    std::shared_ptr<PitPassDTO> current;
    bool IsFeatureEnabledAndUnlocked() const override { return enabledAndUnlocked; }
    std::shared_ptr<PitPassDTO> CurrentPitPass() const override { return current; }
};
struct FakeSprint : ISprintRacesManagerWrapper {
    bool CanParticipate() const override { return false; }
    // std::to_string turns the bool into an int, so the log reads "Sprint.Refresh 1" or
    // "Sprint.Refresh 0", not true or false. The other wrapper fakes below write their flag in the
    // same way.
    void RefreshImplementation(bool enabled) override { Note("Sprint.Refresh " + std::to_string(enabled)); }
};
struct FakeCreatorCodes : IDevadCreatorCodeManagerWrapper {
    void RefreshImplementation(bool enabled) override { Note("CreatorCodes.Refresh " + std::to_string(enabled)); }
};
struct FakeMilestones : ICollectionMilestonesManagerWrapper {
    void SetImplementation(bool enabled) override { Note("Milestones.SetImplementation " + std::to_string(enabled)); }
};
struct FakeTournaments : DisposeNoted<IClubTournamentManagerWrapper> {
    using DisposeNoted::DisposeNoted;
    void RefreshImplementation(bool enabled) override { Note("Tournaments.Refresh " + std::to_string(enabled)); }
};
struct FakeQueueingCache : DisposeNoted<ICrateRecordQueueingCache> {
    using DisposeNoted::DisposeNoted;
};
struct FakePowerUps : DisposeNoted<IPowerUpsManager> {
    using DisposeNoted::DisposeNoted;
    // Keeps the context of the latest call alive, so a test can check that the caller passed on
    // the context it was given. The effects themselves are not looked at.
    std::shared_ptr<const ChangeContext> lastContext;
    void ParsePowerUpEffects(const std::vector<std::shared_ptr<PowerUpEffectDTO>>&,
                             const std::shared_ptr<const ChangeContext>& context) override {
        lastContext = context;
        Note("PowerUps.ParsePowerUpEffects");
    }
    // Having no effects makes the hasCrateTimeReductionEffect hook answer false even when this row
    // exists.
    bool HasEffect(PowerUpType) const override { return false; }
};
struct FakeObjectives : DisposeNoted<IObjectivesManager> {
    using DisposeNoted::DisposeNoted;
    void UpdateObjectiveProgress(const std::vector<std::shared_ptr<ProgressDTO>>&) override {
        Note("Objectives.UpdateObjectiveProgress");
    }
    // The amount is part of the text, sign included: a change of -5 is recorded as
    // "Objectives.ChangeCurrentObjectivePoints -5".
    void ChangeCurrentObjectivePoints(int64_t delta) override {
        Note("Objectives.ChangeCurrentObjectivePoints " + std::to_string(delta));
    }
};
struct FakeTutorials : DisposeNoted<ITutorialsManager> {
    using DisposeNoted::DisposeNoted;
};
struct FakeSimData : ISimDataManager {
    std::shared_ptr<const GameRules> DefaultGameRules() const override { return nullptr; }
};
struct FakeFeatureRaces : IFeatureRacesDataManager {
    void UpdateContentFromRaceRoundup(const std::shared_ptr<FeatureRacesDTO>&) override {
        Note("FeatureRaces.UpdateContentFromRaceRoundup");
    }
};
struct FakeABTests : IABTestManager {
    void Init() override {}
};
struct FakeGrandSlam : IChampionsGrandSlamManager {
    void SetRemoteConfigValues(const nlohmann::ordered_json&) override {}
};
struct FakeWebStore : DisposeNoted<IWebStoreManager> {
    using DisposeNoted::DisposeNoted;
    // The three tasks finish without doing any work, so code that awaits them goes on with no
    // purchases found.
    kiln::Task Initialise() override { co_return; }
    kiln::Task CheckForUnclaimedPurchases() override { co_return; }
    kiln::Task FetchUnclaimedPurchases() override { co_return; }
    bool HasUnclaimedPurchases() const override { return false; }
    bool FetchUnclaimedPurchasesInBoot() const override { return false; }
    // Keeps the complete settings for a test to inspect, but logs only the boot fetch flag, as 1
    // or 0. That is enough to see in the log when the settings arrived and whether they turned the
    // fetch on.
    void SetSettings(const WebStoreSettings& s) override {
        settings = s;
        Note("WebStore.SetSettings " + std::to_string(s.NetworkSettings.FetchUnclaimedPurchasesInBoot));
    }
    WebStoreSettings settings;
};
struct FakeDisposablePalette : IDisposable {
    void Dispose() override { Note("dispose Palette"); }
};

// A session state that records what the post-processing hands it.
class FakeSessionState : public ISessionState {
public:
    FakeSessionState(std::shared_ptr<PlayerProfile> player, std::shared_ptr<PlayerProfile> rival, std::string culture)
        : m_player(std::move(player)), m_rival(std::move(rival)), m_culture(std::move(culture)) {}
    const std::string& CultureInfo() const override { return m_culture; }
    std::shared_ptr<PlayerProfile> PlayerUserData() const override { return m_player; }
    std::shared_ptr<PlayerProfile> RivalUserData() const override { return m_rival; }
    void SetFrameId(const std::string& frameId) override { Note("Session.SetFrameId " + frameId); }
    int32_t CrateTimeReduction() const override { return m_reduction; }
    void SetCrateTimeReduction(int32_t reduction) override {
        m_reduction = reduction;
        Note("Session.SetCrateTimeReduction");
    }
    std::optional<base::DateTime> CrateTimeReductionExpiry() const override { return m_expiry; }
    void SetCrateTimeReductionExpiry(base::DateTime expiry) override {
        m_expiry = expiry;
        Note("Session.SetCrateTimeReductionExpiry");
    }
    // Does not follow the stored reduction or its expiry: the state stays None even after both
    // setters have been called.
    TimeReductionState GetTimeReductionState(base::DateTime) const override { return TimeReductionState::None; }
    // Records the call and keeps the context, but ignores the profile that came from the server.
    // PlayerUserData still returns the profile given to the constructor.
    void UpdateProfileFromServer(const QZUserAppProfile&, const std::shared_ptr<const ChangeContext>& context) override {
        lastContext = context;
        Note("Session.UpdateProfileFromServer");
    }
    int64_t LegacyPoints() const override { return m_legacy; }
    void UpdateLegacyPoints(int64_t value, const std::shared_ptr<const ChangeContext>& context) override {
        m_legacy = value;
        lastContext = context;
        Note("Session.UpdateLegacyPoints");
    }
    // Shared by UpdateProfileFromServer and UpdateLegacyPoints, so it holds the context of
    // whichever ran last.
    std::shared_ptr<const ChangeContext> lastContext;

private:
    std::shared_ptr<PlayerProfile> m_player, m_rival;
    std::string m_culture;
    int32_t m_reduction = 0;
    // Empty until the setter is called, which lets a test tell "no expiry was sent" from any
    // actual date.
    std::optional<base::DateTime> m_expiry;
    int64_t m_legacy = 0;
};

// The fakes a test world registers, reachable by the test.
struct Fakes {
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>();
    std::shared_ptr<FakeOffers> offers = std::make_shared<FakeOffers>();
    std::shared_ptr<FakeFlags> flags = std::make_shared<FakeFlags>("FeatureFlagsManager");
    std::shared_ptr<FakeClubs> clubs = std::make_shared<FakeClubs>("QZClubManager");
    std::shared_ptr<FakeChat> chat = std::make_shared<FakeChat>("ClubChatManager");
    std::shared_ptr<FakeSocket> socket = std::make_shared<FakeSocket>("ClubChatSocketManager");
    std::shared_ptr<FakeMatchMaking> matchmaking = std::make_shared<FakeMatchMaking>();
    std::shared_ptr<FakePowerUps> powerUps = std::make_shared<FakePowerUps>("PowerUpsManager");
    std::shared_ptr<FakeRemoteConfig> remoteConfig = std::make_shared<FakeRemoteConfig>();
};

// Registers a recording factory for every row: each notes "make <n>" and gives a fake.
inline void RegisterEveryRow(GameRowFactories& f, Fakes& fakes) {
    // Wraps a factory so that its number is recorded first. As the note comes before the work,
    // anything that the factory causes to be recorded follows its own "make" line.
    auto noted = [](int n, auto make) {
        return [n, make](GameBuildContext& context) {
            Note("make " + std::to_string(n));
            return make(context);
        };
    };
    // Registers a row whose object is looked up by component type, in three steps that depend on
    // their order: install the lookup, take it out again with Get, then register a version that
    // records and calls it. Reading the lookup after the second registration would fetch the
    // recording version instead.
    auto found = [&f]<int N, class C>() {
        f.RegisterFound<N, C>();
        // Copied by auto and then captured by value, so the recording factory keeps the original
        // lookup even though the row's entry is replaced on the next line.
        auto inner = f.Get(N);
        f.Register<N>([inner](GameBuildContext& context) {
            Note("make " + std::to_string(N));
            // The cast restores the interface type that row N expects.
            return std::static_pointer_cast<GameRowInterface<N>>(inner(context));
        });
    };
    // Neither the number nor the type appears in the lambda's parameters, so they cannot be
    // deduced and its call operator has to be named with explicit template arguments.
    found.template operator()<1, QuarnScreenManager>();
    found.template operator()<2, FakeLoginManager>();
    found.template operator()<3, FakeNotificationManager>();
    found.template operator()<4, FakeCommentary>();
    found.template operator()<5, ContentManager>();
    found.template operator()<6, FakeRewardedAds>();
    found.template operator()<7, FakeEasyRaces>();
    // Its header clashes with the wire catalogue (see README.md): made empty here.
    f.Register<8>(noted(8, [](auto&) { return std::shared_ptr<DynamicLocalisationManager>(); }));
    f.Register<9>(noted(9, [](auto&) { return std::make_shared<FakeConsent>(); }));
    f.Register<10>(noted(10, [](auto&) { return std::make_shared<FakeAccountLinker>(); }));
    // Captures the pointer by value, so if this factory runs more than once it gives the same
    // object each time. Rows that call make_shared in the factory give a new one instead.
    f.Register<11>(noted(11, [s = fakes.sync](auto&) { return s; }));
    f.Register<12>(noted(12, [](auto&) { return std::make_shared<FakeRaceWeekends>(); }));
    f.Register<13>(noted(13, [m = fakes.matchmaking](auto&) { return m; }));
    f.Register<14>(noted(14, [](auto&) { return std::make_shared<FakeLeaderboards>(); }));
    f.Register<15>(noted(15, [o = fakes.offers](auto&) { return o; }));
    f.Register<16>(noted(16, [](auto&) { return std::make_shared<FakeOffersNetworkManager>(); }));
    f.Register<17>(noted(17, [](auto&) { return std::make_shared<FakeMedalManager>(); }));
    f.Register<18>(noted(18, [](auto&) { return std::make_shared<FakeCards>(); }));
    f.Register<19>(noted(19, [](auto&) { return std::make_shared<FakeUINotificationManager>(); }));
    f.Register<20>(noted(20, [](auto&) { return std::make_shared<FakeStore>(); }));
    f.Register<21>(noted(21, [](auto&) { return std::make_shared<FakePlayerStatsManager>(); }));
    f.Register<22>(noted(22, [](auto&) { return std::make_shared<FakeSeasonScore>(); }));
    f.Register<23>(noted(23, [](auto&) { return std::make_shared<FakeSeasonCCStore>(); }));
    f.Register<24>(noted(24, [](auto&) { return std::make_shared<FakeAppRating>(); }));
    f.Register<25>(noted(25, [](auto&) { return std::make_shared<FakeSpinner>(); }));
    // Asks the build context for what a crate manager needs although the fake uses none of it, so
    // this row still exercises the context.
    f.Register<26>(noted(26, [](GameBuildContext& context) {
        // The crate manager's arguments: the shared time provider and the offers delegate.
        context.TimeProvider();
        // The first pair of parentheses obtains the delegate and the second one runs it, so the
        // delegate is tried out while the game is still being built.
        context.OffersFlatList()();
        return std::make_shared<FakeCrates>("CrateManager");
    }));
    f.Register<27>(noted(27, [c = fakes.clubs](auto&) { return c; }));
    // One row yields two managers: the chat and its socket travel together in a ClubChatGraph.
    // Both are the objects from Fakes, so a test can reach each of them directly. The scheduler is
    // requested from the context, but its result is not used.
    f.Register<28>(noted(28, [chat = fakes.chat, socket = fakes.socket](GameBuildContext& context) {
        context.Scheduler();
        return std::make_shared<ClubChatGraph>(ClubChatGraph{chat, socket});
    }));
    f.Register<29>(noted(29, [](auto&) { return std::make_shared<FakeChatAnalytics>(); }));
    // Gives a null pointer of the right type: the row is recorded as made, but the game holds
    // nothing for it. Row 53 does the same.
    f.Register<30>(noted(30, [](auto&) { return std::shared_ptr<LanguageProfanityManager>(); }));
    found.template operator()<31, FakeUserDetails>();
    f.Register<32>(noted(32, [](auto&) { return std::make_shared<FakeCampaigns>(); }));
    f.Register<33>(noted(33, [](auto&) { return std::make_shared<FakeMainScreensState>(); }));
    f.Register<34>(noted(34, [r = fakes.remoteConfig](auto&) { return r; }));
    f.Register<35>(noted(35, [fl = fakes.flags](auto&) { return fl; }));
    f.Register<36>(noted(36, [](auto&) { return std::make_shared<FakePitPass>(); }));
    f.Register<37>(noted(37, [](auto&) { return std::make_shared<FakeSprint>(); }));
    f.Register<38>(noted(38, [](auto&) { return std::make_shared<FakeCreatorCodes>(); }));
    f.Register<39>(noted(39, [](auto&) { return std::make_shared<FakeMilestones>(); }));
    f.Register<40>(noted(40, [](auto&) { return std::make_shared<FakeTournaments>("ClubTournamentManager"); }));
    f.Register<41>(noted(41, [](auto&) { return std::make_shared<FakeQueueingCache>("CrateRecordQueueingCache"); }));
    f.Register<42>(noted(42, [](auto&) { return std::make_shared<FakeBoostEffects>(); }));
    f.Register<43>(noted(43, [p = fakes.powerUps](auto&) { return p; }));
    f.Register<44>(noted(44, [](auto&) { return std::make_shared<FakeObjectives>("ObjectivesManager"); }));
    f.Register<45>(noted(45, [](auto&) { return std::make_shared<FakeTutorials>("TutorialsManager"); }));
    f.Register<46>(noted(46, [](auto&) { return std::make_shared<FakeSimData>(); }));
    f.Register<47>(noted(47, [](auto&) { return std::make_shared<FakeFeatureRaces>(); }));
    f.Register<48>(noted(48, [](auto&) { return std::make_shared<FakeTrackLoader>(); }));
    f.Register<49>(noted(49, [](auto&) { return std::make_shared<FakeABTests>(); }));
    f.Register<50>(noted(50, [](auto&) { return std::make_shared<FakeGrandSlam>(); }));
    f.Register<51>(noted(51, [](auto&) { return std::make_shared<FakeWhatsNew>(); }));
    f.Register<52>(noted(52, [](auto&) { return std::make_shared<FakeWebStore>("WebStoreManager"); }));
    f.Register<53>(noted(53, [](auto&) { return std::shared_ptr<AddressablesManager>(); }));
    f.Register<54>(noted(54, [](auto&) { return std::make_shared<FakeLoadouts>(); }));
}

// A popup the screen manager can open: the smallest template it accepts.
inline void RegisterPopup(kiln::Engine& engine, std::vector<ScreenResource>& popups, PopupNames name) {
    const std::string path = "UI/" + std::string(UIEnumName(name));
    popups.emplace_back(std::string(UIEnumName(name)), ScreenResourceIndex::Of(name), path,
                        QuarnScreenManagerScreenUsage::Frontend, false);
    // Runs later, when the template is instantiated, so it captures only the engine, by reference.
    // The engine has to outlive every use of the template.
    engine.GetResources().RegisterTemplate(path, [&engine](kiln::GameObject& root) {
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::CanvasGroup>();
        root.AddComponent<kiln::Animator>();
        root.AddComponent<QuarnAnimatedUI>();
        // The canvas is a child of the popup's root, while the group, the animator and the popup
        // component sit on the root itself.
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas", &root);
        kiln::EnsureRectTransform(canvas).Stretch();
        canvas.AddComponent<kiln::Canvas>();
        // The animator added above is given nothing to play, so the popup is told to use no
        // animation.
        root.AddComponent<QuarnPopupBase<QuarnPopupData>>().SetAnimationType(ScreenAnimationNames::None);
    });
}

// The setup every test starts from: no factories, a UTC clock counting the engine's real
// time from a fixed date, a recording session state, a boot scene whose Boot makes a new game.
// The features' hooks as their modules fill them (features/<feature>/module/<Feature>Module.cpp),
// here over whatever rows a test registers: each reaches its row of the live game, if any.
inline void InstallFeatureHooks(GameFeatureHooks& hooks) {
    hooks.collection.cardRecordsFromServer = [](const ReplyRecords<CardRecordDTO>& records) {
        if (ICardManager* cards = Game::CardManager()) cards->UpdateCardRecordsFromServerAndTriggerEvents(records);
    };
    hooks.collection.cardRecordFromServer = [](const std::shared_ptr<CardRecordDTO>& record) {
        if (ICardManager* cards = Game::CardManager()) cards->UpdateCardRecordFromServerAndTriggerEvents(record);
    };
    hooks.collection.powerUpEffectsFromServer = [](const ReplyRecords<PowerUpEffectDTO>& effects, const ReplyContext& context) {
        if (IPowerUpsManager* powerUps = Game::PowerUpsManager()) powerUps->ParsePowerUpEffects(effects, context);
    };
    hooks.collection.hasCrateTimeReductionEffect = [] {
        const IPowerUpsManager* powerUps = Game::PowerUpsManager();
        return powerUps != nullptr && powerUps->HasEffect(PowerUpType::PowerUpTimeCrateReduction);
    };
    hooks.collection.setDefaultLoadouts = [] {
        if (ILoadoutManager* loadouts = Game::LoadoutManager()) loadouts->SetDefaultLoadouts();
    };
    hooks.crates.freeCrateTimeFromServer = [](base::DateTime claimTime) {
        if (ICrateManager* crates = Game::CrateManager()) crates->UpdateFreeCrateTimeFromServer(claimTime);
    };
    hooks.crates.crateRecordsFromServer = [](const ReplyRecords<CrateRecordDTO>& records) {
        if (ICrateManager* crates = Game::CrateManager()) crates->SetRecordsFromServer(records);
    };
    // Two conditions: the crate manager must offer a free crate, and the first-run manager, if
    // there is one, must allow opening it. With FakeCrates and no first-run manager the answer is
    // true; without a crate row it is false.
    hooks.crates.isFreeCrateAvailable = [] {
        const ICrateManager* crates = Game::CrateManager();
        if (crates == nullptr || !crates->IsFreeCrateAvailable()) return false;
        // The ftue entry of the setup is itself a callable that a test may leave unset, so it is
        // checked before the call. Its result may be null as well and is checked on the next line.
        const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue == nullptr || ftue->CanOpenFreeCrate();
    };
    // Puts the same two-step lookup in one place for the hooks below. They capture it by copy
    // because this local is gone once the function returns.
    auto firstRun = []() -> IFTUEManager* { return Game::Setup().ftue ? Game::Setup().ftue() : nullptr; };
    hooks.firstRun.inProgress = [firstRun] {
        const IFTUEManager* ftue = firstRun();
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    hooks.firstRun.forceFinishForSeasonChange = [firstRun] {
        if (IFTUEManager* ftue = firstRun()) ftue->ForceFinishFTUEDueToSeasonChange();
    };
    hooks.firstRun.destroyRunningFlowUi = [firstRun] {
        // Acts only while the flow is running, so a manager that exists but is idle is left alone.
        if (IFTUEManager* ftue = firstRun(); ftue && ftue->IsFtueRunning()) ftue->ForceDestroyImmediateFtueUi();
    };
    hooks.firstRun.restartHidden = [firstRun] {
        if (IFTUEManager* ftue = firstRun()) {
            // The restart comes first, so that Hide applies to the flow that has just been started
            // again.
            ftue->Restart();
            ftue->Hide();
        }
    };
    hooks.progression.objectiveProgressFromServer = [](const ReplyRecords<ProgressDTO>& progress) {
        if (IObjectivesManager* objectives = Game::ObjectivesManager()) objectives->UpdateObjectiveProgress(progress);
    };
    hooks.progression.changeObjectivePoints = [](int64_t delta) {
        if (IObjectivesManager* objectives = Game::ObjectivesManager()) objectives->ChangeCurrentObjectivePoints(delta);
    };
    // Null stands for both "no such row" and "not enabled or not unlocked". A caller must also
    // expect null from an open feature, because CurrentPitPass may have no pass to give.
    hooks.progression.openPitPass = []() -> std::shared_ptr<PitPassDTO> {
        const IPitPassManager* pitPass = Game::PitPassManager();
        if (pitPass == nullptr || !pitPass->IsFeatureEnabledAndUnlocked()) return nullptr;
        return pitPass->CurrentPitPass();
    };
    hooks.raceEvents.featureRacesFromRoundup = [](const std::shared_ptr<FeatureRacesDTO>& featureRaces) {
        if (IFeatureRacesDataManager* manager = Game::FeatureRacesDataManager()) manager->UpdateContentFromRaceRoundup(featureRaces);
    };
    hooks.raceEvents.grandSlamRemoteConfig = [](const RemoteConfigData& data) {
        if (IChampionsGrandSlamManager* grandSlam = Game::ChampionsGrandSlamManager()) {
            // The data is turned into text and parsed again to get the JSON type that the manager
            // takes. With exceptions switched off, text that is not valid JSON gives a discarded
            // value instead of throwing, and that value is what the manager then receives.
            grandSlam->SetRemoteConfigValues(nlohmann::ordered_json::parse(data.ToString(), nullptr, false));
        }
    };
    hooks.store.storeItemFromServer = [](const std::shared_ptr<StoreItemDTO>& item) {
        if (IStoreManager* store = Game::StoreManager()) store->UpdateStoreItemFromServer(item);
    };
    hooks.store.objectivesStoreItemFromServer = [](const std::shared_ptr<ObjectiveStoreItemDTO>& item) {
        if (IStoreManager* store = Game::StoreManager()) store->UpdateObjectivesStoreItemFromServer(item);
    };
    hooks.store.offerReceiptFromServer = [](const std::shared_ptr<OfferReceiptDTO>& receipt) {
        if (IOffersManager* offers = Game::OffersManager()) offers->UpdateOfferFromServer(receipt);
    };
    hooks.store.offerReceiptsFromServer = [](const ReplyRecords<OfferReceiptDTO>& receipts) {
        if (IOffersManager* offers = Game::OffersManager()) offers->AddNewOffersReceipts(receipts);
    };
    hooks.store.webStoreRemoteConfig = [](const RemoteConfigData& data) {
        if (IWebStoreManager* webStore = Game::WebStoreManager()) {
            // Hands the game's default settings to the conversion along with the fetched data,
            // then passes the result to the row in one call.
            webStore->SetSettings(GameRemoteConfigApplier::WebStoreSettingsFrom(data, Game::DefaultWebStoreSettings()));
        }
    };
    // Looks the row up again on every call, which is why the hooks below can call it first as a
    // test for null and then for the value.
    auto calculator = [] { return static_cast<const ISeasonScoreCalculator*>(Game::SeasonScoreCalculator()); };
    // Without a calculator the season counts as in progress, which agrees with isScoreHubOpen
    // answering false in that case. The numeric hooks below fall back to 0, and the milestone
    // index to -1.
    hooks.season.currentStage = [calculator] { return calculator() ? calculator()->CurrentSeasonStage() : SeasonStage::InProgress; };
    hooks.season.highestSupportedSeason = [calculator] { return calculator() ? calculator()->HighestSupportedSeason() : 0; };
    hooks.season.highestAnnouncedSeasonYear = [calculator] { return calculator() ? calculator()->HighestAnnouncedSeasonYear() : 0; };
    hooks.season.highestMilestoneIndex = [calculator](float progress) {
        return calculator() ? calculator()->GetHighestMilestoneIndex(progress) : -1;
    };
    hooks.season.isScoreHubOpen = [calculator] {
        return calculator() != nullptr && calculator()->CurrentSeasonStage() == SeasonStage::ScoreHubOpen;
    };
    hooks.clubs.addRecentlyDeletedClub = [](const base::Guid& clubId) {
        if (IQZClubManager* clubs = Game::QZClubManager()) clubs->AddClubIdToRecentlyDeletedList(clubId);
    };
}

// Undoes what an earlier test left in static storage, because those values last as long as the
// process. It has to run before the game wakes, and a test's own changes to the setup belong after
// it, since the setup is replaced as a whole here.
inline void ResetGameSetup(kiln::Engine& engine) {
    Calls().clear();
    // A known power class, so that waking does not start the platform core (which writes the
    // device identity file).
    QuarnCore::g_nPower = 1;
    QZLogUtil::Destroy();
    // Replaces hooks, factories and overrides in one assignment. The feature hooks and the
    // functions set below must therefore come after this line, or they would be wiped out.
    Game::Setup() = GameSetup{};
    Game::IsLoaded = false;
    Game::IsRestarting = false;
    Game::AccountDeletionInProgress = false;
    Game::SetRace(nullptr);
    GameSetup& setup = Game::Setup();
    InstallFeatureHooks(setup.features);
    // Time moves only with the engine: after 90 seconds of its real time the clock shows 12:01:30
    // on the same day. The engine is captured by reference, so this function must not be called
    // once the engine is gone; TearDownGame drops it with the setup.
    setup.utcNow = [&engine] {
        return base::DateTime(2026, 12, 1, 12, 0, 0).AddSeconds(engine.GetTime().GetRealtimeSinceStartupAsDouble());
    };
    // A fixed culture keeps results from depending on the language settings of the machine that
    // runs the tests.
    setup.deviceCulture = [] { return std::string("en-GB"); };
    // Lets the game create its session state as usual while a test gets a FakeSessionState, with
    // the profiles and culture that the game chose.
    setup.makeSessionState = [](std::shared_ptr<PlayerProfile> player, std::shared_ptr<PlayerProfile> rival,
                                const std::string& culture) {
        return std::make_shared<FakeSessionState>(std::move(player), std::move(rival), culture);
    };
    // Scenes are added only while the list is empty, so a second reset on the same engine does not
    // register them twice. The order matters: Boot goes in first and gets index 0, and the empty
    // Main scene gets index 1.
    if (engine.GetSceneManager().GetSceneCountInBuildSettings() == 0) {
        engine.GetSceneManager().AddToBuild("Boot", [](kiln::Engine& e) { e.CreateGameObject("Boot").AddComponent<Boot>(); });
        engine.GetSceneManager().AddToBuild("Main", [](kiln::Engine&) {});
    }
}

// Works whether or not a game was woken: without one, the first step is skipped and the global
// state is still cleared. The call log is left as it is, so whatever is recorded during teardown
// can be read until the next reset.
inline void TearDownGame() {
    // The object goes first, while the setup and its hooks are still in place for any code that
    // runs during destruction. The immediate form is used because no further frame will come to
    // complete a delayed one.
    if (Game* game = Game::Instance()) kiln::DestroyImmediate(&game->GetGameObject());
    QuarnSingleton<Game>::Destroy();
    Game::Setup() = GameSetup{};
    // The handler pointer and the router's stored values are global, so without these two lines
    // they would carry over into the next test.
    RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    EventRouter::Global().ClearPersistentValues();
}

// Builds the game object with its UI root (holding a screen manager that knows the yes/no
// popup) and the found components, then adds the game, which wakes.
inline Game& WakeGameIn(kiln::Engine& engine) {
    engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
    kiln::GameObject& root = engine.CreateGameObject("Game");
    kiln::GameObject& ui = engine.CreateGameObject("QuarnUI", &root);
    kiln::GameObject& managerObject = engine.CreateGameObject("ScreenManager", &ui);
    // Switched off while its popup list is being filled, so that the manager starts with both
    // popups already listed. Adding the component to an active object would start it with an empty
    // list.
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<QuarnScreenManager>();
    RegisterPopup(engine, manager.m_popups, PopupNames::YesNoPopup);
    RegisterPopup(engine, manager.m_popups, PopupNames::NewContentPopup);
    managerObject.SetActive(true);
    engine.CreateGameObject("Login", &root).AddComponent<FakeLoginManager>();
    kiln::GameObject& notifications = engine.CreateGameObject("Notifications", &root);
    notifications.AddComponent<FakeNotificationManager>();
    // The component is added first and the object switched off afterwards, so the game wakes with
    // its notification manager on an inactive object.
    notifications.SetActive(false);
    engine.CreateGameObject("Commentary", &root).AddComponent<FakeCommentary>();
    engine.CreateGameObject("Content", &root).AddComponent<ContentManager>();
    engine.CreateGameObject("Ads", &root).AddComponent<FakeRewardedAds>();
    engine.CreateGameObject("EasyRaces", &root).AddComponent<FakeEasyRaces>();
    // Must stay last: adding the component wakes the game at once, and by then the objects it
    // looks for have to exist under its root.
    return root.AddComponent<Game>();
}

// Looks for the text anywhere inside a line, with case taken into account, so a test can name just
// the telling part of a message. An empty list gives false, even for an empty text.
inline bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// A test world with a game in it.
class GameWorld {
public:
    GameWorld() { ResetGameSetup(world.GetEngine()); }
    ~GameWorld() { TearDownGame(); }

    // Kept apart from the constructor so that a test can register rows, change the setup or adjust
    // a fake first. The reference is valid until the game object is destroyed, at the latest when
    // this world goes away.
    Game& Wake() { return WakeGameIn(world.GetEngine()); }

    bool Logged(const std::string& text) const {
        std::vector<std::string> lines;
        for (const auto& entry : world.Messages()) lines.push_back(entry.message);
        // The namespace has to be spelled out: inside the class the plain name finds this method
        // and hides the free function that does the search.
        return gametest::Logged(lines, text);
    }

    kiln::testing::TestWorld world;
};

}  // namespace pitlune::gametest
