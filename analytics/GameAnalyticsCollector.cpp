/*
 * Keeps the player's counters, play time, frame rate and purchase ledger, and holds the send path
 * that the event methods use. An event is built as a payload inside SendGuarded, turned into JSON
 * and passed to Send; a builder that throws costs that event and raises the dropped count. The
 * counters live in m_stats and the purchases in ledger.dat, and the user update and support
 * properties draw on both. Play time and the five-second frame rate move on when Update runs, the
 * rate once StartFrameRateCount has been called.
 */
#include "analytics/GameAnalyticsCollector.h"

#include "app/game/Diagnostics.h"
#include "base/DurableFile.h"
#include "engine/Engine.h"
#include "foundation/ProfileMarkers.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/social/consent/ConsentManager.h"
#include "backend/persistence/QuarnPlayerPrefs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>
#include <cmath>

namespace Quarn::Analytics {
namespace {

constexpr std::string_view k_logSectionName = "AnalyticsCollector";
// Day numbers count from here and are stored as the install and last-boot dates, so moving it
// would put old stored days on another scale than new ones.
const base::DateTime k_epoch{1970, 1, 1, 0, 0, 0, base::DateTimeKind::Utc};
// Ledger times are unsigned 32-bit seconds from here, which lasts about 136 years. Lines already
// in the ledger rely on this start.
const base::DateTime k_ledgerEpoch{2016, 1, 1, 0, 0, 0, base::DateTimeKind::Utc};

const char* SourceName(pitlune::ConsentPopupTriggerSource source) {
    switch (source) {
        case pitlune::ConsentPopupTriggerSource::Boot: return "Boot";
        case pitlune::ConsentPopupTriggerSource::Settings: return "Settings";
        case pitlune::ConsentPopupTriggerSource::AdWatched: return "AdWatched";
    }
    return "Unknown";
}

std::string PriceText(float price) {
    char buffer[32];
    // Gives the fewest digits that read back as the same float: 4.99 becomes 4.99, where
    // std::to_string would write 4.990000.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, price);
    return std::string(buffer, result.ptr);
}

std::filesystem::path EnginePersistentFolder() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine ? std::filesystem::path(engine->GetApplication().GetPersistentDataPath()) : std::filesystem::path();
}

}  // namespace

// The settings are moved in before the body runs, because Now, the stats and the ledger path all
// read them. The stats must exist before the counting below.
GameAnalyticsCollector::GameAnalyticsCollector(CollectorSettings settings) : m_settings(std::move(settings)) {
    TimeOfPause = TimeOfResume = Now();
    m_stats = m_settings.statsSettings ? std::make_unique<pitlune::Prefs>("stats", false, *m_settings.statsSettings)
                                       : std::make_unique<pitlune::Prefs>("stats", false);
    const std::filesystem::path folder = m_settings.persistentDataFolder.empty() ? EnginePersistentFolder() : m_settings.persistentDataFolder;
    m_ledgerPath = folder / "ledger.dat";

    IncrementIntStat(k_numSessions, 1, true);
    const int32_t today = DayNumber(Now());
    // 0 stands for never set, so the install date is written on the first run and kept after that.
    if (GetIntStat(k_installDate, 0) == 0) SetIntStat(k_installDate, today, true);
    // Counts days, not starts: two starts on day 20000 and one on day 20001 give three sessions
    // and two days booted.
    if (GetIntStat(k_lastBootDate, 0) != today) {
        SetIntStat(k_lastBootDate, today, true);
        IncrementIntStat(k_daysBooted, 1, true);
    }
}

base::DateTime GameAnalyticsCollector::Now() const { return m_settings.utcNow ? m_settings.utcNow() : base::DateTime::UtcNow(); }

int32_t GameAnalyticsCollector::DayNumber(base::DateTime when) const {
    // Rounds down, so 36 hours after the epoch is day 1, and a clock set before 1970 gives a
    // negative day and not day 0.
    return static_cast<int32_t>(std::floor((when - k_epoch).TotalDays()));
}

uint32_t GameAnalyticsCollector::SecondsSince2016(base::DateTime when) const {
    // Goes through int64_t because turning a negative double straight into an unsigned type is
    // undefined. One second before 2016 wraps to 4294967295.
    return static_cast<uint32_t>(static_cast<int64_t>(std::floor((when - k_ledgerEpoch).TotalSeconds())));
}

int32_t GameAnalyticsCollector::GetIntStat(std::string_view key, int32_t defaultValue) const { return m_stats->GetInt(key, defaultValue); }
void GameAnalyticsCollector::SetIntStat(const std::string& key, int32_t value, bool save) {
    m_stats->SetInt(key, value);
    if (save) m_stats->Save(false);
}
void GameAnalyticsCollector::IncrementIntStat(const std::string& key, int32_t increment, bool save) {
    SetIntStat(key, GetIntStat(key, 0) + increment, save);
}
float GameAnalyticsCollector::GetFloatStat(std::string_view key, float defaultValue) const { return m_stats->GetFloat(key, defaultValue); }
void GameAnalyticsCollector::SetFloatStat(const std::string& key, float value, bool save) {
    m_stats->SetFloat(key, value);
    if (save) m_stats->Save(false);
}
void GameAnalyticsCollector::IncrementFloatStat(const std::string& key, float increment, bool save) {
    SetFloatStat(key, GetFloatStat(key, 0.0f) + increment, save);
}

void GameAnalyticsCollector::ClearStats() {
    // The install date and session counts go as well, so the next collector made on these stats
    // treats its start as the first run.
    m_stats->Clear();
    m_stats->Save(false);
}

void GameAnalyticsCollector::Update() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (!engine) return;
    const double now = engine->GetTime().GetRealtimeSinceStartupAsDouble();
    // Adds the real time since the last call. It is not saved here, so play time since the last
    // save is lost if the process dies.
    m_stats->SetFloat(k_gameTime, GetFloatStat(k_gameTime, 0.0f) + static_cast<float>(now - m_lastFrameRealTimeSinceStartup));
    m_lastFrameRealTimeSinceStartup = now;
    // A rate of 0 means not measured yet, so this fires once for each count, in the first Update
    // at or after five seconds.
    if (m_fpsCounting && m_frameRateFirst5Seconds == 0.0f && now - m_fpsStartTime >= 5.0) TrackFiveSeconds(*engine);
}

void GameAnalyticsCollector::StartFrameRateCount() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (!engine) return;
    // Made when the game has none yet (a collector working without the game's wake).
    pitlune::Diagnostics* diagnostics = pitlune::Diagnostics::Exists() ? pitlune::Diagnostics::Get() : pitlune::Diagnostics::Create();
    if (diagnostics != nullptr) diagnostics->ResetFPS();
    m_fpsFirstFrame = engine->GetTime().GetFrameCount();
    m_fpsStartTime = engine->GetTime().GetRealtimeSinceStartupAsDouble();
    m_frameRateFirst5Seconds = 0.0f;
    m_fpsCounting = true;
}

void GameAnalyticsCollector::TrackFiveSeconds(const kiln::Engine& engine) {
    const double seconds = engine.GetTime().GetRealtimeSinceStartupAsDouble() - m_fpsStartTime;
    if (seconds <= 0.0) return;
    // Divides by the time that really passed and not by 5, as Update can come late: 330 frames in
    // 5.5 seconds give 60.
    m_frameRateFirst5Seconds = static_cast<float>(static_cast<double>(engine.GetTime().GetFrameCount() - m_fpsFirstFrame) / seconds);
}

void GameAnalyticsCollector::AddFrameRate(AnalyticsPayload& payload) const {
    const kiln::Engine* engine = kiln::Engine::TryCurrent();
    float average = 0.0f;
    if (engine != nullptr && m_fpsCounting) {
        const double seconds = engine->GetTime().GetRealtimeSinceStartupAsDouble() - m_fpsStartTime;
        if (seconds > 0.0) average = static_cast<float>(static_cast<double>(engine->GetTime().GetFrameCount() - m_fpsFirstFrame) / seconds);
    }
    // Only looks for Diagnostics and does not make it, unlike StartFrameRateCount; without one the
    // minimum and maximum are 0.
    const pitlune::Diagnostics* diagnostics = pitlune::Diagnostics::Exists() ? pitlune::Diagnostics::Get() : nullptr;
    // Until the five-second rate exists, FrameRate carries the running average, so the first two
    // keys are equal early on.
    payload.Add("FrameRate", m_frameRateFirst5Seconds != 0.0f ? m_frameRateFirst5Seconds : average)
        .Add("FrameRateAverage", average)
        .Add("FrameRateMin", diagnostics != nullptr ? diagnostics->MinFps() : 0)
        .Add("FrameRateMax", diagnostics != nullptr ? diagnostics->MaxFps() : 0);
}

void GameAnalyticsCollector::OnApplicationPause(bool paused) {
    if (paused) {
        // Only a pause during a race moves TimeOfPause and sets the flag, and the resume branch
        // clears neither. TimeOfResume moves on every resume.
        if (m_settings.raceExists && m_settings.raceExists()) {
            PausedDuringRace = true;
            TimeOfPause = Now();
        }
        // The point at which the play time reaches the file.
        m_stats->Save(true);
    } else {
        TimeOfResume = Now();
    }
}

void GameAnalyticsCollector::StartTimer(const std::string& id) {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // The slot holds the start time until StopTimer puts the elapsed time in its place; starting
    // again overwrites it.
    m_timers[id] = engine ? engine->GetTime().GetTime() : 0.0f;
}

float GameAnalyticsCollector::StopTimer(const std::string& id) {
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        // A start at 12.0 and a stop at 15.5 leave 3.5 in the slot. The start time is gone then,
        // so each start takes one stop.
        found->second = (engine ? engine->GetTime().GetTime() : 0.0f) - found->second;
    }
    return GetTimer(id);
}

float GameAnalyticsCollector::GetTimer(const std::string& id) const {
    const auto found = m_timers.find(id);
    // -1 means the id was never started. A real duration is there only after StopTimer; before
    // that the slot is the start time.
    return found == m_timers.end() ? -1.0f : found->second;
}

void GameAnalyticsCollector::AddStoreSetupPayload(AnalyticsPayload& payload) const {
    const StoreSetupFacts store = m_settings.storeSetup ? m_settings.storeSetup() : StoreSetupFacts{};
    payload.Add("IAPFetchTimeMilliseconds", store.fetchMilliseconds).Add("TotalIAPsFetched", store.productsFetched);
}

void GameAnalyticsCollector::FinishBootTracking(const pitlune::FeatureFlagsManager* featureFlagsManager) {
    // The timer stops whether or not the payload builds.
    const float elapsed = StopTimer("BootTime");
    SendGuarded("BootTime", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        AddStoreSetupPayload(payload);
        // A flag's key replaces one of the same name: the flags' names are the remote providers'.
        if (featureFlagsManager) {
            for (const pitlune::FeatureFlagKey key : featureFlagsManager->GetAllFeatureFlagKeysSetByAProvider()) {
                payload.Set(featureFlagsManager->GetFeatureFlagAnalyticsName(key), featureFlagsManager->IsFeatureEnabled(key));
            }
        }
        // Both keys carry the one measured time, which is -1 when no BootTime timer was started.
        payload.Add("InteractTime", elapsed).Add("SyncTime", elapsed);
    });
}

void GameAnalyticsCollector::LogHttpErrorPopup(int status, const std::string& message) {
    // 499 is the client's own cancelled request: the error handling shows no popup for it.
    if (status == 499) return;
    SendGuarded("Error.PopUp", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("ErrorCode", std::to_string(status)).Add("ErrorMessage", message);
    });
}

void GameAnalyticsCollector::SocialButtonPressed(const std::string& destination) {
    SendGuarded("Social.Button", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("Destination", destination);
    });
}

void GameAnalyticsCollector::UserAssetsBreakdownEvent(const pitlune::ICardManager* cardManager, int32_t currentSeason) {
    const auto started = std::chrono::steady_clock::now();
    {
        // The inner scope ends the sample before the time is worked out and logged, so the marker
        // covers the event alone.
        kiln::ProfilerSample sample(pitlune::ProfileMarkers::UserAssetsBreakdown());
        SendGuarded("UserAssetsBreakdown", [&](AnalyticsPayload& payload) {
            AddStandardPayload(payload);
            if (m_settings.addUserAssets) m_settings.addUserAssets(payload, cardManager, currentSeason);
        });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    pitlune::QZLogUtil::Log(k_logSectionName, "UserAssetsBreakdownEvent took: " + std::to_string(seconds) + "s");
}

void GameAnalyticsCollector::UserUpdateEvent() {
    // Under the same guard as the events: a failing builder costs this update only, never the
    // purchase or the screen that asked for it.
    try {
        AnalyticsPayload properties;
        AddStandardPayload(properties);
        const LedgerSums sums = SumLedgerPurchases();
        // The ledger's total replaces the sum OnPurchaseComplete keeps. This runs before the
        // analytics check, so the stat is refreshed with no analytics object too, and the second
        // property set below reads it.
        SetFloatStat(k_cashSpent, sums.total, true);
        properties.Add("TotalSpend", sums.total);
        const UserUpdateFacts user = m_settings.userUpdateFacts ? m_settings.userUpdateFacts() : UserUpdateFacts{};
        // Widened to double first, so the squares are not worked out in a narrower type. 1080 by
        // 1920 pixels is about 2203 along the diagonal, and at 440 dots an inch that reports about
        // 5.0 inches.
        const double diagonalPixels = std::sqrt(static_cast<double>(user.screenWidth) * user.screenWidth +
                                                static_cast<double>(user.screenHeight) * user.screenHeight);
        // DaysSinceFirstRun falls back to today when no install date is stored and is held at 0
        // when the clock was set back, so it is never negative. RAM.GB divides by 1000: 8192 MB
        // reports 8.192.
        properties.Add("CrateSlotsFull", user.crateSlotsFull)
            .Add("NotificationsEnabled", user.notificationsEnabled)
            .Add("DaysSinceFirstRun", std::max(0, DayNumber(Now()) - GetIntStat(k_installDate, DayNumber(Now()))))
            .Add("PlayerType", user.playerType)
            .Add("TotalChatMessages", user.totalChatMessages)
            .Add("ChattedDays7", user.chattedDays7)
            .Add("ChattedDays30", user.chattedDays30)
            .Add("CPU.Name", user.cpuName)
            .Add("CPU.Count", user.cpuCount)
            .Add("CPU.MHz", user.cpuMHz)
            .Add("RAM.GB", static_cast<float>(user.systemMemoryMB) / 1000.0f)
            .Add("GPU.Info", "(" + user.gpuVersion + ") Vendor: " + user.gpuVendor)
            .Add("GPU.Name", user.gpuName)
            .Add("GPU.Mem", user.gpuMemoryMB)
            // No screen density reported: no size rather than a division by zero.
            .Add("ScreenSize(inches)", user.screenDpi > 0.0f ? static_cast<float>(diagonalPixels / user.screenDpi) : 0.0f)
            .Add("ScreenWidth", user.screenWidth)
            .Add("ScreenHeight", user.screenHeight)
            .Add("ConnectionType", user.connectionType)
            .Add("Emulator", user.emulator)
            .Add("EmulatorPossibleIndicators", user.emulatorIndicators)
            .Add("CatalogHash", user.catalogHash);
        QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr;
        if (!analytics) return;
        analytics->LogUserUpdate(properties.Json(), ProviderMaskBit(AnalyticsProviderKind::Amplitude));
        // The app-analytics properties, to the app-analytics and crash-reporting providers.
        const StandardPlayerFacts facts = m_settings.playerFacts ? m_settings.playerFacts() : StandardPlayerFacts{};
        // CurrentSeries counts from 1 where the fact counts from 0: a highest series of 4 is sent
        // as 5.
        AnalyticsPayload app;
        app.Add("UserID", facts.userId)
            .Add("SoftCurrencyBalance", facts.softCurrency)
            .Add("HardCurrencyBalance", facts.hardCurrency)
            .Add("CCBalance", facts.ccPoints)
            .Add("CurrentSeries", facts.highestSeriesReached + 1)
            .Add("TotalSpend", GetFloatStat(k_cashSpent, 0.0f))
            .Add("DataCentre", facts.region);
        analytics->LogUserUpdate(app.Json(), ProviderMaskBit(AnalyticsProviderKind::FirebaseAnalytics) |
                                                 ProviderMaskBit(AnalyticsProviderKind::FirebaseCrashlytics));
    } catch (const std::exception& e) {
        ++*m_droppedEvents;
        pitlune::QZLogUtil::LogError(k_logSectionName, std::string("AnalyticsCollector: dropped the user properties: ") + e.what());
    }
}

void GameAnalyticsCollector::UpdateEasyRaceUserProperty(const std::string& configName) {
    QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr;
    if (!analytics) return;
    analytics->LogUserUpdate(EventParameters{{"EasyRaceConfigName", configName}}, ProviderMaskBit(AnalyticsProviderKind::Amplitude));
}

std::string GameAnalyticsCollector::FlowRegion() const {
    pitlune::ConsentManager* manager = pitlune::ConsentManager::Exists() ? pitlune::ConsentManager::Get() : nullptr;
    // No consent manager counts as UK, so OnAgeGateFlowComplete then reports the popup as shown.
    return manager ? pitlune::ConsentRegionName(manager->GetConsentRegion()) : "UK";
}

void GameAnalyticsCollector::OnAgeGateFlowComplete() {
    // Read once so both keys rest on the same region. PopUpShown compares text, so it depends on
    // ConsentRegionName spelling the region UK.
    const std::string region = FlowRegion();
    Send("Flow.AgeGateFlowComplete", EventParameters{{"FlowRegion", region}, {"PopUpShown", region == "UK"}});
}

void GameAnalyticsCollector::OnCMPPopupFlowComplete(pitlune::ConsentPopupTriggerSource source) {
    const int32_t count = pitlune::QuarnPlayerPrefs::GetInt(pitlune::ConsentManager::k_CMPSeenCountKey, 0, true);
    Send("CMP.PopUpFlow", EventParameters{{"Count", count}, {"Source", SourceName(source)}, {"FlowRegion", FlowRegion()}});
}

void GameAnalyticsCollector::ATTAuthorisation(bool allowTracking, pitlune::ConsentPopupTriggerSource source) {
    pitlune::ConsentManager* manager = pitlune::ConsentManager::Exists() ? pitlune::ConsentManager::Get() : nullptr;
    const pitlune::AgeGroup group = manager ? manager->SelectedAgeGroup() : pitlune::AgeGroup::None;
    Send("IDFA.Choice", EventParameters{{"Choice", allowTracking ? "opt in" : "opt out"},
                                        {"FlowRegion", FlowRegion()},
                                        {"Source", SourceName(source)},
                                        {"AgeSegment", pitlune::ToAgeGroupUIString(group)}});
}

void GameAnalyticsCollector::GetSupportUserProperties(std::map<std::string, std::string>& properties) {
    // ABGroup marks a map that is already filled: a second call returns before reading the ledger
    // and keeps the values of the first.
    if (properties.count("ABGroup")) return;
    const LedgerSums sums = SumLedgerPurchases();
    const float gameTime = TotalGameTime();
    const SupportFacts game = m_settings.supportFacts ? m_settings.supportFacts() : SupportFacts{};
    properties["ABGroup"] = game.abGroup;
    properties["Bucks"] = std::to_string(game.premiumCurrency);
    properties["Coins"] = std::to_string(game.softCurrency);
    properties["Division"] = std::to_string(game.division);
    properties["Facebook"] = game.socialNetworkSignedIn ? "YES" : "NO";
    properties["Flags"] = std::to_string(game.flags);
    properties["QuarnID"] = game.playerId;
    properties["OSVersion"] = game.osVersion;
    properties["Platform"] = game.platform;
    properties["Timezone"] = game.timezone;
    properties["Version"] = game.version;
    properties["CatalogHash"] = game.catalogHash.value_or("");
    properties["DaysSinceInstall"] = std::to_string(std::max(0, DayNumber(Now()) - GetIntStat(k_installDate, DayNumber(Now()))));
    // Taken from the stat, which UserUpdateEvent sets from the ledger and each counted purchase
    // raises, and not from the sums just read.
    properties["CashSpent"] = PriceText(GetFloatStat(k_cashSpent, 0.0f));
    // Hours as text: 5400 seconds give 1.5, while TotalSessionDuration below gives the same time
    // in whole seconds.
    properties["Playtime"] = PriceText(gameTime / 3600.0f);
    properties["PurchasesLast7Days"] = std::to_string(sums.count);
    properties["SpendLast7Days"] = PriceText(sums.day7);
    properties["TotalDaysActive"] = std::to_string(GetIntStat(k_daysBooted, 0));
    properties["TotalOffersShown"] = std::to_string(GetIntStat(k_numOfferViews, 0));
    properties["TotalOffersPurchased"] = std::to_string(GetIntStat(k_numOfferPurchases, 0));
    properties["TotalPurchases"] = std::to_string(GetIntStat(k_numPurchases, 0));
    properties["TotalSessionCount"] = std::to_string(NumSessions());
    properties["TotalSessionDuration"] = std::to_string(static_cast<int64_t>(gameTime));
}

void GameAnalyticsCollector::ApplyLatestABTestData() {
    QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr;
    if (!analytics || !analytics->GetABTestAttributeBool("will_pay", false)) return;
    // The key is stored before the event goes out, so prediction_payer is sent at most once while
    // the prefs last. A false attribute stores nothing and is looked at again on the next call.
    if (pitlune::QuarnPlayerPrefs::HasKey("WillPayEventSent")) return;
    pitlune::QuarnPlayerPrefs::SetInt("WillPayEventSent", 1);
    analytics->Log("prediction_payer");
}

void GameAnalyticsCollector::AddPurchaseToLedger(float price) {
    pitlune::QZLogUtil::Log(k_logSectionName, "AnalyticsCollector: Adding purchase to ledger");
    const std::string line = LedgerLine(SecondsSince2016(Now()), price);
    // Written whole through a temporary file, so a crash keeps the old ledger. A failure is
    // logged, not thrown: the store's purchase handler has granted the purchase already. A
    // ledger that cannot be read is not written over, so its older purchases stay.
    try {
        const std::string old = base::ReadWholeFile(m_ledgerPath).value_or("");
        // The new line goes in front, so the ledger runs from newest to oldest.
        base::WriteFileDurably(m_ledgerPath, line + old);
    } catch (const std::exception& e) {
        pitlune::QZLogUtil::LogError(k_logSectionName, std::string("AnalyticsCollector: ledger write failed: ") + e.what());
    }
}

LedgerSums GameAnalyticsCollector::SumLedgerPurchases() const {
    std::optional<std::string> text;
    try {
        text = base::ReadWholeFile(m_ledgerPath);
    } catch (const std::exception& e) {
        pitlune::QZLogUtil::LogError(k_logSectionName, std::string("AnalyticsCollector: ledger read failed: ") + e.what());
    }
    // A missing ledger and a failed read both end here with zero sums; only the failure is logged.
    if (!text) return {};
    return SumLedgerText(*text, SecondsSince2016(Now()), [](std::string_view) {
        pitlune::QZLogUtil::LogWarning(k_logSectionName, "AnalyticsCollector: skipped an unreadable ledger line");
    });
}

void GameAnalyticsCollector::SendGuarded(const std::string& eventName, const std::function<void(AnalyticsPayload&)>& build,
                                         uint32_t mask) {
    EventParameters parameters;
    try {
        AnalyticsPayload payload;
        build(payload);
        parameters = std::move(payload).Json();
    } catch (const std::exception& e) {
        ++*m_droppedEvents;
        pitlune::QZLogUtil::LogError(k_logSectionName, "AnalyticsCollector: dropped " + eventName + ": " + e.what());
        return;
    }
    // Stands outside the try, so an exception from Send is not counted as a dropped event here and
    // goes on to the caller.
    Send(eventName, std::move(parameters), mask);
}

void GameAnalyticsCollector::SendStandard(const std::string& eventName) {
    SendGuarded(eventName, [this](AnalyticsPayload& payload) { AddStandardPayload(payload); });
}

void GameAnalyticsCollector::SendWith(const std::string& eventName, const std::function<void(AnalyticsPayload&)>& addPayload) {
    SendGuarded(eventName, [&](AnalyticsPayload& payload) {
        // The standard keys go in first, so an event's own builder can see and replace them. An
        // empty function sends the standard payload alone.
        AddStandardPayload(payload);
        if (addPayload) addPayload(payload);
    });
}

std::string GameAnalyticsCollector::GetStringStat(const std::string& key, const std::string& defaultValue) const {
    return m_stats->HasKey(key) ? m_stats->GetString(key, defaultValue) : defaultValue;
}
void GameAnalyticsCollector::SetStringStat(const std::string& key, const std::string& value, bool save) {
    m_stats->SetString(key, value);
    if (save) m_stats->Save(false);
}
void GameAnalyticsCollector::AppendStringStat(const std::string& key, const std::string& suffix, bool save) {
    SetStringStat(key, GetStringStat(key, "") + suffix, save);
}
// Reports the change since the last call and keeps the new value: 120 stored and 150 given sends
// 30. A key not stored yet counts as 0, so its first report is the full value.
void GameAnalyticsCollector::AddChangeInIntStat(AnalyticsPayload& payload, const std::string& key, int32_t newValue) {
    const int32_t old = GetIntStat(key, 0);
    // Saved before the event is sent, so a change whose event is dropped later is not reported
    // again.
    SetIntStat(key, newValue, true);
    payload.Add(key, static_cast<int64_t>(newValue) - old);
}
void GameAnalyticsCollector::AddChangeInFloatStat(AnalyticsPayload& payload, const std::string& key, float newValue) {
    const float old = GetFloatStat(key, 0.0f);
    SetFloatStat(key, newValue, true);
    payload.Add(key, newValue - old);
}
void GameAnalyticsCollector::ResetRacesWon() {
    // Starts at 1 and not 0, so wins over races is 0 / 1 right after a reset and not a division by
    // zero.
    SetIntStat(k_totalRaces, 1, true);
    SetIntStat(k_totalRacesWon, 0, true);
}

void GameAnalyticsCollector::OnPurchaseComplete(const std::string& productId, bool isActualSale) {
    if (!isActualSale) return;  // a restore or a re-delivery was counted when it was sold
    // Counted before the price is known, so a product without a reference price still adds to its
    // own count.
    IncrementIntStat("NumPurchased_" + productId, 1, true);
    const std::string priceText = m_settings.referencePrice ? m_settings.referencePrice(productId) : std::string();
    if (priceText.empty()) return;
    float price = 0.0f;
    const auto read = std::from_chars(priceText.data(), priceText.data() + priceText.size(), price);
    // from_chars accepts inf and nan as numbers, hence the finite check. Text that does not start
    // with a number becomes 0 and stops at the next line.
    if (read.ec != std::errc() || !std::isfinite(price)) price = 0.0f;
    if (price <= 0.0f) return;
    // The stat and the ledger must take the same price, as UserUpdateEvent later replaces the stat
    // with the ledger's total.
    IncrementFloatStat(k_cashSpent, price, true);
    AddPurchaseToLedger(price);
}

void GameAnalyticsCollector::SendStandardBuiltLater(const char* eventName) {
    QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr;
    if (!analytics) return;
    // The standard values are taken now and the payload is built when the call runs. The call
    // holds no pointer to the collector, only the values and the shared dropped counter. It keeps
    // eventName as a pointer, so the name must outlive it, as a string literal does. The first run
    // moves the values out, so one call builds one payload.
    analytics->LogBuiltLater(eventName, [eventName, values = TakeStandardPayloadValues(),
                                         dropped = m_droppedEvents]() mutable -> std::optional<EventParameters> {
        try {
            AnalyticsPayload payload;
            AddStandardPayload(payload, std::move(values));
            return std::move(payload).Json();
        } catch (const std::exception& e) {
            ++*dropped;
            pitlune::QZLogUtil::LogError(k_logSectionName, std::string("AnalyticsCollector: dropped ") + eventName + ": " + e.what());
            return std::nullopt;
        }
    });
}

void GameAnalyticsCollector::Send(const std::string& eventName, EventParameters parameters, uint32_t mask) {
    QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr;
    // Without an analytics object the event is let go without a log line, and the dropped count
    // does not rise.
    if (analytics) analytics->Log(eventName, std::move(parameters), mask);
}

}  // namespace Quarn::Analytics
