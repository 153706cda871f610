#pragma once
// What the start-up needs beside the composition root's rows: its settings (the wait limit of
// every step that waits on the network or on a manager), the designers' values of the boot,
// the platform services a program hands it, and the seams through which a test or a program
// replaces one neighbour. One per process, filled before the first `Game` wakes; an empty
// seam is a neighbour this build lacks, and the step that needs it is skipped with a log line.
//
// Every boot step reports its start, end, skip or failure through StepEvent (for programs and
// tests; the game itself does not listen).

#include "analytics/IQuarnAnalytics.h"
#include "backend/request/Payload.h"
#include "backend/rest/BackendTypes.h"
#include "base/Event.h"
#include "engine/Task.h"
#include "platform/data/IPlatformDataServices.h"
#include "platform/social/ISocialServices.h"
#include "ui/core/UIEnums.h"
#include "ui/core/UIPopupSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class Game;
// features/home/IHomeServices.h
class IDeepLinkProcessor;
class IFTUEManager;
class IIAPManager;
struct BootScreenConfigDatabase;

struct BootSettings {
    // The limit of each wait on the network or on a manager (the consent region fetches, the
    // login, the asset catalogue, the palette, the content, the analytics sync, the remote
    // configuration, the sync and its readiness, the race-weekend bundles, the store, the web
    // store and the screens). On expiry the step is logged and a status-0 failure goes to the
    // central error handling. Waits on the player (offline notice, terms, sunset) have none.
    double stepTimeoutSeconds = 120.0;
    // The consent flow's continuation runs this long after the flow (process-wide runner).
    float startDelaySeconds = 2.0f;
    uint64_t lowStorageThresholdBytes = 104857600;  // 100 MiB
    double offlinePopupDelaySeconds = 3.0;          // of accumulated frame time
    int32_t sunsetWarningDays = 14;
    float screenSettleSeconds = 0.1f;               // of real time
    int32_t contentRefreshStatus = 406;             // the analytics sync's invalid asset hash
};

// The designers' values of the start-up (set on the game object and its assets).
struct BootDesignerValues {
    ScreenNames loadingScreen = ScreenNames::BootScreen;
    std::optional<UIPopupSettings> lowMemoryPopup;
    // The boot's offline notice (the game's offline notice when none).
    std::optional<UIPopupSettings> offlinePopup;
    InAppMessagingProvider inAppMessagingProvider = InAppMessagingProvider::None;
    // The remote configuration's production environment id (the one the fetch uses).
    std::string remoteConfigProdEnvironmentId;
    // The scene's splash object below the game object, destroyed once the loading screen is
    // requested (none when empty).
    std::string splashObjectName = "Splash";
    // The boot screen's looks (none: the designers' default look only).
    std::shared_ptr<const BootScreenConfigDatabase> bootScreenConfigs;
};

enum class BootStepPhase : int32_t { Start = 0, End = 1, Skip = 2, Fail = 3 };

inline const char* BootStepPhaseName(BootStepPhase phase) {
    switch (phase) {
        case BootStepPhase::Start: return "start";
        case BootStepPhase::End: return "end";
        case BootStepPhase::Skip: return "skip";
        case BootStepPhase::Fail: return "fail";
    }
    return "?";
}

struct BootStepEvent {
    int32_t step = 0;
    std::string name;
    BootStepPhase phase = BootStepPhase::Start;
    // Why a step was skipped or failed; empty otherwise.
    std::string reason;
    int64_t frame = 0;
    double seconds = 0.0;  // the engine's real time since start-up
};

// The platform's content of the boot: what the content manager of row 5 and its cache do.
class IBootContent {
public:
    virtual ~IBootContent() = default;
    virtual void Initialise() = 0;
    virtual bool IsContentCached() const = 0;
    // Exactly one callback runs, later, on the main thread.
    virtual void RetrieveLatestContent(std::function<void()> onSuccess,
                                       std::function<void(int32_t, const std::string&)> onFailure) = 0;
    virtual void SetStateFromCache() = 0;
};

// The seams of the boot's neighbours that are not rows. Each may be empty.
struct BootServices {
    IPlatformSocialServices* social = nullptr;
    IPlatformDataServices* data = nullptr;
    Quarn::Analytics::IAnalyticsServices* analytics = nullptr;

    // The content of row 5 (an adapter over ContentManager and its cache when empty and row 5
    // exists).
    std::shared_ptr<IBootContent> content;
    // The social facade: made first in the platform initialisation, and its sign-in.
    std::function<void()> createSocial;
    // The platform core and the preferences facade (QuarnCore::Create, QuarnPlayerPrefs::Create
    // when empty).
    std::function<void()> createPlatformCore;
    std::function<void()> createPlayerPrefs;
    std::function<void(int32_t provider, bool silentOnly)> socialLogIn;
    // The store facade (made when it does not exist) and the purchase service's start.
    std::function<void()> ensureStore;
    std::function<IIAPManager*()> iapManager;
    // The device: TV, free storage, the app's identity (QuarnCore's when empty).
    std::function<bool()> isDeviceTV;
    std::function<uint64_t()> freeStorageBytes;
    std::function<std::string()> bundleIdentifier;
    std::function<std::string()> appVersion;
    std::function<std::string()> platformName;
    std::function<bool()> isDevelopmentBuild;
    // Whether the backend is connected and logged in (the backend facade's when empty).
    std::function<bool()> backendLoggedIn;
    // The login manager's backend host type.
    std::function<QuarnBackendTypes::HostType()> hostType;
    // Step 5: the asset catalogue's start and initial bundles (started calls the progress
    // advance); step 6: the main palette's bundles. Tasks run to their end.
    std::function<kiln::Task(std::function<void()> started)> initialiseAssetCatalogue;
    std::function<kiln::Task()> loadPaletteBundles;
    // The loadout manager's boot calls (row 54's when empty).
    std::function<void()> setDefaultLoadouts;
    std::function<void()> migrateLoadouts;
    std::function<void()> loadAllSavedLoadouts;
    // The analytics sync request (POST "api/user/analytics/sync" of a plain reply); the
    // request road of Game when empty.
    std::function<void(Payload payload, bool quiet, std::function<void()> onSuccess,
                       std::function<void(int32_t, const std::string&)> onFailure)>
        sendAnalyticsSync;
    // The engine's background loading priority (true: high).
    std::function<void(bool high)> setBackgroundLoadingPriorityHigh;
    // Deep links: the processor made in step 0.
    std::function<std::shared_ptr<IDeepLinkProcessor>()> makeDeepLinkProcessor;
    // The loading tip's random line (0 .. count - 1); a seeded generator when empty.
    std::function<int32_t(int32_t count)> randomIndex;
};

class BootSetup {
public:
    static BootSetup& Get();
    // Installs the start-up (defined by the boot, boot/) into the composition root's setup (Game::Setup().hooks): the
    // first frame's consent flow and boot, the server-login handler. Call once per process
    // before the first game wakes (again after Game::Setup() was replaced).
    static void Install();

    BootSettings settings;
    BootDesignerValues designers;
    BootServices services;
    // Every step's start, end, skip or failure.
    base::Event<const BootStepEvent&> StepEvent;
    // The consent flow's results, as the boot records them (for programs and tests).
    base::Event<const std::string&, const std::string&> ConsentAnswer;  // what, answer
    // What the running game's boot made in its first step, for the features' modules that
    // serve deep links and in-app messages (they stand below the boot): set by each boot as it
    // starts; none while no boot runs.
    std::function<std::shared_ptr<IDeepLinkProcessor>()> runningDeepLinkProcessor;
    std::function<std::shared_ptr<IInAppMessagingManager>()> runningInAppMessaging;
    // The debug panel's sections of components that stand below the debug tools (the login
    // manager's "Network Manager", of priority Core, which draws nothing): filled while a debug
    // panel is composed, empty in builds without one, so nothing registers.
    struct DebugSectionSeam {
        std::function<void(const std::string& title)> registerEmptyCoreSection;
        std::function<void(const std::string& title)> unregisterSection;
    } debugSections;
};

}  // namespace pitlune
