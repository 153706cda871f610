#pragma once
// The game's analytics event collector: the counters of the stats store ("stats.dat" in the
// preference stores' folder), the real-money purchase ledger "ledger.dat" in the persistent data
// folder, named timers (the boot timer), the per-frame play time and the pause handling, and
// the events the boot sends through the analytics front. One per process.
//
// Every event is built and sent under one guard (SendGuarded): a builder that fails (a key
// added twice, a missing manager or record) logs the event's name and reason and drops that
// event alone, so the race's finish handler or the store's purchase completion that raised it
// goes on. The standard payload (StandardPayload.cpp) is the stats and the player's facts the
// composition root reads from Game's rows (`playerFacts`). One source file per event family:
// EconomyEvents.cpp (currency, flags, boosts), StoreEvents.cpp (purchase funnel, offers),
// RaceEvents.cpp (matchmaking to race end, connection), ErrorEvents.cpp (server errors, deep
// links), DataPlatformEvents.cpp (the data platform's typed events).

#include "analytics/AnalyticsCollector.h"
#include "analytics/AnalyticsPayload.h"
#include "analytics/PurchaseLedger.h"
#include "analytics/RaceAnalyticsServices.h"
#include "analytics/StoreAnalyticsFacts.h"
#include "analytics/StandardPlayerFacts.h"
#include "analytics/QuarnAnalytics.h"

#include "backend/persistence/Prefs.h"
#include "base/DateTime.h"
#include "wire/core/messages/ChangeContext.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Analytics {

// A flag change of the session state, and what the split of the gain reads of the series,
// the power-ups and the club.
struct FlagsChange {
    bool raceWon = false;
    int32_t series = 0;
    int32_t flagsAmount = 0;  // flags gained now
    int32_t seriesFlags = 0;  // flags now held in that series
};

struct FlagsServices {
    std::function<int32_t(int32_t series)> seriesMaxFlags;
    std::function<int32_t(int32_t series)> seriesFlagsOnWin;
    std::function<int32_t()> highestSeriesReached;
    std::function<bool()> flagsPowerUpActive;
    // The player's club division's bonus win flags; none outside a club.
    std::function<std::optional<int32_t>()> clubBonusWinFlags;
};

struct CollectorSettings {
    // The front events go to (none: events are dropped).
    std::function<QuarnAnalytics*()> analytics;
    // The persistent data folder holding "ledger.dat"; the engine's when empty.
    std::filesystem::path persistentDataFolder;
    // Where "stats.dat" lives; the preference stores' default settings when empty.
    std::optional<pitlune::PrefsSettings> statsSettings;
    std::function<base::DateTime()> utcNow;
    // Whether a race exists (pause during a race) and whether the player is signed in with a
    // save loaded (the data platform's disconnect event).
    std::function<bool()> raceExists;
    std::function<bool()> signedInWithSave;

    // The player as Game's rows show it, read for each standard payload; none: a bare player.
    // It may throw (a row that should be there is not); the event is then dropped.
    std::function<StandardPlayerFacts()> playerFacts;
    // The store's reference price text of a product (empty when it has none).
    std::function<std::string(const std::string& productId)> referencePrice;
    // The coins power-up undone on an amount (the power-ups manager's de-buff): the amount
    // without the power-up, or none when no coins power-up applies.
    std::function<std::optional<int64_t>(int64_t amount)> undoCoinsPowerUp;
    // The small payload of "Server.Error": the backend user id and the session's region.
    std::function<std::string()> userId;
    std::function<std::string()> region;
    // The REST client's mask of secrets in a request body; backend/rest's MaskSecrets when empty.
    std::function<std::string(std::string_view)> maskSecrets;
    FlagsServices flags;
    // The race and its neighbours, for the race events.
    RaceAnalyticsServices race;
    // What the data platform's typed events read; each may stay empty (0, "", false).
    struct DataPlatform {
        std::function<int32_t()> highestSeriesReached;
        std::function<int32_t()> currentDivision;
        std::function<int64_t()> softCurrency;
        std::function<int64_t()> premiumCurrency;
        std::function<std::string()> ipAddress;  // as the backend last reported it
        std::function<std::string()> systemLanguage;
        std::function<std::string()> deviceId;
        std::function<std::string()> deviceDescription;
        std::function<std::string()> osVersion;
        std::function<bool()> hasPushToken;
        std::function<bool()> isTestPlayer;
    } dataPlatform;
};

// The data platform's progress vocabulary (numbers are what the platform stores).
enum class KDPProgressType : int32_t { Get = 1, Start = 2, AddedPoints = 3, Finish = 4, Claim = 5 };
enum class KDPProgressCategoryID : int32_t { Tutorial = 1, LevelUpdate = 2, Quests = 3 };
enum class KDPProgressCategorySubtypeID : int32_t {
    None = -1,
    SeriesUpdate = 21,
    LeagueUpdate = 22,
    DailyQuests = 31,
    WeeklyQuests = 32
};

// The economy's currency change: the type, the change (64 bits: a change past 2^31 keeps its
// sign) and why it happened.
struct CurrencyChange {
    pitlune::QZCurrencyType type = pitlune::QZCurrencyType::SoftCurrency;
    int64_t delta = 0;
    std::shared_ptr<const pitlune::ChangeContext> context;
};

class GameAnalyticsCollector final : public IAnalyticsCollector {
public:
    static constexpr const char* k_numSessions = "NumSessions";
    static constexpr const char* k_gameTime = "GameTime";
    static constexpr const char* k_cashSpent = "CashSpentTotal";
    static constexpr const char* k_installDate = "InstallDate";
    static constexpr const char* k_lastBootDate = "LastBootDate";
    static constexpr const char* k_daysBooted = "DaysBooted";
    static constexpr const char* k_daysPlaying = "DaysPlaying";
    static constexpr const char* k_totalRaces = "RacesStarted";
    static constexpr const char* k_totalRacesComplete = "RacesCompleted";
    static constexpr const char* k_numW2eSeen = "NumW2ESeen";
    static constexpr const char* k_numOfferViews = "NumOfferViews";
    static constexpr const char* k_numOfferPurchases = "NumOfferPurchases";
    static constexpr const char* k_numPurchases = "NumPurchases";
    static constexpr const char* k_gameTimeSent = "GameTimeSentToServer";
    static constexpr const char* k_numStoreViews = "NumStoreViews";
    static constexpr const char* k_interstitialsSeen = "InterstitialsSeen";
    static constexpr const char* k_totalRacesWon = "RacesWon";
    static constexpr const char* k_racesToday = "RunsToday";
    static constexpr const char* k_lastPlayDate = "LastPlayDate";
    static constexpr const char* k_numPurchasesStarted = "NumPurchasesStarted";
    static constexpr const char* k_numPurchasesIAP = "NumPurchasesIAP";

    // Loads the stats store and counts this start (sessions, install day, days booted).
    explicit GameAnalyticsCollector(CollectorSettings settings = {});

    // IAnalyticsCollector
    void ClearStats() override;
    void KDPDisconnect() override;
    void LogHttpErrorPopup(int status, const std::string& message) override;
    void OnApplicationPause(bool paused) override;
    void SocialButtonPressed(const std::string& destination) override;
    void Update() override;
    void StartBootTracking() override { StartTimer("BootTime"); }
    void FinishBootTracking(const pitlune::FeatureFlagsManager* featureFlagsManager) override;
    void LogPlayerUnresolvedRace() override { Send("Race.Unresolved", EventParameters::object()); }
    // The session state's hook carries no change context, so it reports nothing (an event
    // without a reason is what the economy dashboards refuse); ReportCurrencyChange(change) is
    // the reporting form.
    void ReportCurrencyChange(pitlune::QZCurrencyType, int64_t, int64_t) override {}
    void ReportFlagsChange(int32_t, int32_t) override {}
    int32_t NumDaysActive() const override { return GetIntStat(k_daysBooted, 0); }
    int32_t NumDaysPlaying() const override { return GetIntStat(k_daysPlaying, 0); }
    int32_t TotalRaces() const override { return GetIntStat(k_totalRaces, 0); }
    int32_t TotalRacesCompleted() const override { return GetIntStat(k_totalRacesComplete, 0); }
    int32_t NumW2ESeen() const override { return GetIntStat(k_numW2eSeen, 0); }
    void UserUpdateEvent() override;
    void OnAgeGateFlowComplete() override;
    void OnCMPFailedToInitialize() override { Send("CMP.FailedToInitialize", EventParameters::object()); }
    void OnCMPIgnoredAsATTDenied() override { Send("CMP.IgnoredAsATTDenied", EventParameters::object()); }
    void OnCMPPopupFlowComplete(pitlune::ConsentPopupTriggerSource source) override;
    void ATTAuthorisation(bool allowTracking, pitlune::ConsentPopupTriggerSource source) override;
    void GetSupportUserProperties(std::map<std::string, std::string>& properties) override;
    // On each A/B data delivery: "prediction_payer" once per installation when the remote
    // attribute "will_pay" is true (remembered in the player preferences as "WillPayEventSent").
    void ApplyLatestABTestData();

    // The economy (EconomyEvents.cpp). A change without a context reports nothing; a negative
    // change is "Currency.Spent", any other "Currency.Gained".
    void ReportCurrencyChange(const CurrencyChange& change);
    void CurrencySpent(pitlune::QZCurrencyType type, int64_t amount, const std::optional<std::string>& purchaseType);
    void CurrencyGiven(pitlune::QZCurrencyType type, int64_t amount, const std::optional<std::string>& rewardType,
                       const std::optional<std::string>& rewardSource, const pitlune::ChangeContext::BonusList& bonuses);
    // "Flags.Updated": the gain split into race, power-up and club flags.
    void ReportFlagsChange(const FlagsChange& change);
    void BoostGained(const std::string& name, int64_t amount, const std::optional<std::string>& source,
                     const std::optional<std::string>& sourceInfo);
    // The store's purchase funnel (StoreEvents.cpp); an offer carries its placement. The first
    // completed purchase also logs "FirstPurchase", the first in-app one "FirstRevenue".
    void StorePurchaseStart(const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                            const std::optional<MiniStoreTrigger>& trigger);
    void StorePurchaseComplete(const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                               const std::optional<MiniStoreTrigger>& trigger);
    // "Offer.Shown" every time; "Offer.Seen" once per offer and source in this process.
    void OfferShown(const StoreItemFacts& offer, base::DateTime start, base::DateTime end, const OfferPlacement& placement);
    void OfferSeen(const StoreItemFacts& offer, base::DateTime start, base::DateTime end, const OfferPlacement& placement);
    void GoldSpinShown();
    // A store purchase the store facade completed: counts it and, for a real sale with a
    // reference price above 0, adds the price to the spend and the ledger.
    void OnPurchaseComplete(const std::string& productId, bool isActualSale);

    // The race, from matchmaking to its end (RaceEvents.cpp). "Race.Complete" is reported once
    // per match (a second call logs the error); "RacesWon" counts before the event is sent.
    void MatchMakingStartTimer() {
        StartTimer("MatchmakingTime");
        m_hasBadRaceConnectionBeenReported = false;
    }
    void MatchmakingStopTimer() { StopTimer("MatchmakingTime"); }
    void MatchmakingStart();
    void MatchmakingInQueue();
    void MatchmakingFoundOpponent();
    void TrackLoadStart() { StartTimer("TrackLoadTime"); }
    void TrackLoadFinish();
    void RaceStarted();
    void QualifyingComplete();
    void RaceComplete(RaceResult result);
    // "Connection.Abort" after a disconnection or a restart during a race.
    void RaceDisconnect();
    // "Connection.Issue": the first bad connection since matchmaking started.
    void OnConnectionQualityChanged(const ConnectionQuality& quality);
    // "Track.Load.Failed": matchmaking cancelled ("User cancelled") or failed; `state` is the
    // matchmaking state's member name.
    void MatchmakingFailed(const std::string& reason, float secondsMatchmaking, const std::string& state);
    int32_t GetRacesStartedToday() const { return GetIntStat(k_racesToday, 0); }
    // Why the last race ended ("finishedNormally", "manualForfeit", "disconnected",
    // "forcedreboot"), cleared when a series or feature-race match is requested.
    std::string RaceEndReason;

    // The data platform's typed events (DataPlatformEvents.cpp), through the front's
    // LogJsonObject: "REGISTRATION" (a new player only) then "LOGIN" after each full sync;
    // "DISCONNECT" on quitting, only when signed in with a save; "PROGRESS_FINISH".
    void KDPStartSession(const std::string& quarnId, int64_t registrationDateUnixMs, bool isNewUser, const std::string& ageRange);
    void KDPRegistration(const std::string& quarnId, int64_t registrationDateUnixMs);
    void KDPProgressFinished(KDPProgressType type, KDPProgressCategoryID category, KDPProgressCategorySubtypeID subCategory,
                             const std::optional<std::string>& keyId, const std::optional<std::string>& keyName);
    // The backend's sign-in: a non-empty user id goes to every provider.
    void OnQuarnLoginSuccess(const std::string& userId);

    // Errors and deep links (ErrorEvents.cpp). "Server.Error" sends the request's path without
    // its query and its body with secrets masked, at most 1 024 characters: outside providers
    // never see tokens, the matchmaking key or query parameters.
    void LogServerError(const std::string& url, const std::optional<std::string>& postData, int statusCode,
                        const std::string& error);
    // "Deeplink.Interact": the standard payload, then each deep-link key as text ("No Value"
    // for a null); a key the payload holds already is kept (logged), then "eventsName" to the
    // attribution provider alone.
    void LogDeepLink(const std::vector<std::pair<std::string, std::optional<std::string>>>& data);

    // Builds an event and sends it; a builder that throws logs the event's name and reason and
    // drops only that event.
    void SendGuarded(const std::string& eventName, const std::function<void(AnalyticsPayload&)>& build,
                     uint32_t mask = QuarnAnalytics::kAllProviders);
    // The player's picture most events begin with (StandardPayload.cpp), inside the profiler
    // sample "Analytics.AddStandardPayload"; a failure ends the sample and reaches the caller.
    void AddStandardPayload(AnalyticsPayload& payload) const;
    int32_t DroppedEvents() const { return m_droppedEvents; }

    // The stats store.
    int32_t GetIntStat(const std::string& key, int32_t defaultValue) const;
    void SetIntStat(const std::string& key, int32_t value, bool save);
    void IncrementIntStat(const std::string& key, int32_t increment, bool save);
    float GetFloatStat(const std::string& key, float defaultValue) const;
    void SetFloatStat(const std::string& key, float value, bool save);
    void IncrementFloatStat(const std::string& key, float increment, bool save);
    int32_t NumSessions() const { return GetIntStat(k_numSessions, 0); }
    float TotalGameTime() const { return GetFloatStat(k_gameTime, 0.0f); }
    std::string GetStringStat(const std::string& key, const std::string& defaultValue) const;
    void SetStringStat(const std::string& key, const std::string& value, bool save);
    void AppendStringStat(const std::string& key, const std::string& suffix, bool save);
    // Stores the new value (saved) and adds the change from the old one under the same key.
    void AddChangeInIntStat(AnalyticsPayload& payload, const std::string& key, int32_t newValue);
    void AddChangeInFloatStat(AnalyticsPayload& payload, const std::string& key, float newValue);
    void ViewStore() { IncrementIntStat(k_numStoreViews, 1, true); }
    void ViewOffer() { IncrementIntStat(k_numOfferViews, 1, true); }
    void InterstitialShown() { IncrementIntStat(k_interstitialsSeen, 1, true); }
    void ResetRacesWon();
    void UpdateGameTimeSentToServer(float deltaSeconds) { IncrementFloatStat(k_gameTimeSent, deltaSeconds, true); }
    float CashSpent() const { return GetFloatStat(k_cashSpent, 0.0f); }
    int32_t GetRacesWon() const { return GetIntStat(k_totalRacesWon, 0); }
    const pitlune::Prefs& Stats() const { return *m_stats; }

    // Named timers on the engine's scaled game time; -1 for an unknown timer.
    void StartTimer(const std::string& id);
    float StopTimer(const std::string& id);
    float GetTimer(const std::string& id) const;

    // The purchase ledger: newest first, one "seconds since 2016-01-01 UTC,price" line each. A
    // failed write is logged (the purchase stands; only the sums miss it); a line that does
    // not read is skipped and logged, so older purchases still count.
    void AddPurchaseToLedger(float price);
    LedgerSums SumLedgerPurchases() const;
    const std::filesystem::path& LedgerPath() const { return m_ledgerPath; }

    bool PausedDuringRace = false;
    base::DateTime TimeOfPause;
    base::DateTime TimeOfResume;

private:
    void Send(const std::string& eventName, EventParameters parameters, uint32_t mask = QuarnAnalytics::kAllProviders);
    base::DateTime Now() const;
    int32_t DayNumber(base::DateTime when) const;
    uint32_t SecondsSince2016(base::DateTime when) const;
    std::string FlowRegion() const;

    CollectorSettings m_settings;
    std::unique_ptr<pitlune::Prefs> m_stats;
    std::filesystem::path m_ledgerPath;
    std::map<std::string, float> m_timers;
    double m_lastFrameRealTimeSinceStartup = 0.0;
    int32_t m_droppedEvents = 0;
    std::string m_lastRaceEndMatchID;
    bool m_hasBadRaceConnectionBeenReported = false;
    std::string NetworkType() const;
    EventParameters KDPBase(const char* eventName) const;
    void BuildPurchasePayload(AnalyticsPayload& payload, const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                              const std::optional<MiniStoreTrigger>& trigger) const;
    void BuildOfferViewPayload(AnalyticsPayload& payload, const StoreItemFacts& offer, base::DateTime start, base::DateTime end,
                               const OfferPlacement& placement) const;
    std::set<std::string> m_offersSeenInThisSession;
    // The last "LOGIN"'s fields.
    std::string m_gameLanguageId = "en";
    std::string m_deviceId = "test_device_123";
    std::string m_deviceDesc = "Test Device";
    std::string m_osVersion = "Test OS 1.0";
    bool m_isNotificationOn = true;
    std::string m_ageRange = "18-25";
};

}  // namespace Quarn::Analytics
