#pragma once
// The composition root's rows: the 54 managers `Game` makes when it wakes, in the order it
// makes them. Each row has its number, the accessor through which the client reaches it, the
// interface it is held by, how it is made and whether it is disposed on restart.
//
// A program registers one factory per row whose library it links (GameRowFactories);
// `Game` walks the table in order and asks each factory for its product, so a later row's
// factory sees every earlier row. A row without a factory stays empty: its accessor gives
// none and waking logs "row 18 CardManager: not in this build".
//
//     factories.Register<18>([](GameBuildContext& context) { return std::make_shared<CardManager>(...); });
//     factories.RegisterFound<5, ContentManager>();   // a component found below the game object
//
// The features' interfaces are only declared here (GameRowInterfaces.h): a file that registers
// a feature's row, or calls its members, includes that feature's interface header.

#include "app/content/AddressablesManager.h"
#include "app/game/GameRowInterfaces.h"
#include "app/game/GameSessionHooks.h"
#include "app/game/IDisposable.h"
#include "app/game/IGameRow.h"
#include "backend/persistence/GameContent.h"
#include "foundation/text/LanguageProfanityManager.h"
#include "platform/data/IPlatformDataServices.h"
#include "platform/social/ISocialServices.h"
#include "race/live/ILiveRaceServices.h"
#include "ui/core/QuarnScreenManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

namespace pitlune {

using Quarn::Profanity::LanguageProfanityManager;
// Declared only: its header defines a record the wire catalogue defines again.
class DynamicLocalisationManager;

enum class GameRowMaking : int32_t {
    FoundBelowUiRoot = 0,     // a component below the UI root
    FoundBelowGame = 1,       // a component on the game object or below it
    FoundBelowGameInactive = 2,  // the same, inactive objects included
    AddedToGame = 3,          // a new component added to the game object
    New = 4,                  // a new plain object
};

struct GameRowInfo {
    int32_t number;
    std::string_view accessor;
    std::string_view interfaceName;
    GameRowMaking making;
    bool disposable;
};

// number, accessor, interface, how made, disposable
#define PITLUNE_GAME_ROWS(X)                                                       \
    X(1, ScreenManager, QuarnScreenManager, FoundBelowUiRoot, false)               \
    X(2, LoginManager, ILoginManager, FoundBelowGame, false)                       \
    X(3, NotificationManager, INotificationManager, FoundBelowGameInactive, false) \
    X(4, Commentary, ICommentary, FoundBelowGame, false)                           \
    X(5, ContentManager, ContentManager, FoundBelowGame, false)                    \
    X(6, RewardedAdsManager, IRewardedAdsManager, FoundBelowGame, false)           \
    X(7, EasyRacesManager, IEasyRacesManager, FoundBelowGame, false)               \
    X(8, DynamicLocalisationManager, DynamicLocalisationManager, New, false)       \
    X(9, PersonalisedAdsConsentManager, IPersonalisedAdsConsentManager, New, false) \
    X(10, AccountLinker, IAccountLinker, New, false)                               \
    X(11, SyncManager, ISyncManager, New, false)                                   \
    X(12, RaceWeekendManager, IRaceWeekendManager, New, false)                     \
    X(13, MatchMaking, IMatchMakingManager, New, false)                            \
    X(14, LeaderboardManager, ILeaderboardManager, New, false)                     \
    X(15, OffersManager, IOffersManager, New, false)                               \
    X(16, OffersNetworkManager, IOffersNetworkManager, New, false)                 \
    X(17, MedalManager, IMedalManager, New, false)                                 \
    X(18, CardManager, ICardManager, New, false)                                   \
    X(19, UINotificationManager, IUINotificationManager, New, false)               \
    X(20, StoreManager, IStoreManager, New, false)                                 \
    X(21, PlayerStatsManager, IPlayerStatsManager, New, false)                     \
    X(22, SeasonScoreCalculator, ISeasonScoreCalculator, New, false)               \
    X(23, SeasonCCStore, ISeasonCCStore, New, false)                               \
    X(24, AppRating, IAppRating, New, false)                                       \
    X(25, SpinnerState, ISpinnerState, New, false)                                 \
    X(26, CrateManager, ICrateManager, New, true)                                  \
    X(27, QZClubManager, IQZClubManager, New, true)                                \
    X(28, ClubChatGraph, ClubChatGraph, New, true)                                 \
    X(29, ChatAnalyticsCollector, IClubChatAnalyticsCollector, New, false)         \
    X(30, ProfanityManager, LanguageProfanityManager, New, false)                  \
    X(31, UserDetails, IUserDetails, AddedToGame, false)                           \
    X(32, QZCampaignManager, IQZCampaignManager, New, false)                       \
    X(33, MainScreensStateManager, IMainScreensStateManager, New, false)           \
    X(34, RemoteConfigManager, IRemoteConfigManager, New, false)                   \
    X(35, FeatureFlagsManager, IFeatureFlagsManager, New, true)                    \
    X(36, PitPassManager, IPitPassManager, New, false)                             \
    X(37, SprintRacesManager, ISprintRacesManagerWrapper, New, false)              \
    X(38, DevadCreatorCodeManager, IDevadCreatorCodeManagerWrapper, New, false)    \
    X(39, CollectionMilestonesManager, ICollectionMilestonesManagerWrapper, New, false) \
    X(40, ClubTournamentManager, IClubTournamentManagerWrapper, New, true)         \
    X(41, CrateRecordQueueingCache, ICrateRecordQueueingCache, New, true)          \
    X(42, BoostStatsCache, IBoostEffects, New, false)                              \
    X(43, PowerUpsManager, IPowerUpsManager, New, true)                            \
    X(44, ObjectivesManager, IObjectivesManager, New, true)                        \
    X(45, TutorialsManager, ITutorialsManager, New, true)                          \
    X(46, SimDataManager, ISimDataManager, New, false)                             \
    X(47, FeatureRacesDataManager, IFeatureRacesDataManager, New, false)           \
    X(48, TrackLoader, ITrackLoader, New, false)                                   \
    X(49, ABTestManager, IABTestManager, New, false)                               \
    X(50, ChampionsGrandSlamManager, IChampionsGrandSlamManager, New, false)       \
    X(51, WhatsNewPopupManager, IWhatsNewPopupManager, New, false)                 \
    X(52, WebStoreManager, IWebStoreManager, New, true)                            \
    X(53, AddressablesManager, AddressablesManager, New, true)                     \
    X(54, LoadoutManager, ILoadoutManager, New, false)

// Row 54, the loadout manager, comes last: it works on the card manager of row 18 and is made
// anew with every game (a restart reloads the slots from the save).
inline constexpr int32_t k_gameRowCount = 54;
// The shared time provider is made at this row and the shared scheduler at the next one,
// whether or not the rows themselves have a factory.
inline constexpr int32_t k_timeProviderRow = 26;
inline constexpr int32_t k_schedulerRow = 28;

template <int N>
struct GameRow;

#define PITLUNE_GAME_ROW_TRAITS(n, accessor, type, making, disposable)                              \
    template <>                                                                                     \
    struct GameRow<n> {                                                                             \
        using Interface = type;                                                                     \
        static constexpr GameRowInfo Info{n, #accessor, #type, GameRowMaking::making, disposable}; \
    };
PITLUNE_GAME_ROWS(PITLUNE_GAME_ROW_TRAITS)
#undef PITLUNE_GAME_ROW_TRAITS

#define PITLUNE_GAME_ROW_INFO(n, accessor, type, making, disposable) GameRow<n>::Info,
inline constexpr std::array<GameRowInfo, k_gameRowCount> k_gameRows = {PITLUNE_GAME_ROWS(PITLUNE_GAME_ROW_INFO)};
#undef PITLUNE_GAME_ROW_INFO

template <int N>
using GameRowInterface = typename GameRow<N>::Interface;

class GameBuildContext;

// The rows whose products `Game` reaches through their faces (IGameRow, IDisposable): the
// disposable ones and those that take part in the game's steps. Only their interfaces need to
// be known where they are registered.
constexpr bool GameRowHasFaces(int32_t number) {
    if (number >= 1 && number <= k_gameRowCount && k_gameRows[number - 1].disposable) return true;
    for (int32_t stepped : {12, 14, 20, 28, 37, 38, 39}) {
        if (number == stepped) return true;
    }
    return false;
}

// The factories a program registers, one per row at most; a later registration replaces an
// earlier one. Products are held by the game for its life; a found component is not owned.
class GameRowFactories {
public:
    using ErasedFactory = std::function<std::shared_ptr<void>(GameBuildContext&)>;
    // The product's faces (IGameRow, IDisposable), taken where the row's type is known.
    using FacesOf = GameRowFaces (*)(void* product);

    template <int N>
    void Register(std::function<std::shared_ptr<GameRowInterface<N>>(GameBuildContext&)> factory) {
        static_assert(N >= 1 && N <= k_gameRowCount);
        m_factories[N - 1] = [factory = std::move(factory)](GameBuildContext& context) -> std::shared_ptr<void> {
            return factory(context);
        };
        if constexpr (GameRowHasFaces(N)) m_faces[N - 1] = [](void* product) {
            using Interface = GameRowInterface<N>;
            GameRowFaces faces;
            auto* row = static_cast<Interface*>(product);
            if constexpr (std::is_base_of_v<IGameRow, Interface>) faces.row = row;
            if constexpr (std::is_base_of_v<IDisposable, Interface>) faces.disposable = row;
            return faces;
        };
    }
    // A component of type C (deriving from the row's interface) found where the row says.
    template <int N, class C>
    void RegisterFound();

    bool Has(int32_t number) const { return number >= 1 && number <= k_gameRowCount && m_factories[number - 1]; }
    const ErasedFactory& Get(int32_t number) const { return m_factories[number - 1]; }
    GameRowFaces Faces(int32_t number, void* product) const {
        return product != nullptr && m_faces[number - 1] ? m_faces[number - 1](product) : GameRowFaces{};
    }
    void Clear() {
        m_factories = {};
        m_faces = {};
    }

private:
    std::array<ErasedFactory, k_gameRowCount> m_factories;
    std::array<FacesOf, k_gameRowCount> m_faces{};
};

}  // namespace pitlune
