/*
 * Signs the player in to the backend, by social provider or device ID, and links social accounts
 * to the one signed in. The platform event subscribes the handlers and gives the facade its
 * client; StartLogin then runs a coroutine that waits for the connection, signs in to the provider
 * where needed and sends one login request. The answer arrives through backend events rather than
 * in the coroutine, and a refused login restarts it with a lower method. The method and the social
 * switch live in the preference store, so a fallback outlasts the attempt that chose it. Login and
 * association share one flag for a pending social sign-in.
 */
#include "backend/rest/LoginManager.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/RestText.h"
#include "engine/Engine.h"
#include "foundation/logging/QZLogUtil.h"

#include <stdexcept>

namespace pitlune {

namespace {

using Provider = QuarnSocial::ESocialProvider;

// The player preference store through QuarnPlayerPrefs (saved at the end of a frame that changed it).
class PlayerPrefsStore final : public IKeyValueStore {
public:
    bool HasKey(const std::string& key) const override { return QuarnPlayerPrefs::HasKey(key); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return QuarnPlayerPrefs::GetString(key, fallback);
    }
    int32_t GetInt(const std::string& key, int32_t fallback) const override { return QuarnPlayerPrefs::GetInt(key, fallback); }
    void SetString(const std::string& key, const std::string& value) override { QuarnPlayerPrefs::SetString(key, value); }
    void SetInt(const std::string& key, int32_t value) override { QuarnPlayerPrefs::SetInt(key, value); }
    size_t Count() const override {
        // No preference object counts as an empty store.
        const Prefs* prefs = QuarnPlayerPrefs::LocalPrefs();
        return prefs != nullptr ? static_cast<size_t>(prefs->Count()) : 0u;
    }
    void DeleteAll() override { QuarnPlayerPrefs::DeleteAll(); }
};

const char* Name(Provider provider) { return QuarnSocial::ProviderName(provider); }

}  // namespace

// Both functions look up the save manager on every call instead of keeping a pointer, so a save
// that appears or is replaced later is picked up. With no manager, or no current save, reading
// gives null and writing does nothing.
SaveAccess SaveAccess::Default() {
    SaveAccess access;
    access.current = []() -> Save* { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; };
    access.write = [] {
        if (SaveManager::HasInstance() && SaveManager::Current() != nullptr) SaveManager::Save();
    };
    return access;
}

const char* LoginManager::LoginMethodName(LoginMethod method) {
    switch (method) {
        case LoginMethod::DeviceId: return "DeviceId";
        case LoginMethod::GooglePlay: return "GooglePlay";
        case LoginMethod::Facebook: return "Facebook";
        case LoginMethod::Apple: return "Apple";
    }
    // Reached when the stored preference holds an integer that no enumerator has, as
    // ServerLoginMethod casts whatever number it reads.
    return "Unknown";
}

// The services must be stored before the subscriptions are made, because SubscribeBootEvents takes
// the router and the event codes from them.
void LoginManager::Configure(Settings settings, Services services) {
    m_settings = std::move(settings);
    m_services = std::move(services);
    // The test looks at the reader alone: without one the whole accessor is replaced, including a
    // write function the caller may have given.
    if (!m_services.save.current) m_services.save = SaveAccess::Default();
    SubscribeBootEvents();
}

void LoginManager::Awake() { SubscribeBootEvents(); }

// Runs from both Configure and Awake, in either order. Dropping the old subscriptions first keeps
// a second call from handling each boot event twice, and moves them to the router and codes
// configured last. An event code that is not set is not listened for.
void LoginManager::SubscribeBootEvents() {
    m_subscriptions.clear();
    EventRouter& router = m_services.router != nullptr ? *m_services.router : EventRouter::Global();
    if (m_services.debugPanelInitializedEvent) {
        m_subscriptions.emplace_back(router, EventRouter::Handler0(this, &LoginManager::OnDebugPanelInitialized),
                                     std::vector<EventValue>{*m_services.debugPanelInitializedEvent});
    }
    if (m_services.platformInitializedEvent) {
        m_subscriptions.emplace_back(router, EventRouter::Handler0(this, &LoginManager::OnPlatformInitialized),
                                     std::vector<EventValue>{*m_services.platformInitializedEvent});
    }
}

// The backend and social handlers capture this object, so their handles have to be released before
// it goes away; otherwise a late reply would call into a destroyed manager.
void LoginManager::OnDestroy() {
    if (m_services.unregisterDebugSection) m_services.unregisterDebugSection(kDebugSectionTitle);
    m_backendHandles.clear();
    m_socialHandles.clear();
    m_signInSuccessHandle.reset();
    m_signInFailHandle.reset();
    m_subscriptions.clear();
}

QuarnBackend* LoginManager::Backend() const { return m_services.backend ? m_services.backend() : nullptr; }

QuarnSocial::SocialFacade& LoginManager::Social() const {
    return m_services.social != nullptr ? *m_services.social : QuarnSocial::SocialFacade::Get();
}

// A store given in the services wins. The default one is made on first use and then kept, so the
// returned reference stays valid between calls.
IKeyValueStore& LoginManager::PlayerPrefs() const {
    if (m_services.playerPrefs) return *m_services.playerPrefs;
    if (!m_defaultPrefs) m_defaultPrefs = std::make_shared<PlayerPrefsStore>();
    return *m_defaultPrefs;
}

// An explicit platform overrides the engine's. With neither, Android is assumed, which also
// decides the fallbacks: a failed Facebook sign-in then goes on to Google Play.
kiln::RuntimePlatform LoginManager::Platform() const {
    if (m_services.platform) return *m_services.platform;
    const kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetApplication().GetPlatform() : kiln::RuntimePlatform::Android;
}

// Clock, in seconds, for the connection and sign-in deadlines. Without an engine it stands at 0.0,
// so a deadline with a positive timeout is not reached by time alone.
double LoginManager::Now() const {
    const kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetUnscaledTimeAsDouble() : 0.0;
}

// Called for the debug panel's event and again from OnPlatformInitialized, so it unregisters
// first; the section then appears once, whichever comes first.
void LoginManager::OnDebugPanelInitialized() {
    if (m_services.unregisterDebugSection) m_services.unregisterDebugSection(kDebugSectionTitle);
    if (m_services.registerDebugSection) m_services.registerDebugSection(kDebugSectionTitle);
}

// Prepares everything a login needs, in this order: facade handlers, social handlers, then the
// client. Subscribing before Init means that an event raised while the client starts already finds
// its handler. Each handle list is cleared before it is filled, so a repeated platform event does
// not double the handlers.
void LoginManager::OnPlatformInitialized() {
    QuarnBackend* backend = Backend();
    if (backend == nullptr) {
        QZLogUtil::LogError(kSection, "Platform initialised without a backend facade: the backend client is not set up.");
        return;
    }
    m_backendHandles.clear();
    m_backendHandles.push_back(backend->ServerLogInSuccess.Subscribe(
        [this](bool newUser, const std::shared_ptr<const LoginReply>& reply) { OnServerLoginSuccess(newUser, reply); }));
    m_backendHandles.push_back(backend->ServerLogInFail.Subscribe(
        [this](QuarnBackendTypes::AuthenticationError error, const auto&, const auto&) { OnServerLoginFail(error); }));
    m_backendHandles.push_back(backend->AssociateSuccess.Subscribe([this](Provider p) { OnAssociateSuccess(p); }));
    m_backendHandles.push_back(
        backend->AssociateFail.Subscribe([this](Provider p, AssociationError e) { OnAssociateFail(p, e); }));
    m_backendHandles.push_back(backend->AssociateConflict.Subscribe(
        [this](Provider p, const std::shared_ptr<const AssociateReply>& reply, const std::string& token) {
            OnAssociateConflict(p, reply, token);
        }));

    m_socialHandles.clear();
    m_signInSuccessHandle.reset();
    m_signInFailHandle.reset();
    AttachSocialSignInHandlers();
    m_socialHandles.push_back(Social().NetworkLogOut.Subscribe([this](Provider p) { OnSocialLogOut(p); }));

    OnDebugPanelInitialized();

    // Whatever host type was configured, the client, host and data version used below are the
    // production ones. The setting itself is overwritten, so a repeated platform event skips this
    // step.
    if (m_settings.hostType != HostType::Prod) {
        QZLogUtil::Log(kSection, "Forcing host type to Prod");
        m_settings.hostType = HostType::Prod;
    }
    m_hostURL = m_settings.prodHost;
    m_dataVersion = m_settings.prodDataVersion;

    // The factory, when set, decides which implementation runs behind the facade; otherwise it is
    // the REST client, with an empty list of offline caches.
    std::shared_ptr<IBackend> client =
        m_services.makeBackend
            ? m_services.makeBackend(m_settings.hostType, m_hostURL)
            : std::make_shared<QuarnBackend_RESTAPI>(m_settings.hostType, m_hostURL,
                                                     std::vector<std::shared_ptr<IOfflineRequestCache>>{},
                                                     m_services.restSettings);
    backend->Init(std::move(client));

    try {
        backend->SetDefaultHeader("Quarn-App-Version", rest::SafeAppVersion(m_services.restSettings.bundleVersion));
    } catch (const std::invalid_argument& error) {
        // Without a usable version the header is left out; the server's reply says what it needs.
        QZLogUtil::LogError(kSection, std::string("No Quarn-App-Version header: ") + error.what());
    }
    // Stands outside the try block, so the data version is still set when the app version was
    // rejected.
    backend->SetDefaultHeader("Quarn-Data-Version", std::to_string(m_dataVersion));
}

// May be called repeatedly: a handler that is already attached is left alone. SignInRoutine relies
// on this to be sure that somebody hears the provider's answer.
void LoginManager::AttachSocialSignInHandlers() {
    if (!m_signInSuccessHandle) {
        m_signInSuccessHandle.emplace(Social().NetworkLogInSuccess.Subscribe([this](Provider p) { OnSocialLogInSuccess(p); }));
    }
    if (!m_signInFailHandle) {
        m_signInFailHandle.emplace(Social().NetworkLogInFail.Subscribe([this](Provider p) { OnSocialLogInFail(p); }));
    }
}

void LoginManager::StartLogin() {
    // One login at a time: a fallback restarts the routine rather than running a second one.
    if (!m_loginRoutine.IsEmpty()) StopCoroutine(m_loginRoutine);
    m_loginRoutine = StartCoroutine(LoginRoutine());
}

// Waits for the connection, then tries sign-in methods until one can be sent to the backend. It
// ends as soon as a request is sent; OnServerLoginSuccess or OnServerLoginFail takes over from
// there.
kiln::Task LoginManager::LoginRoutine() {
    QZLogUtil::Log(kSection, "DoLogin...");
    const double connectDeadline = Now() + m_settings.connectTimeoutSeconds;
    // The pending flag is part of the condition because an association may be in the middle of its
    // own social sign-in; starting another would mix up the two answers.
    kiln::WaitUntil ready([this, connectDeadline] {
        QuarnBackend* backend = Backend();
        return (backend != nullptr && backend->IsConnected() && !m_waitingForSocialLogin) || Now() >= connectDeadline;
    });
    co_await ready;

    QuarnBackend* backend = Backend();
    // The wait also ends at the deadline, so the conditions are tested again. A connection that is
    // ready at that very moment still goes on to log in.
    if (backend == nullptr || !backend->IsConnected() || m_waitingForSocialLogin) {
        QZLogUtil::LogWarning(kSection, "Login gave up: the backend was not connected within " +
                                            std::to_string(static_cast<int>(m_settings.connectTimeoutSeconds)) + " s.");
        // The stored method is left as it was, since the connection failed and not the method. The
        // flags are set before the event so that listeners read the final state.
        m_loginSucceeded = false;
        m_loginFailed = true;
        ServerLoginFail.Invoke();
        co_return;
    }

    // A player whose account is linked to Facebook and who is already signed in there is moved to
    // Facebook login, whatever method was stored.
    if (ServerLoginMethod() != LoginMethod::Facebook && backend->CheckAssociation(Provider::k_eFacebook) &&
        Social().IsLoggedIn(Provider::k_eFacebook)) {
        SetServerLoginMethod(LoginMethod::Facebook);
    }
    m_loginFailed = false;
    m_loginSucceeded = false;
    QZLogUtil::Log(kSection, "Starting login...");

    // Each pass reads the stored method again, and a failed sign-in stores a lower one before
    // looping. On Android, Facebook failing leads to Google Play, and that failing leads to the
    // device ID, whose branch always returns, so the loop ends.
    while (true) {
        const LoginMethod method = ServerLoginMethod();
        QZLogUtil::Log(kSection, std::string("Attempting login via ") + LoginMethodName(method));
        if (method == LoginMethod::GooglePlay) {
            // Only a recorded "no" skips the sign-in; a player who has not decided yet is still
            // asked. A session that is already open is used in either case.
            if (IsSocialEnabled() != std::optional<bool>(false)) {
                kiln::Task signIn = SignInRoutine(Provider::k_eGooglePlayGameServices);
                co_await signIn;
            }
            // Fetched again because the facade may have changed or gone while the coroutine was
            // suspended.
            backend = Backend();
            if (backend != nullptr && Social().IsLoggedIn(Provider::k_eGooglePlayGameServices)) {
                QZLogUtil::Log(kSection, "Logged into GPGS, attempting backend login");
                backend->LogInWithPlayGameServices(Social().AccessToken(Provider::k_eGooglePlayGameServices).value_or(""));
                co_return;
            }
            QZLogUtil::Log(kSection, "Failed GPGS login, retrying with device ID");
            SetServerLoginMethod(LoginMethod::DeviceId);
        } else if (method == LoginMethod::Apple) {
            kiln::Task signIn = SignInRoutine(Provider::k_eApple);
            co_await signIn;
            backend = Backend();
            if (backend != nullptr && Social().IsLoggedIn(Provider::k_eApple)) {
                QZLogUtil::Log(kSection, "Logged into Apple, attempting backend Apple login");
                backend->LogInWithApple(Social().AccessToken(Provider::k_eApple).value_or(""));
                co_return;
            }
            QZLogUtil::Log(kSection, "Failed Apple login, retrying with new method");
            SetServerLoginMethod(LoginMethod::DeviceId);
        } else if (method == LoginMethod::Facebook) {
            kiln::Task signIn = SignInRoutine(Provider::k_eFacebook);
            co_await signIn;
            backend = Backend();
            if (backend != nullptr && Social().IsLoggedIn(Provider::k_eFacebook)) {
                QZLogUtil::Log(kSection, "Logged into FB, attempting backend FB login");
                backend->LogInWithFacebook(Social().AccessToken(Provider::k_eFacebook).value_or(""));
                co_return;
            }
            QZLogUtil::Log(kSection, "Failed FB login, retrying with new method");
            // Google Play is tried next on Android only; elsewhere the device ID follows directly.
            SetServerLoginMethod(Platform() == kiln::RuntimePlatform::Android ? LoginMethod::GooglePlay
                                                                               : LoginMethod::DeviceId);
        } else {
            // Also takes a stored number that matches no known method, so a login is still
            // possible then.
            backend = Backend();
            if (backend == nullptr) co_return;
            QZLogUtil::Log(kSection, "Logging in with device ID");
            backend->LogInWithDeviceId();
            co_return;
        }
    }
}

// Returns in the same way after a success, a failure and a timeout, so callers check IsLoggedIn
// afterwards to learn the outcome.
kiln::Task LoginManager::SignInRoutine(Provider provider) {
    if (Social().IsLoggedIn(provider)) co_return;
    AttachSocialSignInHandlers();
    // Set before LogIn because a provider may answer within the call. Set afterwards, the flag
    // would undo that answer and the wait would run to its deadline.
    m_waitingForSocialLogin = true;
    QZLogUtil::Log(kSection, std::string("Logging into social provider ") + Name(provider));
    Social().LogIn(provider, false);
    const double deadline = Now() + m_settings.socialSignInTimeoutSeconds;
    kiln::WaitUntil answered([this, deadline] { return !m_waitingForSocialLogin || Now() >= deadline; });
    co_await answered;
    if (m_waitingForSocialLogin) {
        // The provider never answered: go on as after a failed sign-in, so nothing waits for ever.
        QZLogUtil::LogWarning(kSection, std::string("Sign-in to ") + Name(provider) + " was not answered within " +
                                            std::to_string(static_cast<int>(m_settings.socialSignInTimeoutSeconds)) +
                                            " s; going on without it.");
        m_waitingForSocialLogin = false;
    }
}

// Clearing the flag is what wakes SignInRoutine, so it comes before the Facebook exit. Facebook
// leaves the social switch alone, as do its failure and its sign-out.
void LoginManager::OnSocialLogInSuccess(Provider provider) {
    m_waitingForSocialLogin = false;
    if (provider == Provider::k_eFacebook) return;
    if (provider == Provider::k_eGooglePlayGameServices) SetGooglePlayLoginEnabled(true);
    SetSocialEnabled(true);
}

// A failure records "no" only while nothing is recorded. With 1 stored it stays 1 and the next
// Google Play login tries again; with 0 stored it becomes -1 and later logins skip that sign-in.
void LoginManager::OnSocialLogInFail(Provider provider) {
    m_waitingForSocialLogin = false;
    if (provider == Provider::k_eFacebook || IsSocialEnabled().has_value()) return;
    SetSocialEnabled(false);
}

// Unlike a failed sign-in, signing out overwrites an earlier "yes".
void LoginManager::OnSocialLogOut(Provider provider) {
    if (provider == Provider::k_eFacebook) return;
    SetSocialEnabled(false);
    if (provider == Provider::k_eGooglePlayGameServices) SetGooglePlayLoginEnabled(false);
}

// Without a current save the change is dropped. Otherwise it is written at once.
void LoginManager::SetGooglePlayLoginEnabled(bool enabled) {
    Save* save = m_services.save.current ? m_services.save.current() : nullptr;
    if (save == nullptr) return;
    save->m_googlePlayLoginEnabled = enabled;
    if (m_services.save.write) m_services.save.write();
}

void LoginManager::OnServerLoginSuccess(bool newUser, const std::shared_ptr<const LoginResponse>& response) {
    QZLogUtil::Log(kSection, std::string("OnServerLoginSuccess, newUser=") + (newUser ? "True" : "False"));
    m_loginSucceeded = true;
    m_loginFailed = false;
    QuarnBackend* backend = Backend();
    if (backend != nullptr) {
        // The player came in by device ID although Facebook is linked. This sign-in is not waited
        // for; once it succeeds, the next LoginRoutine can switch to Facebook.
        if (ServerLoginMethod() == LoginMethod::DeviceId && backend->CheckAssociation(Provider::k_eFacebook)) {
            Social().LogIn(Provider::k_eFacebook, false);
        }
        // Links providers that are signed in on the device but unknown to the account. Associate
        // needs no new sign-in for them.
        for (Provider provider : {Provider::k_eGooglePlayGameServices, Provider::k_eApple}) {
            if (Social().IsLoggedIn(provider) && !backend->CheckAssociation(provider)) Associate(provider);
        }
    }
    ServerLoginSuccess.Invoke(response);
}

// Handles a login the backend refused, whereas a failed provider sign-in is dealt with inside
// LoginRoutine. Listeners hear ServerLoginFail only when the device ID, the last resort, has
// failed too; earlier refusals just start the next attempt.
void LoginManager::OnServerLoginFail(QuarnBackendTypes::AuthenticationError error) {
    const char* name = error == QuarnBackendTypes::AuthenticationError::NoResponse         ? "NoResponse"
                       : error == QuarnBackendTypes::AuthenticationError::SwitchDisallowed ? "SwitchDisallowed"
                                                                                           : "Unknown";
    QZLogUtil::LogWarning(kSection, std::string("LoginManager: Server login fail, error=") + name);
    const LoginMethod method = ServerLoginMethod();
    if (static_cast<int32_t>(method) <= static_cast<int32_t>(LoginMethod::DeviceId)) {
        m_loginFailed = true;
        m_loginSucceeded = false;
        ServerLoginFail.Invoke();
        return;
    }
    // Goes one enumerator down, then past methods the platform lacks. On an iPhone, for example, a
    // step that lands on Google Play becomes the device ID.
    LoginMethod next = static_cast<LoginMethod>(static_cast<int32_t>(method) - 1);
    if (next == LoginMethod::Apple && Platform() != kiln::RuntimePlatform::IPhonePlayer) next = LoginMethod::Facebook;
    if (next == LoginMethod::GooglePlay && Platform() != kiln::RuntimePlatform::Android) next = LoginMethod::DeviceId;
    SetServerLoginMethod(next);
    StartLogin();
}

void LoginManager::Associate(Provider provider, std::optional<std::string> accessToken) {
    StartCoroutine(AssociateRoutine(provider, std::move(accessToken)));
}

// The parameters are taken by value because the coroutine outlives the caller's arguments. A given
// token is used as it is, with no provider sign-in. Without a token and without a successful
// sign-in, the routine ends quietly and raises no AssociateFail.
kiln::Task LoginManager::AssociateRoutine(Provider provider, std::optional<std::string> accessToken) {
    if (!accessToken && !Social().IsLoggedIn(provider)) {
        kiln::Task signIn = SignInRoutine(provider);
        co_await signIn;
    }
    if (!accessToken && !Social().IsLoggedIn(provider)) co_return;
    QZLogUtil::Log(kSection, std::string("Associating ") + Name(provider));
    const std::string token = accessToken ? *accessToken : Social().AccessToken(provider).value_or("");
    QuarnBackend* backend = Backend();
    if (backend == nullptr) co_return;
    // Other providers have no association request here, so nothing is sent for them.
    switch (provider) {
        case Provider::k_eApple: backend->AssociateApple(token, true); break;
        case Provider::k_eGooglePlayGameServices: backend->AssociatePlayGameServices(token, true); break;
        case Provider::k_eFacebook: backend->AssociateFacebook(token, true); break;
        default: break;
    }
}

void LoginManager::OnAssociateSuccess(Provider provider) {
    QZLogUtil::Log(kSection, std::string("Associate succeeded for provider: ") + Name(provider));
    // Read once, before any change. Apple and Google Play replace only the device ID, while
    // Facebook always takes over: with Facebook stored, linking Google Play leaves Facebook in
    // place. The method is stored before the event, so listeners already see the new one.
    const bool onDeviceId = ServerLoginMethod() == LoginMethod::DeviceId;
    if (provider == Provider::k_eApple && onDeviceId) SetServerLoginMethod(LoginMethod::Apple);
    if (provider == Provider::k_eGooglePlayGameServices && onDeviceId) SetServerLoginMethod(LoginMethod::GooglePlay);
    if (provider == Provider::k_eFacebook) SetServerLoginMethod(LoginMethod::Facebook);
    AssociateSuccess.Invoke(provider);
}

void LoginManager::OnAssociateFail(Provider provider, AssociationError error) {
    const char* name = error == AssociationError::NoResponse          ? "NoResponse"
                       : error == AssociationError::SameAccount       ? "SameAccount"
                       : error == AssociationError::AlreadyAssociated ? "AlreadyAssociated"
                                                                      : "Unknown";
    QZLogUtil::Log(kSection, std::string("Associate failed for provider ") + Name(provider) + " with error: " + name);
    // Only an unexplained failure signs the player out of the provider; after the named errors the
    // session is kept.
    if (error == AssociationError::Unknown) Social().LogOut(provider);
    AssociateFail.Invoke(provider, error);
}

void LoginManager::OnAssociateConflict(Provider provider, const std::shared_ptr<const AssociateResponse>& response,
                                       const std::string& token) {
    // Names the provider only; the token is passed on to listeners and kept out of the log.
    QZLogUtil::Log(kSection, std::string("Associate conflict for provider ") + Name(provider));
    AssociateConflict.Invoke(provider, response, token);
}

std::string LoginManager::UserId() const {
    QuarnBackend* backend = Backend();
    return backend != nullptr ? backend->UserId() : std::string();
}

// Until the facade has an implementation, this gives the host chosen in OnPlatformInitialized.
std::string LoginManager::Host() const {
    QuarnBackend* backend = Backend();
    return backend != nullptr && backend->Implementation() != nullptr ? backend->Host() : m_hostURL;
}

LoginManager::LoginMethod LoginManager::ServerLoginMethod() const {
    return static_cast<LoginMethod>(PlayerPrefs().GetInt(kLoginMethodKey, static_cast<int32_t>(LoginMethod::DeviceId)));
}

void LoginManager::SetServerLoginMethod(LoginMethod method) {
    QZLogUtil::Log(kSection, std::string("Setting login method to ") + LoginMethodName(method));
    PlayerPrefs().SetInt(kLoginMethodKey, static_cast<int32_t>(method));
}

// Three states in one integer: 0 or a missing key means undecided, 1 means yes, and other values,
// -1 among them, mean no. SetSocialEnabled writes the same coding.
std::optional<bool> LoginManager::IsSocialEnabled() const {
    const int32_t value = PlayerPrefs().GetInt(kSocialEnabledKey, 0);
    if (value == 0) return std::nullopt;
    return value == 1;
}

void LoginManager::SetSocialEnabled(std::optional<bool> enabled) {
    PlayerPrefs().SetInt(kSocialEnabledKey, !enabled ? 0 : (*enabled ? 1 : -1));
}

std::string LoginManager::GetCurrentLoginMethod() const {
    switch (ServerLoginMethod()) {
        case LoginMethod::DeviceId: return "[D]";
        case LoginMethod::GooglePlay: return "[G]";
        case LoginMethod::Facebook: return "[F]";
        case LoginMethod::Apple: return "[A]";
    }
    return "[?]";
}

// User "u7" on host "h", with Facebook linked but its ID unknown, gives "u7 (h) (FB: N/A)".
// Providers that are not linked add nothing.
std::string LoginManager::GetUserIdString() const {
    const std::string userId = UserId();
    std::string text = (userId.empty() ? std::string("N/A") : userId) + " (" + Host() + ")";
    QuarnBackend* backend = Backend();
    if (backend == nullptr) return text;
    const std::pair<Provider, const char*> providers[] = {{Provider::k_eFacebook, " (FB: "},
                                                          {Provider::k_eGooglePlayGameServices, " (GP: "}};
    for (const auto& [provider, label] : providers) {
        if (!backend->CheckAssociation(provider)) continue;
        const std::string id = backend->GetAssociatedSocialID(provider).value_or("");
        text += label + (id.empty() ? std::string("N/A") : id) + ")";
    }
    return text;
}

}  // namespace pitlune
