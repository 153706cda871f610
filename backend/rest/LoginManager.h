#pragma once
// The scene component that brings the backend client up and logs the player in.
//
// Platform step (the game's platform-initialised boot event): attaches its handlers to the
// backend facade and the social facade, forces the host type to Prod, creates the REST client
// for the production host, installs it in the facade and sets "Quarn-App-Version" and
// "Quarn-Data-Version". Login routine (StartLogin, from the boot's login step): waits for
// connectivity and for any sign-in in flight, then logs in with the stored method
// ("LoginMethod": device id, games services, social network, Apple), falling back to the next
// method when a sign-in or the server login fails. Association routine: signs in to a provider
// when needed and has the facade associate it with the backend account.
//
// Everything runs on the main thread as tasks of this component, tested once per frame; every
// wait is bounded (settings below), so a provider that never answers or a network that never
// comes back ends the wait with a log line instead of holding the boot for ever.
//
// The game (app/) wraps this component for its ILoginManager row: the events and StartLogin
// keep the shape the composition root expects.

#include "backend/persistence/Save.h"
#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "backend/rest/RestClientSettings.h"
#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "foundation/EventRouter.h"
#include "foundation/LRUCache.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// How the backend client reaches the player's save (default: SaveManager's current save).
struct SaveAccess {
    std::function<Save*()> current;
    std::function<void()> write;

    static SaveAccess Default();
};

class LoginManager : public kiln::Component {
public:
    using HostType = QuarnBackendTypes::HostType;
    using Provider = QuarnSocial::ESocialProvider;
    using AssociationError = QuarnBackendTypes::AssociationError;

    static constexpr const char* kSection = "LoginManager";
    static constexpr const char* kLoginMethodKey = "LoginMethod";
    static constexpr const char* kSocialEnabledKey = "SocialEnabled";
    static constexpr const char* kDebugSectionTitle = "Network Manager";

    enum class LoginMethod : int32_t { DeviceId = 0, GooglePlay = 1, Facebook = 2, Apple = 3 };

    // Values of the scene object.
    struct Settings {
        HostType hostType = HostType::Prod;  // forced to Prod by the platform step
        std::string prodHost;                // the production host URL prefix, ending in "/"
        int32_t prodDataVersion = 0;
        // Bounds of the waits (unscaled seconds).
        double connectTimeoutSeconds = 120.0;
        double socialSignInTimeoutSeconds = 60.0;
    };

    // What the component needs from its surroundings; empty members take the defaults named.
    struct Services {
        // The backend facade (the game's process-wide one); none: nothing to install or ask.
        std::function<QuarnBackend*()> backend;
        QuarnSocial::SocialFacade* social = nullptr;  // default: SocialFacade::Get()
        // The player preference store "user" (default: QuarnPlayerPrefs).
        std::shared_ptr<IKeyValueStore> playerPrefs;
        SaveAccess save;
        // The REST client's settings (transport, stores, device facts, application version).
        RestClientSettings restSettings;
        // Makes the backend implementation for a host type and host URL (default: the REST
        // client with restSettings, no offline caches, no recorder).
        std::function<std::shared_ptr<IBackend>(HostType, const std::string& host)> makeBackend;
        // The device's platform (default: the engine's application).
        std::optional<kiln::RuntimePlatform> platform;
        // The boot events the component subscribes to at wake (the game's BootCodes values:
        // debug panel initialised, platform initialised); persistent events, so a late
        // subscription still runs.
        std::optional<EventValue> debugPanelInitializedEvent;
        std::optional<EventValue> platformInitializedEvent;
        EventRouter* router = nullptr;  // default: the process-wide one
        // The debug panel's section "Network Manager" (priority Core, draws nothing); both
        // empty when there is no debug panel.
        std::function<void(const std::string& title)> registerDebugSection;
        std::function<void(const std::string& title)> unregisterDebugSection;
    };

    // Installs settings and services and makes the wake step's subscriptions again.
    void Configure(Settings settings, Services services);

    void Awake() override;
    void OnDestroy() override;

    // The platform step and the debug-section step (also reached through the boot events).
    void OnPlatformInitialized();
    void OnDebugPanelInitialized();

    void StartLogin();
    void Associate(Provider provider, std::optional<std::string> accessToken = std::nullopt);
    // Updates the stored method and raises AssociateSuccess (the account linker calls it too,
    // when it adopts a token itself).
    void OnAssociateSuccess(Provider provider);

    std::string UserId() const;
    std::string Host() const;
    HostType GetHostType() const { return m_settings.hostType; }
    int32_t DataVersion() const { return m_dataVersion; }
    const std::string& HostURL() const { return m_hostURL; }
    bool LoginSucceeded() const { return m_loginSucceeded; }
    bool LoginFailed() const { return m_loginFailed; }
    bool IsWaitingForSocialLogin() const { return m_waitingForSocialLogin; }

    LoginMethod ServerLoginMethod() const;
    void SetServerLoginMethod(LoginMethod method);
    std::optional<bool> IsSocialEnabled() const;
    void SetSocialEnabled(std::optional<bool> enabled);

    std::string GetCurrentLoginMethod() const;
    std::string GetUserIdString() const;
    void ClearFacebookProfilePicCache() { m_profilePictures.Clear(); }
    void WriteHTTPLogsToDisk(const std::string&) {}

    static const char* LoginMethodName(LoginMethod method);

    base::Event<std::shared_ptr<const LoginResponse>> ServerLoginSuccess;
    base::Event<> ServerLoginFail;
    base::Event<Provider> AssociateSuccess;
    base::Event<Provider, AssociationError> AssociateFail;
    base::Event<Provider, std::shared_ptr<const AssociateResponse>, std::string> AssociateConflict;

private:
    kiln::Task LoginRoutine();
    kiln::Task SignInRoutine(Provider provider);
    kiln::Task AssociateRoutine(Provider provider, std::optional<std::string> accessToken);

    void SubscribeBootEvents();
    void AttachSocialSignInHandlers();
    void OnSocialLogInSuccess(Provider provider);
    void OnSocialLogInFail(Provider provider);
    void OnSocialLogOut(Provider provider);
    void OnServerLoginSuccess(bool newUser, const std::shared_ptr<const LoginResponse>& response);
    void OnServerLoginFail(QuarnBackendTypes::AuthenticationError error);
    void OnAssociateFail(Provider provider, AssociationError error);
    void OnAssociateConflict(Provider provider, const std::shared_ptr<const AssociateResponse>& response,
                             const std::string& token);
    void SetGooglePlayLoginEnabled(bool enabled);

    QuarnBackend* Backend() const;
    QuarnSocial::SocialFacade& Social() const;
    IKeyValueStore& PlayerPrefs() const;
    kiln::RuntimePlatform Platform() const;
    double Now() const;

    Settings m_settings;
    Services m_services;
    std::string m_hostURL;
    int32_t m_dataVersion = 0;
    bool m_loginSucceeded = false;
    bool m_loginFailed = false;
    bool m_waitingForSocialLogin = false;
    kiln::Coroutine m_loginRoutine;

    std::vector<RouterSubscription> m_subscriptions;
    std::vector<base::ScopedEventHandle> m_backendHandles;
    std::vector<base::ScopedEventHandle> m_socialHandles;
    std::optional<base::ScopedEventHandle> m_signInSuccessHandle;
    std::optional<base::ScopedEventHandle> m_signInFailHandle;
    mutable std::shared_ptr<IKeyValueStore> m_defaultPrefs;
    LRUCache<std::string, std::shared_ptr<void>> m_profilePictures{10};
};

}  // namespace pitlune
