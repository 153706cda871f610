#pragma once
// What a program hands the composition root once per process, before the first `Game` wakes:
// the row factories of the libraries it links, the designers' values, and the few services of
// neighbours that are not rows (the backend facade, the session state, the analytics
// collector, the platform facades' events). A `Game` made again after a restart reads the
// same setup. Anything left empty is treated as not in this build.

#include "analytics/AnalyticsCollector.h"
#include "app/game/GameFeatureHooks.h"
#include "app/game/GamePopupSettings.h"
#include "app/game/GameRows.h"
#include "app/game/GameSessionHooks.h"
#include "app/game/WebStoreSettings.h"
#include "backend/rest/BackendTypes.h"
#include "base/DateTime.h"
#include "base/Event.h"
#include "foundation/EventRouter.h"
#include "foundation/localisation/LanguageCode.h"
#include "foundation/localisation/LocalizationSettings.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "ui/core/UIPopupSettings.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class IContentCatalogue;
class Prefab;
class Texture2D;
}

namespace pitlune {

class Game;
class QuarnBackend;
class SeasonRefreshHandler;

// The values the designers set on the game object (data/client/game.json).
// The link targets the settings and legal screens open (full links the platform can open).
struct GameLinks {
    std::string termsOfServiceURL;
    std::string privacyPolicyURL;
    std::string creditsAndLegalURL;
    std::string forumsURL;
    std::string instagramURL;
    std::string youTubeURL;
    std::string twitterURL;
    std::string facebookURL;
    std::string discordURL;
    std::string communityTrelloBoardURL;
    // The privacy portal's data-deletion web form, which the account deletion popup opens.
    std::string dataDeletionFormURL;
};

struct GameDesignerValues {
    enum class TargetFrameRate : int32_t {
        ThirtyFramesPerSecond = 0,
        SixtyFramesPerSecond = 1,
        FiveFramesPerSecond = 2,
        ALotFramesPerSecond = 3,
    };

    int32_t crateDropRatesCacheCapacity = 1024;
    RemoteConfigType remoteConfigType = RemoteConfigType::None;
    TargetFrameRate targetFrameRate = TargetFrameRate::ThirtyFramesPerSecond;
    std::string mainSceneName = "Main";
    // Names of the objects below the game object: the UI root and the showroom (may be absent).
    std::string uiRootName = "QuarnUI";
    std::string showroomName;
    // The offline notice; none when the designers configured none.
    std::optional<UIPopupSettings> offlinePopup;
    // The notices of the error handling and the shared notices; each game takes its own copy.
    GamePopupSettings popupSettings;
    // The link texts of the settings and legal screens and of the chat-server button.
    GameLinks links;
    // The addresses of the crates and grand-prix palette assets, loaded and released at run time.
    std::string cratesPaletteAddress = "CratesAddressables";
    // The environment ids of the engine vendor's remote configuration ("remoteConfigEnvironment":
    // "devEnvironmentId", "prodEnvironmentId"); every fetch uses the production one.
    RemoteConfigEnvironment remoteConfigEnvironment;
    std::string grandPrixPaletteAddress;
    // The main palette, disposed last on restart (none until the UI widgets land).
    std::shared_ptr<IDisposable> palette;
    // The safety-car templates by model index (at least one), read by Game::GetSafetyCarPrefab.
    std::vector<std::shared_ptr<kiln::Prefab>> safetyCarPrefabs;
    // Makes the series list a game works on, a copy of the series-list asset, once when the game
    // wakes (none when the build has no series list).
    std::function<std::shared_ptr<ISeriesList>()> makeSeriesList;
    // The production web-store settings ("productionWebStoreSettings"); Game::DefaultWebStoreSettings
    // is a copy of them, under every remote configuration's "WebStoreSettings".
    WebStoreSettings productionWebStoreSettings;

    // Reads the values from the configuration asset's JSON; absent keys keep their defaults.
    // "popups" maps a notice's name (the GamePopupSettings member without "m_") to its settings;
    // "links" holds the link texts by the GameLinks member names. Fails with a FormatException
    // naming the key for text that is not a JSON object, a value of the wrong kind or an
    // unknown popup or link name.
    static GameDesignerValues FromJson(std::string_view json);
};

// Shows a yes/no notice with its actions (each may be empty). The UI widgets' yes/no popup is
// installed here at integration; without one the notice opens the yes/no popup by name with
// the settings' title and content.
using YesNoPopupPresenter = std::function<void(const UIPopupSettings& settings, std::function<void()> onYes,
                                               std::function<void()> onNo, std::function<void()> onClose)>;

// The points where the parts of `Game` that stand beside this core attach: the central error
// handling, the remote configuration, the session helpers. Each is called when set.
struct GameHooks {
    // The game's first frame: the start-up (consent flow, then the boot) begins here.
    std::function<void(Game&)> onGameStart;
    // Every routed request failure reaches the central error handling through the router; this
    // is told of failures the request road stops itself (none in this build) and of the
    // backend facade's upgrade, deletion and multi-device events.
    std::function<void()> onUpgradeRequired;
    std::function<void()> onAccountDeleted;
    std::function<void(MultiDeviceErrorType, base::DateTime)> onMultideviceError;
    // The remote configuration manager's data-fetched callback, and the A/B test data of the
    // analytics facade.
    std::function<void(const RemoteConfigData&)> onRemoteConfigReady;
    std::function<void()> applyLatestABTestData;
    // The session helpers: the support metadata, the player's club, the login and link events.
    // The support desk's metadata request: fills the metadata and the tags it sends (the
    // game's social hooks when empty).
    std::function<void(std::map<std::string, std::string>& metadata, std::vector<std::string>& tags)> onUpdateSupportMetadata;
    std::function<void(EventValue, const EventParameter&)> onUserClubReceived;
    std::function<void(std::shared_ptr<const LoginResponse>)> onServerLoginSuccess;
    std::function<void(int32_t)> onAssociateSuccess;
    // The collection milestones flag's handler (the default calls SetImplementation).
    std::function<void(bool)> switchCollectionMilestonesManagerImpl;
    // The remote configuration's what's-new settings objects ("WhatsNewPopupSettings",
    // "WhatsNewDynamicPopupSettings"), handed on by the remote-config applier to the what's-new
    // manager of the program that composes it (dropped when empty).
    std::function<void(const RemoteConfigData&)> setWhatsNewPopupConfig;
    std::function<void(const RemoteConfigData&)> createWhatsNewDynamicConfig;
    // The remote configuration's "AutomaticPitStopSettings" object, handed on to the race's
    // automatic pit stop settings by the program that composes them (dropped when empty).
    std::function<void(const RemoteConfigData&)> setAutomaticPitStopConfig;
    // The remote configuration's "RecommendedTeamScoreSettings" object, handed on to the series
    // panels' recommended team score table by the program that composes them (dropped when empty).
    std::function<void(const RemoteConfigData&)> setRecommendedTeamScoreConfig;
};

struct GameSetup {
    GameRowFactories factories;
    GameDesignerValues designers;
    GameHooks hooks;
    // What the game asks of the features' rows, filled by their modules (GameFeatureHooks.h).
    GameFeatureHooks features;

    // The backend facade; none before a login manager made one.
    std::function<QuarnBackend*()> backend;
    // Destroys the backend facade (the restart's last use of it).
    std::function<void()> destroyBackend;
    SessionStateFactory makeSessionState;
    std::shared_ptr<Quarn::Analytics::IAnalyticsCollector> analyticsCollector;
    YesNoPopupPresenter showYesNoPopup;

    // The platform facades' events `Game` handles once the platform is initialised (the
    // analytics facade's A/B test data, the support desk's metadata request).
    base::Event<>* abTestDataReceived = nullptr;
    // The analytics facade's app-services remote-config deliveries (each set of values) and its
    // install-attribution reports (success, data), for the remote-config and social hooks. The
    // boot sets these and the A/B-test event when it makes the facade.
    base::Event<const std::map<std::string, std::string>&>* firebaseRemoteConfigReceived = nullptr;
    base::Event<bool, const std::map<std::string, std::string>&>* appOpenAttribution = nullptr;
    base::Event<bool, const std::map<std::string, std::string>&>* conversionDataReceived = nullptr;
    // Offers install-attribution data to the deep links (Game.DeepLinkProcessor); none when the
    // build has no deep-link processor.
    std::function<void(const std::map<std::string, std::string>&)> tryProcessDeepLinkData;
    base::Event<std::map<std::string, std::string>&, std::vector<std::string>&>* supportUpdateMetadata = nullptr;
    // Whether the player is signed in with the social network (the support tag "facebook");
    // not signed in when empty.
    std::function<bool()> isLoggedInWithFacebook;

    // The known singletons not built in this library, by name ("ConsentManager", "QuarnStore",
    // "IAPManager", "LiveriesManager"): each makes its singleton.
    std::map<std::string, std::function<void()>> singletonMakers;
    // Destroys the liveries manager's scene object (the restart's step 16).
    std::function<void()> destroyLiveriesManager;
    // The first-run flow component; none without it.
    std::function<IFTUEManager*()> ftue;

    // The restart's calls on platform facades not built in this library (each may be empty):
    // unhook the platform core's log events, reset the analytics facade, destroy the ads facade.
    std::function<void()> unhookPlatformLogEvents;
    std::function<void()> resetAnalytics;
    std::function<void()> destroyAds;
    // Starts the season transition service after a 442 the client can follow; its outcomes go to
    // the game's season refresh handler. None in this build: the failure shows the season-change
    // notice instead.
    std::function<void(SeasonRefreshHandler&)> startSeasonRefresh;
    // The device language name the profanity filter of row 30 starts with; none leaves it alone.
    std::function<std::string()> deviceLanguageName;

    // The social facade's profile picture fetch (reports once, with a picture or none); none in
    // this build, so every picture request is answered with none.
    std::function<void(const std::string& socialId, std::function<void(std::shared_ptr<kiln::Texture2D>)> done)>
        fetchProfilePicture;

    // Writes the player's save after the remote configuration, the season refresh or an account
    // deletion changed it; SaveManager::Save when empty.
    std::function<void()> writeSave;

    // The club a Club_UserClubReceived payload carries, for the social hooks; none in this build
    // (the clubs room installs it), so club payloads are ignored.
    std::function<std::optional<PlayerMatchmakingClub>(const EventParameter&)> clubFromPayload;
    // The analytics facade's A/B-test attribute (name, default); the default when empty.
    std::function<int32_t(const std::string&, int32_t)> abTestAttributeInt;

    // The UI's current language, in which the dynamic texts are looked up; English when empty.
    std::function<LanguageCode()> currentLanguage;
    // The localisation settings the program's sheet store reads: the rich-text labels' script
    // fonts for Japanese, Korean and Chinese are loaded from the engine's resources by the font
    // names given here (none configured: those labels get no font, with an error logged).
    LocalizationSettings localizationSettings;

    // The catalogue the game's run-time asset loads go through (the crates palette around
    // races); the content system of the asset utilities when empty.
    std::function<kiln::IContentCatalogue*()> contentCatalogue;

    // The device's UTC clock and culture; tests set their own.
    std::function<base::DateTime()> utcNow;
    std::function<std::string()> deviceCulture;
};

}  // namespace pitlune
