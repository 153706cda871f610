// The platform's outcomes the game's collector hears: a provider's sign-in on the social facade
// (with the social network's user as the composed social platform holds them), the backend's
// login, the platform store's purchase starts and the race connection's quality as the
// matchmaking manager measures it. The sign-ins are heard from the composition of the game's
// rows (the boot's login comes before the rows are built), the store and the race from each
// build of the rows; each made again replaces the last, so a restart's facade, backend and
// store are the ones heard and nothing is heard twice.
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "base/Event.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/platform_services/module/SignInRow.h"
#include "features/store/platform/QuarnStore.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <any>
#include <string>

namespace pitlune {

namespace {

using Quarn::Analytics::GameAnalyticsCollector;

struct PlatformHookHandles {
    base::ScopedEventHandle socialSignIn;
    base::ScopedEventHandle backendLogin;
    base::ScopedEventHandle purchaseStart;
    RouterSubscription connectionQuality;
};

PlatformHookHandles& Handles() {
    static PlatformHookHandles handles;
    return handles;
}

QuarnBackend* Backend() { return Game::Setup().backend ? Game::Setup().backend() : nullptr; }

}  // namespace

std::string BackendUserId() {
    const QuarnBackend* backend = Backend();
    return backend != nullptr ? backend->UserId() : std::string();
}

Quarn::Analytics::SocialSignInUser SignedInSocialUser() {
    Quarn::Analytics::SocialSignInUser user;
    if (const QuarnSocial::SocialPlatform* platform = ComposedSocialPlatform()) {
        user.gender = platform->PlayerUser().gender;
        user.locale = platform->PlayerUser().locale;
    }
    return user;
}

std::optional<Quarn::Analytics::ConnectionQuality> ConnectionQualityOf(const EventParameter& parameter) {
    const auto* data = std::any_cast<QZSimulation::MatchMakingManager::ConnectionQualityData>(&parameter);
    if (data == nullptr) return std::nullopt;
    return Quarn::Analytics::ConnectionQuality{data->m_isGoodConnection, data->m_packetLoss, data->m_jitter, data->m_latency};
}

void ConnectSignInAnalytics() {
    PlatformHookHandles& handles = Handles();
    handles.socialSignIn = QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Subscribe([](QuarnSocial::ESocialProvider provider) {
        if (GameAnalyticsCollector* target = GameCollector()) target->OnSocialNetworkLogInSuccess(provider, SignedInSocialUser(), BackendUserId());
    });
    QuarnBackend* backend = Backend();
    handles.backendLogin = backend == nullptr ? base::ScopedEventHandle()
                                              : base::ScopedEventHandle(backend->ServerLogInSuccess.Subscribe(
                                                    [](bool, const std::shared_ptr<const LoginReply>&) {
                                                        if (GameAnalyticsCollector* target = GameCollector())
                                                            target->OnQuarnLoginSuccess(BackendUserId());
                                                    }));
}

void ConnectPlatformHooks() {
    PlatformHookHandles& handles = Handles();
    store::QuarnStore* platform = store::QuarnStore::Get();
    handles.purchaseStart = platform == nullptr ? base::ScopedEventHandle()
                                                : base::ScopedEventHandle(platform->PurchaseStart.Subscribe([](const std::string& productId) {
                                                      if (GameAnalyticsCollector* target = GameCollector()) target->OnPurchaseStart(productId);
                                                  }));
    handles.connectionQuality = RouterSubscription(
        EventRouter::Global(), EventRouter::Handler2([](EventValue, const EventParameter& parameter) {
            GameAnalyticsCollector* target = GameCollector();
            const std::optional<Quarn::Analytics::ConnectionQuality> quality = ConnectionQualityOf(parameter);
            if (target != nullptr && quality) target->OnConnectionQualityChanged(*quality);
        }),
        std::vector<EventValue>{MultiplayerEventCode::ConnectionQualityChange});
}

}  // namespace pitlune
