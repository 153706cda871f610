#include "features/platform_services/module/PlatformCollector.h"

#include "app/core/DevicePlatform.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "backend/persistence/Prefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnSocial.h"
#include "backend/sync/SessionState.h"
#include "features/crates/CrateManager.h"
#include "platform/data/DataManagers.h"
#include "platform/data/EmulatorDetectionUtils.h"
#include "ui/core/QuarnScreenManager.h"

#include <ctime>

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
    // The save's player id, which the chat's entries carry for the player's own messages (the
    // backend's user id is another id, and empty before the login).
    features.savePlayerId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->m_quarnId : std::string();
    };
}

std::string ConnectionTypeName(QuarnCore::ConnectionType type) {
    switch (type) {
        case QuarnCore::ConnectionType::Wifi: return "WiFi";
        case QuarnCore::ConnectionType::Mobile2G:
        case QuarnCore::ConnectionType::Mobile3G:
        case QuarnCore::ConnectionType::Mobile4G:
        case QuarnCore::ConnectionType::Mobile5G: return "Mobile Data";
        default: return "No Connection";
    }
}

// The emulator check's name and the device's indicators, read once per process (the device does
// not change while the game runs); a platform that cannot answer counts as no emulator.
struct EmulatorReport {
    std::string name = "None";
    std::string indicators;
};
const EmulatorReport& Emulator() {
    static const EmulatorReport report = [] {
        EmulatorReport made;
        try {
            const DeviceEmulatorSignals signals(QuarnCore::Platform());
            std::string detected;
            if (EmulatorDetectionUtils::IsRunningOnEmulator(signals, detected) && !detected.empty()) made.name = detected;
            made.indicators = EmulatorDetectionUtils::GetPossibleEmulatorIndicators(signals);
        } catch (const std::exception&) {
            made = EmulatorReport{};
        }
        return made;
    }();
    return report;
}

// The user update's facts as the game holds them now.
Quarn::Analytics::UserUpdateFacts CurrentUserUpdateFacts() {
    Quarn::Analytics::UserUpdateFacts facts;
    if (const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager())) facts.crateSlotsFull = crates->NumCratesUnlockNotStarted();
    if (const Save* save = CurrentSave()) {
        facts.notificationsEnabled = save->m_showLocalNotifications;
        facts.totalChatMessages = save->m_totalChatMessagesSent;
        facts.chattedDays7 = save->m_chattedDays7;
        facts.chattedDays30 = save->m_chattedDays30;
    }
    if (const SessionState* session = Game::BackendSessionState()) {
        facts.playerType = static_cast<int32_t>(session->GetPlayerType());
        facts.catalogHash = session->LatestCatalogHash;
    }
    const core::DeviceFacts device = QuarnCore::Platform().Facts();
    facts.cpuName = device.processorType;
    facts.cpuCount = device.processorCount;
    facts.cpuMHz = device.processorFrequencyMHz;
    facts.systemMemoryMB = device.systemMemoryMB;
    facts.gpuVersion = device.graphicsDeviceVersion;
    facts.gpuVendor = device.graphicsDeviceVendor;
    facts.gpuName = device.graphicsDeviceName;
    facts.gpuMemoryMB = device.graphicsMemoryMB;
    facts.screenWidth = device.screenWidth;
    facts.screenHeight = device.screenHeight;
    facts.screenDpi = device.screenDpi;
    facts.connectionType = ConnectionTypeName(QuarnCore::GetConnectionType());
    facts.emulator = Emulator().name;
    facts.emulatorIndicators = Emulator().indicators;
    return facts;
}

// The local time zone's standard name ("GMT", "CET"), as the C library knows it.
std::string StandardTimeZoneName() {
    ::tzset();
    return ::tzname[0] != nullptr ? std::string(::tzname[0]) : std::string();
}

std::string RuntimePlatformName() {
    if (QuarnCore::IsDeviceAndroid()) return "Android";
    if (QuarnCore::IsDeviceIOS()) return "IPhonePlayer";
    if (QuarnCore::IsDeviceEditor()) return "LinuxEditor";
    return "LinuxPlayer";
}

// The support desk's facts as the game holds them now.
Quarn::Analytics::SupportFacts CurrentSupportFacts() {
    Quarn::Analytics::SupportFacts facts;
    const ScreenABGroup group = QuarnScreenManager::ABTestingGroup();
    if (group != ScreenABGroup::None) facts.abGroup = std::string(UIEnumName(group));
    if (const SessionState* session = Game::BackendSessionState()) {
        facts.premiumCurrency = session->PremiumCurrency;
        facts.softCurrency = session->SoftCurrency;
        facts.division = session->CurrentDivision;
        facts.flags = session->GetTotalFlags();
        facts.catalogHash = session->LatestCatalogHash;
    }
    facts.socialNetworkSignedIn = QuarnSocial::SocialFacade::Get().IsLoggedIn(QuarnSocial::ESocialProvider::k_eFacebook);
    if (const Save* save = CurrentSave()) facts.playerId = save->m_quarnId;
    facts.osVersion = QuarnCore::Platform().Facts().operatingSystem;
    facts.platform = RuntimePlatformName();
    facts.timezone = StandardTimeZoneName();
    facts.version = QuarnCore::GetBundleVersion();
    return facts;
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
    settings.userUpdateFacts = CurrentUserUpdateFacts;
    settings.supportFacts = CurrentSupportFacts;
    settings.referencePrice = PlatformReferencePrice;
    settings.storeSetup = PlatformStoreSetup;
    settings.playerFacts = CurrentStandardPlayerFacts;
    settings.addUserAssets = AddUserAssets;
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
