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
// links), DataPlatformEvents.cpp (the data platform's typed events), LeagueSocialEvents.cpp,
// CardEvents.cpp (cards and race weekends), OnboardingClubEvents.cpp (first run, tutorials,
// clubs, chat), ProgressionEvents.cpp, CrateEvents.cpp (crates, season score, reward errors)
// and EngagementEvents.cpp (adverts, rating, popups, debrief, campaigns, flags).

#include "analytics/AnalyticsCollector.h"
#include "analytics/AnalyticsPayload.h"
#include "analytics/FeatureAnalyticsFacts.h"
#include "analytics/PurchaseLedger.h"
#include "analytics/RaceAnalyticsServices.h"
#include "analytics/StoreAnalyticsFacts.h"
#include "analytics/StandardPlayerFacts.h"
#include "analytics/QuarnAnalytics.h"

#include "backend/persistence/Prefs.h"
#include "backend/rest/BackendTypes.h"
#include "base/DateTime.h"
#include "wire/core/messages/ChangeContext.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace kiln {
class Engine;
}
#include <vector>

namespace Quarn::Analytics {

// A currency's name in the events: "Coins", "Cash", "CCPoints", "LegacyPoints".
const char* CurrencyAnalyticsName(pitlune::QZCurrencyType type);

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

// The signed-in social-network user as its profile record gave them (texts as the record has
// them: "female", "en_GB"; empty when absent).
struct SocialSignInUser {
    std::string gender;
    std::string locale;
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
    // The user update's own facts (the save, the crates, the device); none: their defaults.
    std::function<UserUpdateFacts()> userUpdateFacts;
    // The support desk's facts of the game (the currencies, the player, the device); none: defaults.
    std::function<SupportFacts()> supportFacts;
    // The store's set-up for the boot-time event; none: no store (zero time, no products).
    std::function<StoreSetupFacts()> storeSetup;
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
    // What the league, card, race-weekend, club, progression, crate and debrief events read.
    FeatureAnalyticsServices features;
    // The player's cards of the season as the asset breakdown's keys ("OwnedDrivers.Assets.<GUID>",
    // "OwnedDrivers.Level.<GUID>", the same for components, "OwnedBoosts.<GUID>"), read from the
    // card manager the boot hands over; none: the breakdown carries the standard payload only.
    std::function<void(AnalyticsPayload&, const pitlune::ICardManager* cardManager, int32_t currentSeason)> addUserAssets;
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
    // "UserAssetsBreakdown" to every provider, once a boot, under the profiler marker of that
    // name; the time its build took goes to the log whether or not it was sent.
    void UserAssetsBreakdownEvent(const pitlune::ICardManager* cardManager, int32_t currentSeason) override;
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
    // Bucks found in a crate: "Currency.Gained" for cash with the crate's base chance and the
    // increase the player's buffs added.
    void CashCurrencyGivenBuffedRate(int64_t amount, const std::string& rewardType, const std::string& rewardSource,
                                     int32_t baseProbability, int64_t additionalProbability);
    // "Flags.Updated": the gain split into race, power-up and club flags.
    void ReportFlagsChange(const FlagsChange& change);
    void BoostGained(const std::string& name, int64_t amount, const std::optional<std::string>& source,
                     const std::optional<std::string>& sourceInfo);
    // "Boost.Equipped": the player set a boost on a driver in a race; owned is how many boosts of
    // that kind the player holds now (the caller reads it from the cards).
    void BoostEquipped(const std::string& boostGuid, int64_t owned);
    // The store's purchase funnel (StoreEvents.cpp); an offer carries its placement. The first
    // completed purchase also logs "FirstPurchase", the first in-app one "FirstRevenue".
    void StorePurchaseStart(const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                            const std::optional<MiniStoreTrigger>& trigger);
    void StorePurchaseComplete(const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                               const std::optional<MiniStoreTrigger>& trigger);
    // The mini store's coin purchase: "Store.PurchaseStart" and "Store.PurchaseComplete" (then
    // the user-property update) for `amount` coins at `price` cash, with what opened the mini
    // store; no purchase counter moves.
    void MiniStoreCoinsPurchaseStart(int64_t price, int64_t amount, const MiniStoreTrigger& trigger);
    void MiniStoreCoinsPurchaseComplete(int64_t price, int64_t amount, const MiniStoreTrigger& trigger);
    // "MiniStore.PopUp": a mini store (cash or coins) has its prices.
    void MiniStorePopupOpened(const MiniStorePopupFacts& details);
    // "Offer.Shown" every time; "Offer.Seen" once per offer and source in this process.
    void OfferShown(const StoreItemFacts& offer, base::DateTime start, base::DateTime end, const OfferPlacement& placement);
    void OfferSeen(const StoreItemFacts& offer, base::DateTime start, base::DateTime end, const OfferPlacement& placement);
    // "GoldSpin.Offer" with no payload: the spinner screen opened, or a spinner popup closed with
    // no free spin's prize to report.
    void GoldSpinShown();
    // "GoldSpin.Offer" as a spinner popup closes after a free spin: its prize's reward type and
    // amount ("Spin1PrizeType", "Spin1PrizeAmount").
    void GoldSpinShownAfterFree(const pitlune::RewardData& prize);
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
    // The frame-rate window the race and crate events report: started at a race's start and at
    // a crate opening (the diagnostics counter made when missing, its minimum and maximum reset);
    // five seconds in, the frame rate of those first seconds is kept.
    void StartFrameRateCount();
    // "FrameRate", "FrameRateAverage", "FrameRateMin", "FrameRateMax" of the window.
    void AddFrameRate(AnalyticsPayload& payload) const;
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
    // A provider's sign-in succeeded (the social facade's success event): the backend's user id
    // as OnQuarnLoginSuccess, then that provider's sign-in event; the social network's also
    // keeps the user's gender ("Unknown", "Female" or "Male", not saved) and locale ("Unknown"
    // for none, saved) in the stats store. Other providers report nothing.
    void OnSocialNetworkLogInSuccess(pitlune::QuarnSocial::ESocialProvider provider, const SocialSignInUser& user,
                                     const std::string& backendUserId);
    // The store facade's purchase start: reported by the store's own funnel events, so nothing.
    void OnPurchaseStart(const std::string& productId) { (void)productId; }

    // Errors and deep links (ErrorEvents.cpp). "Server.Error" sends the request's path without
    // its query and its body with secrets masked, at most 1 024 characters: outside providers
    // never see tokens, the matchmaking key or query parameters.
    void LogServerError(const std::string& url, const std::optional<std::string>& postData, int statusCode,
                        const std::string& error) override;
    // "EasyRaceConfigName" = the configuration's name, a text property, to product analytics only.
    void UpdateEasyRaceUserProperty(const std::string& configName) override;
    // "Deeplink.Interact": the standard payload, then each deep-link key as text ("No Value"
    // for a null); a key the payload holds already is kept (logged), then "eventsName" to the
    // attribution provider alone.
    void LogDeepLink(const std::vector<std::pair<std::string, std::optional<std::string>>>& data);

    // The weekly league, social networks and accounts (LeagueSocialEvents.cpp).
    void LeagueDataUpdated();
    void LeagueEnded(const LeaguePrizeFacts& prize, const std::string& bucketId, const std::string& leagueId);
    void LogInToFacebook() { SendStandard("LogIn.FaceBook"); }
    void LogInToGameCenter() { SendStandard("LogIn.GameCenter"); }
    void LogInToGPGS() { SendStandard("LogIn.GPGS"); }
    void SocialFeedOpened(const std::string& feed);
    void SocialNotificationsOpened(int32_t count);
    void SocialInviteOpened(const std::string& location);
    void SocialInvitesSent(const std::string& location, int32_t count);
    void InviteFriend(const std::string& context, const std::string& result);
    void AddedFriend();
    void AccountRecovered(const std::string& localPlayerId, const std::string& recoveredPlayerId);
    void OnAccountDeleted(const std::string& playerId);
    // "LeagueStart"'s text: day first.
    static std::string LeagueDateText(base::DateTime date);

    // Cards, trades and race weekends (CardEvents.cpp). "None" stands for an argument the
    // form of an operation does not have.
    struct CardInfo {
        std::string type = "None";
        std::string name = "None";
        std::string rarity = "None";
    };
    CardInfo GetCardInfo(const std::string& cardGuid) const;
    bool IsFirstUnlock(const std::string& cardGuid, int64_t amountReceived) const;
    void UpgradePurchased(const std::string& cardName, const std::string& rarity, const std::string& type, const std::string& guid,
                          int32_t collectionPointsGained, int64_t softCurrencyCost, int64_t legacyPointsCost);
    void AwardCard(const std::string& cardGuid, int64_t amount, const std::string& source, const std::string& crateSource = "None",
                   const std::string& crateSourceInfo = "None");
    void AwardLivery(const std::string& liveryGuid, const std::string& source, const std::string& sourceInfo, int64_t lockedLiveriesSeen);
    // "Livery.Customised" as the car customisation screen closes on a changed livery: its design,
    // its three colours as RGBA hex texts ("None" for each when the design has no colours of
    // the player's), the locked liveries seen, and whether the first run's practice race is on.
    void LiveryCustomised(const std::string& liveryId, const std::optional<std::array<std::string, 3>>& coloursRgba,
                          int64_t lockedLiveriesSeen, bool inFirstRunPracticeRace);
    // The received card of a trade: its "Card.Get" and, for a known boost, "Boost.Gained".
    void TradeCard(const std::string& receivedCardId, int64_t receivedAmount, bool isBoost);
    void TradeCard(const std::string& tradedCardId, int64_t tradedAmount, const std::string& receivedCardId, int64_t receivedAmount,
                   const std::vector<TradeOptionFacts>& options, const std::string& currencyUsed, int64_t currencyAmount,
                   int64_t tradesLimit, int64_t tradesRemaining);
    void AddRaceWeekendPayload(AnalyticsPayload& payload, const std::optional<RaceWeekendFacts>& raceWeekend) const;
    void AddDefaultLoadoutChallengePayload(AnalyticsPayload& payload, const std::optional<LoadoutChallengeFacts>& challenge) const;
    void EnteredRaceWeekend(const std::optional<RaceWeekendFacts>& raceWeekend, int32_t entryFee, int32_t bestPossibleLoadoutPower,
                            bool isTeamScoreLow);
    // "WKND.Updated": the payload is kept (as sent, with the session's keys) by the caller for
    // the follow-up event; none when the build failed.
    std::optional<EventParameters> FinishedRaceWeekendRace(const std::optional<RaceWeekendFacts>& raceWeekend, int32_t pointsEarned,
                                                           int32_t raceFee, bool raceWon);
    void FinishedRaceWeekendRaceWithLoadoutChallenge(int32_t conditionsMet, bool bonusMet, int32_t pointsEarned,
                                                     int32_t pointsEarnedLoadoutChallenge, int32_t playerScore, int32_t rivalScore,
                                                     const EventParameters& cachedPayload);
    // Once per race weekend: the stats store remembers the last completed one.
    void CompletedRaceWeekendEvent(const std::optional<RaceWeekendFacts>& raceWeekend);
    void PreRaceLoadoutEdited(int32_t numberOfLoadoutChanges, const std::optional<RaceWeekendFacts>& raceWeekend);
    void PreRaceScreenOpened(const std::optional<RaceWeekendFacts>& raceWeekend);
    // `lastQualifyingRound`: the name of the last qualifying round the player entered (empty: none).
    void ChangedRaceWeekendStage(const std::optional<RaceWeekendFacts>& raceWeekend, const std::string& lastEnteredRound,
                                 const std::string& lastQualifyingRound, RaceWeekendStage newState,
                                 const std::optional<TieBreakFacts>& tieBreaks);
    struct RaceWeekendRewardAnalyticsData {
        std::string RewardName;
        int64_t RewardAmount = 0;
    };
    void RaceWeekendPrizeAwarded(const std::optional<RaceWeekendFacts>& raceWeekend, const std::vector<RaceWeekendRewardAnalyticsData>& rewards);
    void ReceivedMedal(const std::optional<MedalFacts>& medal, const std::optional<RaceWeekendFacts>& raceWeekend,
                       const std::string& resultsRound, const std::string& source);
    void GPLimitationsPopupOpened(const std::optional<RaceWeekendFacts>& raceWeekend, const std::string& triggerSource, int32_t maxSeries,
                                  bool legendaryDriversBanned, bool requirementsMet);
    void GPLimitationsPopupAction(const std::optional<RaceWeekendFacts>& raceWeekend, const std::string& triggerSource, int32_t maxSeries,
                                  bool legendaryDriversBanned, bool requirementsMet, const std::string& action);

    // First run, tutorials, clubs and chat (OnboardingClubEvents.cpp). The additional keys of
    // a step go in after "Step" and "EventName" with the insert that refuses a present key.
    using ExtraPayload = std::vector<std::pair<std::string, EventParameters>>;
    void SkipFTUE();
    void FTUEStep(int32_t stepIndex, const std::string& eventName, const ExtraPayload* additionalPayload = nullptr);
    void FtueCompleted() { SendStandard("FTUE.Completed"); }
    void SeasonChangeFTUEStep(int32_t stepIndex, const std::string& eventName, const ExtraPayload* additionalPayload = nullptr);
    void CollectionMilestonesFTUEStep(int32_t stepIndex, const std::string& eventName, bool isVeteranFTUEFlow);
    // The in-race tutorial's name, screen and action; a value outside the tables goes as null
    // (logged).
    void TutorialStep(TutorialName name, TutorialScreen screen, TutorialAction action);
    void ClubUnlocked() { SendStandard("Club.Unlocked"); }
    void ClubJoined(const std::string& joinSource);
    void ClubLeave(const std::string& reason);
    void ClubCreate();
    void ChatRulesAccept() { SendStandard("ChatRules.Accept"); }
    void SentClubJoinRequest(const ClubSummaryFacts& club);
    void SentClubInvite(const std::string& playerId, int32_t currentFlags);
    // One "Club.InviteReceived" per invitation the save had not seen.
    void ReceivedClubInvite(const ClubInviteFacts& invite);
    void SeenClubInviteMessage(const ClubInviteFacts& invite, const ClubSummaryFacts& club);
    void KickedClubMember(const std::string& playerId, int64_t playerReputation);
    void DemoteClubMember(const std::string& playerId, const std::string& newRole);
    void PromoteClubMember(const std::string& playerId, const std::string& newRole);
    // `hasPlayerData`: the race weekend's player data is known too ("GpDifficulty").
    void GainedClubRep(int64_t repAwarded, const std::string& rewardType, int32_t powerUpRepAwarded,
                       const std::optional<std::string>& rewardSource, const std::optional<RaceWeekendFacts>& raceWeekend,
                       bool hasPlayerData);
    void OpenedClubChat();
    // A chat entry written by `entryPlayerId`; only the player's own count.
    void ChatMessageSent(const std::string& entryPlayerId, const std::string& messageType);
    void OnPlayerChatBanStatus(bool banned);

    // Progression (ProgressionEvents.cpp).
    std::optional<std::string> BuildRewardInfo(const pitlune::RewardData& reward) const;
    void TrophiesGained(int64_t trophiesAwarded, const std::string& rewardSource, int32_t nextMilestoneIndex,
                        int32_t trophiesNeededForNextMilestone, int32_t pitPassIndex, int32_t powerUpAmount);
    void PitPassPurchased(const std::string& source, int32_t pitPassIndex) { PitPassSourceEvent("PitPass.Purchased", source, pitPassIndex); }
    void PitPassShown(const std::string& source, int32_t pitPassIndex) { PitPassSourceEvent("PitPass.Shown", source, pitPassIndex); }
    void PitPassSeen(const std::string& source, int32_t pitPassIndex) { PitPassSourceEvent("PitPass.Seen", source, pitPassIndex); }
    void MilestoneRewardClaimed(int32_t milestoneIndex, bool isPremium, int32_t pitPassIndex, bool hasPremium, int32_t trophyCost,
                                const pitlune::RewardData& reward, bool milestoneSkipped);
    // `claimType`: None, Free or Premium.
    void MilestoneReached(int32_t milestoneIndex, const std::string& claimType, int32_t pitPassIndex, bool hasPremium, int32_t trophyCost,
                          const pitlune::RewardData& reward, bool milestoneSkipped);
    // The first three openings of the milestone screen (counted in the stats store).
    void PitPassScreenViewed();
    void BucksDepositedInBonusBank(int32_t bucksAmount, int32_t trophyBalance, int32_t pitPassIndex);
    void ClubGiftSent(const std::string& senderId, const std::string& senderName, const std::string& source, const std::string& exhibition);
    void ClubGiftReceived(const std::string& senderId, const std::string& senderName, const std::string& source,
                          const std::string& exhibition, int32_t claimedGifts);
    // The card at the level below the player's record level.
    struct CollectionCardFacts {
        std::string name;
        std::string guid;
        std::string rarity;
        int32_t level = 0;
        int32_t unlockSeries = 0;
        int32_t softCurrencyCost = 0;
    };
    void CollectionPointsGained(int32_t amountGained, const CollectionCardFacts& card, int32_t pointsBalance);
    void CollectionMilestoneReached(int32_t milestoneIndex, int32_t pointsNeeded, int32_t cumulativePointsNeeded);
    void CollectionMilestoneClaimed(int32_t milestoneIndex, const pitlune::RewardData& reward);
    void CollectionMilestoneScreenViewed(int32_t pointsBalance, int32_t pointsNeededForNextMilestone);
    void SprintEventPreEnrolled() { SendWith("SprintEvent.PreEnrolled", m_settings.race.addSprintEventPayload); }
    void SprintEventEnrolled() { SendWith("SprintEvent.Enrolled", m_settings.race.addSprintEventPayload); }
    void SprintEventBucketEnd(const std::vector<SprintParticipantFacts>* participants, const SprintPrizeFacts& prize);
    void SprintEventRaceComplete(int64_t points, int32_t leaderboardPosition);
    void CreatorSupportPopUp() { SendStandard("CreatorSupport.PopUp"); }
    void CreatorSupportCodeEntered(const std::string& code, bool isValid);
    void CreatorSupportCodeExpired(const std::string& code, const std::string& name);
    void LogPowerUpGet(const std::string& powerUpType, double duration, bool extendFlag, double newDuration,
                       double previousRemainingDuration, const std::optional<std::string>& source,
                       const std::optional<std::string>& sourceInfo);
    void LogPowerUpExpire(const std::string& powerUpType, double duration);
    void LogPowerUpPopUpExpire(const std::string& powerUpType);
    void LogPowerUpPopUpExpireAction(const std::string& action, bool doNotShowAgainFlag);
    void AddClubTournamentPayload(AnalyticsPayload& payload, const ClubTournamentFacts& tournament) const;
    void ClubTournamentRaceComplete(const ClubTournamentFacts& tournament, int64_t earnedReputationPoints);
    void ClubTournamentScreenViewed(const ClubTournamentFacts& tournament, const std::string& screen);
    void ClubTournamentRewardClaimed(const ClubTournamentFacts& tournament, const std::string& rewardSource, const std::string& rewardType,
                                     const pitlune::RewardData& reward, int64_t amount);
    // `claimMethod`: progress_completed or ad_watched.
    void LogObjectiveCompleted(const ObjectiveFacts& objective, const std::string& claimMethod);
    void LogObjectivesCurrencyClaimed(const ObjectiveFacts& objective, const std::string& claimMethod);
    void LogObjectivesCurrencySpent(int64_t price, const std::string& itemId, const std::string& itemName, const std::string& itemType);
    void LogObjectivesPointsToCoins(const base::Guid& campaignId, int64_t objectivePointsAmount, int64_t softCurrencyAmount);
    void LogObjectivesScreenViewed(const std::string& screenTrigger, const ExtraPayload* additionalPayload = nullptr);
    void LogObjectivesNarrativePopupOpened(const ObjectiveFacts& objective);
    void LogObjectivesStoreButton();

    // Crates, season score and reward errors (CrateEvents.cpp). A crate that becomes
    // available is reported once, across restarts (the save's flags).
    void CheckFreeCrateGet(bool isFreeCrateReady) { CheckCrateGet(CrateReportKind::Free, isFreeCrateReady); }
    void CheckRaceCrateGet(bool isRaceCrateReady) { CheckCrateGet(CrateReportKind::Race, isRaceCrateReady); }
    void CrateGet(const CrateFacts& crate, const std::shared_ptr<const pitlune::ChangeContext>& context);
    void CrateGet(const CrateFacts& crate, const CrateRecordFacts& record, const std::shared_ptr<const pitlune::ChangeContext>& context);
    void GetCrateProperties(AnalyticsPayload& payload, const CrateFacts& crate, const pitlune::ChangeContext* context) const;
    void GetCrateSlotProperties(AnalyticsPayload& payload, const CrateRecordFacts& record) const;
    void CrateClaimed(const CrateFacts& crate, const std::vector<pitlune::RewardData>& rewards, const std::string& openSource,
                      const std::string& openSourceInfo, bool shouldFireCrateCardEvents, const std::string& crateRecordId);
    // The card fan-out: half a second later, each card and boost of the crate.
    void FireCrateCardEvents(const CrateFacts& crate, const std::vector<pitlune::RewardData>& rewards, const std::string& crateSource,
                             const std::string& crateSourceInfo);
    void CrateAddedToQueue(const CrateFacts& crate, int32_t queuePositionIndex) { CrateQueueEvent("Crate.Queued", crate, queuePositionIndex); }
    void CrateRemovedFromQueue(const CrateFacts& crate, int32_t queuePositionIndex) {
        CrateQueueEvent("Crate.RemovedFromQueue", crate, queuePositionIndex);
    }
    void LogRaceRewardError(RaceResult result, int32_t numCratesAwarded);
    void LogCurrencyRewardError(int64_t currencyChange);
    struct SeasonScoreProgress {
        float OverallProgress = 0, OwnedDriverProgress = 0, OwnedDriverUpgradeProgress = 0, OwnedComponentsProgress = 0,
              OwnedComponentUpgradeProgress = 0, WeeklyLeagueProgress = 0, GrandPrixProgress = 0;
    };
    void AddSeasonScorePayload(AnalyticsPayload& payload, const SeasonScoreProgress& progress, int32_t milestoneIndex) const;
    void LogSeasonScorePreview(const SeasonScoreProgress& progress, int32_t milestoneAchievedIndex);
    void LogSeasonScoreResult(const SeasonScoreProgress& progress, int32_t milestoneAchieved, int32_t ccPointsAwarded);
    void LogFriendLeaderboard(int32_t numEntries, int32_t playerPosition);
    void LogCCStorePurchase(const std::string& cardName, const std::string& rarity, const std::string& type, int32_t series,
                            int32_t ccCost, int32_t numPurchased);

    // Adverts, rating, popups, debrief, campaigns and flags (EngagementEvents.cpp).
    void WTEVideoWatched(const std::string& reward, int64_t quantity, int32_t adIndex);
    void LogVideoWatchedEvent(const std::string& videoType, const std::string& rewardType, int32_t quantity);
    void CrateTimerVideoWatched() { LogVideoWatchedEvent("CrateTimerReduction", "OpenCrate", 1); }
    void FreeBoostVideoWatched() { LogVideoWatchedEvent("FreeBoost", "Boost", 1); }
    void ObjectivesUnlockAdWatched() { LogVideoWatchedEvent("Objectives", "ObjectivesCurrency", 1); }
    void StartedAdRequest() { SendStandard("Video.AdRequested"); }
    void FailedAdRequest(int32_t errorCode, const std::string& error);
    void NoAdAvailable(const std::string& placement);
    void AdRevenuePaid(double revenue, const std::string& networkName, const std::string& placement, const std::string& countryCode);
    void ShowRatingPopup(const std::string& triggerType);
    void CloseRatingPopup(const std::string& triggerType, const std::string& action);
    void RaceLockingPopupShown(base::TimeSpan timeRemaining);
    void WhatsNewPopupOpened() { SendStandard("WhatsNewButton"); }
    void WhatsNewDynamicPopupOpened(const std::string& configId) { ConfigEvent("WhatsNewDynamicPopupOpened", configId); }
    void WhatsNewPopupFlowStarted(const std::string& configId) { ConfigEvent("WhatsNewPopupFlowStarted", configId); }
    void WhatsNewPopupFlowFinished(const std::string& configId) { ConfigEvent("WhatsNewPopupFlowFinished", configId); }
    // `seasonYear`: the shown season's full year; `tab`: Drivers, Cars, Medals or another.
    void HallOfFameViewed(const std::string& seasonYear, const std::string& tab);
    void LogRaceDebrief();
    void CampaignPreviewed(const std::string& title, base::DateTime activated);
    void CampaignOpened(const std::string& title, base::DateTime activated);
    void CampaignCTAPressed(const std::string& title, const std::string& ctaText, base::DateTime activated);
    void PlayerNameChanged() { UserUpdateEvent(); }
    void LogFeatureFlagChanged(const std::string& flagName, bool value, const std::string& testId,
                               const std::string& provider) override;
    void CustomEvent(const std::string& eventName);
    void GameLoaded(float bootTime);
    void FirstAction(const std::string& action);

    // Builds an event and sends it; a builder that throws logs the event's name and reason and
    // drops only that event.
    void SendGuarded(const std::string& eventName, const std::function<void(AnalyticsPayload&)>& build,
                     uint32_t mask = QuarnAnalytics::kAllProviders);
    // The player's picture most events begin with (StandardPayload.cpp), inside the profiler
    // sample "Analytics.AddStandardPayload"; a failure ends the sample and reaches the caller.
    void AddStandardPayload(AnalyticsPayload& payload) const;
    // "IAPFetchTimeMilliseconds" and "TotalIAPsFetched" of the store's set-up.
    void AddStoreSetupPayload(AnalyticsPayload& payload) const;
    // The standard payload's values as they stand, and the payload made from them (at a later
    // frame: an event built later still shows the moment it was logged).
    struct StandardPayloadValues {
        int32_t numSessions = 0;
        float totalGameTime = 0.0f;
        int32_t racesToday = 0;
        StandardPlayerFacts facts;
    };
    StandardPayloadValues TakeStandardPayloadValues() const;
    static void AddStandardPayload(AnalyticsPayload& payload, StandardPayloadValues values);
    int32_t DroppedEvents() const { return *m_droppedEvents; }

    // The stats store.
    int32_t GetIntStat(std::string_view key, int32_t defaultValue) const;
    void SetIntStat(const std::string& key, int32_t value, bool save);
    void IncrementIntStat(const std::string& key, int32_t increment, bool save);
    float GetFloatStat(std::string_view key, float defaultValue) const;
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
    // The standard payload of this moment, built and sent on a later frame in the event's place
    // (QuarnAnalytics::LogBuiltLater); a build that fails drops the event as SendGuarded does.
    void SendStandardBuiltLater(const char* eventName);
    // The standard payload alone, or followed by a payload builder that may stay empty.
    void SendStandard(const std::string& eventName);
    void SendWith(const std::string& eventName, const std::function<void(AnalyticsPayload&)>& addPayload);
    void PitPassSourceEvent(const char* eventName, const std::string& source, int32_t pitPassIndex);
    void PitPassMilestoneEvent(const char* eventName, int32_t milestoneIndex, const std::string& track, int32_t pitPassIndex,
                               bool hasPremium, int32_t trophyCost, const pitlune::RewardData& reward, bool milestoneSkipped);
    void AddLeaguePayload(AnalyticsPayload& payload) const;
    void AddRaceWeekendEventPayload(AnalyticsPayload& payload, const std::optional<RaceWeekendFacts>& raceWeekend) const;
    void AddStepPayload(AnalyticsPayload& payload, int32_t stepIndex, const std::string& eventName, const ExtraPayload* extra) const;
    void AddClubs(AnalyticsPayload& payload) const;
    void AddObjectives(AnalyticsPayload& payload) const;
    void AddObjectiveKeys(AnalyticsPayload& payload, const ObjectiveFacts& objective, bool guidId) const;
    void CheckCrateGet(CrateReportKind kind, bool ready);
    void CrateQueueEvent(const char* eventName, const CrateFacts& crate, int32_t queuePositionIndex);
    void ConfigEvent(const char* eventName, const std::string& configId);
    void CampaignEvent(const char* eventName, const std::string& title, const std::string* ctaText, base::DateTime activated);
    // The card fan-out's body, after its wait.
    void RunCrateCardEvents(const CrateFacts& crate, const std::vector<pitlune::RewardData>& rewards, const std::string& crateSource,
                            const std::string& crateSourceInfo);
    base::DateTime Now() const;
    int32_t DayNumber(base::DateTime when) const;
    uint32_t SecondsSince2016(base::DateTime when) const;
    std::string FlowRegion() const;

    CollectorSettings m_settings;
    std::unique_ptr<pitlune::Prefs> m_stats;
    std::filesystem::path m_ledgerPath;
    std::map<std::string, float> m_timers;
    double m_lastFrameRealTimeSinceStartup = 0.0;
    // The frame-rate window: its first engine frame and its start (real time), and the frame
    // rate of its first five seconds (0 until they have passed).
    int64_t m_fpsFirstFrame = 0;
    double m_fpsStartTime = 0.0;
    float m_frameRateFirst5Seconds = 0.0f;
    bool m_fpsCounting = false;
    void TrackFiveSeconds(const kiln::Engine& engine);
    // Shared with the events built later, which may be built after the collector is gone.
    std::shared_ptr<int32_t> m_droppedEvents = std::make_shared<int32_t>(0);
    std::string m_lastRaceEndMatchID;
    bool m_hasBadRaceConnectionBeenReported = false;
    // Per crate kind (Free, Race): the missing crate of the player's series was warned about
    // while the crate is ready; cleared when it is no longer ready or has been reported.
    std::array<bool, 2> m_crateMissWarned{};
    std::string NetworkType() const;
    EventParameters KDPBase(const char* eventName) const;
    void BuildPurchasePayload(AnalyticsPayload& payload, const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                              const std::optional<MiniStoreTrigger>& trigger) const;
    void BuildMiniStoreCoinsPayload(AnalyticsPayload& payload, int64_t price, int64_t amount, const MiniStoreTrigger& trigger) const;
    void BuildOfferViewPayload(AnalyticsPayload& payload, const StoreItemFacts& offer, base::DateTime start, base::DateTime end,
                               const OfferPlacement& placement) const;
    std::set<std::string> m_offersSeenInThisSession;
    // Held while the collector lives: a delayed card fan-out that outlives it does nothing.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    // The club invitations reported, when the save does not keep them.
    std::set<std::string> m_clubInvitesSeen;
    // The last "LOGIN"'s fields.
    std::string m_gameLanguageId = "en";
    std::string m_deviceId = "test_device_123";
    std::string m_deviceDesc = "Test Device";
    std::string m_osVersion = "Test OS 1.0";
    bool m_isNotificationOn = true;
    std::string m_ageRange = "18-25";
};

}  // namespace Quarn::Analytics
