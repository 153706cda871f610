#pragma once
// The game's analytics event collector: the counters of the stats store ("stats.dat" in the
// preference stores' folder), the real-money purchase ledger "ledger.dat" in the persistent data
// folder, named timers (the boot timer), the per-frame play time and the pause handling, and
// the events the boot sends through the analytics front. One per process.
//
// The standard payload (the player's progress, balances, league, club and device picture) needs
// managers this build does not have; events carry their own keys only. The economy, race and
// feature events wait for their subsystems.

#include "analytics/AnalyticsCollector.h"
#include "analytics/QuarnAnalytics.h"

#include "backend/persistence/Prefs.h"
#include "base/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Quarn::Analytics {

struct LedgerSums {
    float day7 = 0.0f;
    float day30 = 0.0f;
    float total = 0.0f;
    int32_t count = 0;  // purchases of the last 7 days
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
    // The economy events are not in this build.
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

    // The stats store.
    int32_t GetIntStat(const std::string& key, int32_t defaultValue) const;
    void SetIntStat(const std::string& key, int32_t value, bool save);
    void IncrementIntStat(const std::string& key, int32_t increment, bool save);
    float GetFloatStat(const std::string& key, float defaultValue) const;
    void SetFloatStat(const std::string& key, float value, bool save);
    void IncrementFloatStat(const std::string& key, float increment, bool save);
    int32_t NumSessions() const { return GetIntStat(k_numSessions, 0); }
    float TotalGameTime() const { return GetFloatStat(k_gameTime, 0.0f); }
    const pitlune::Prefs& Stats() const { return *m_stats; }

    // Named timers on the engine's scaled game time; -1 for an unknown timer.
    void StartTimer(const std::string& id);
    float StopTimer(const std::string& id);
    float GetTimer(const std::string& id) const;

    // The purchase ledger: newest first, one "seconds since 2016-01-01 UTC,price" line each.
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
};

}  // namespace Quarn::Analytics
