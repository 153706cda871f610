#pragma once
// The login manager and the account linker over the real REST client against the fixture
// backend, on the headless host's virtual clock: a social facade of the rig's own with scripted
// providers for the social network, games services and Apple, player preferences and a save
// held in memory, a recording linker host, and a request handler standing in for the game's.

#include "backend/rest/AccountLinker.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/testing/FacadeRequestHandler.h"
#include "backend/rest/testing/RestRig.h"
#include "backend/rest/testing/ScriptedSocialProvider.h"
#include "foundation/logging/testing/LogTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

class RecordingLinkerHost final : public IAccountLinkerHost {
public:
    void OpenLoadingPopup() override {
        calls.push_back("open loading");
        loadingOpen = true;
    }
    void CloseLoadingPopup() override {
        calls.push_back("close loading");
        loadingOpen = false;
    }
    void OpenSocialLoginPopup(const SocialLoginPopupData& data) override {
        calls.push_back(data.State == SocialLoginPopupData::ELoginState::Success ? "popup success" : "popup conflict");
        popups.push_back(data);
    }
    bool IsFirstRunSocialLoginOverlayOpen() const override { return overlayOpen; }
    std::string ServerErrorText() const override { return "Server error"; }
    void AccountRecovered(const std::string& local, const std::string& recovered) override {
        calls.push_back("recovered " + local + " -> " + recovered);
    }
    void RestartGame() override { calls.push_back("restart"); }

    std::vector<std::string> calls;
    std::vector<SocialLoginPopupData> popups;
    bool loadingOpen = false;
    bool overlayOpen = false;
};

class LoginRig {
public:
    using Provider = QuarnSocial::ESocialProvider;

    explicit LoginRig(kiln::RuntimePlatform platform = kiln::RuntimePlatform::Android) {
        // Every line of the logging hub is kept, to look for lines and for secrets.
        QZLogUtil::Destroy();
        QZLogUtil::Get().SetHandlerFactory([hub = hub](LoggerType type) -> std::shared_ptr<LogHandler> {
            return type == LoggerType::VerboseLogEntries ? hub : nullptr;
        });
        QZLogUtil::Get().EnableLogger(LoggerType::VerboseLogEntries);
        rest.facade = std::make_unique<QuarnBackend>();
        for (Provider provider : {Provider::k_eFacebook, Provider::k_eGooglePlayGameServices, Provider::k_eApple}) {
            auto scripted = std::make_shared<ScriptedSocialProvider>(
                provider, std::string("token-") + QuarnSocial::ProviderName(provider), "id-" + std::to_string(static_cast<int>(provider)));
            providers.push_back(scripted);
            social.AddProvider(scripted);
        }
        settings.prodHost = rest.backend.BaseUrl();
        settings.prodDataVersion = 77;
        services.backend = [this] { return rest.facade.get(); };
        services.social = &social;
        services.playerPrefs = prefs;
        services.save.current = [this] { return &save; };
        services.save.write = [this] { ++saveWrites; };
        services.restSettings = rest.Settings();
        services.platform = platform;
    }
    ~LoginRig() {
        linker.reset();
        if (login != nullptr) rest.host.GetEngine().DestroyImmediate(&login->GetGameObject());
        QZLogUtil::Destroy();
    }

    // True when a line of the hub holds the text.
    bool Logged(const std::string& text) const {
        for (const auto& call : hub->Calls()) {
            if (call.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Fails the test when a hub or engine line carries a token the fixture issued or one given.
    void ExpectNoSecretsLogged(const std::vector<std::string>& extra = {}) const {
        rest.ExpectNoSecretsLogged(extra);
        std::vector<std::string> secrets = rest.backend.IssuedTokens();
        secrets.insert(secrets.end(), extra.begin(), extra.end());
        for (const auto& call : hub->Calls()) {
            for (const auto& secret : secrets) EXPECT_EQ(call.find(secret), std::string::npos) << call;
        }
    }

    ScriptedSocialProvider& Facebook() { return *providers[0]; }
    ScriptedSocialProvider& GooglePlay() { return *providers[1]; }
    ScriptedSocialProvider& Apple() { return *providers[2]; }

    // A stored access token of the user, adopted by the client at the platform step.
    void StoreToken(const nlohmann::json& claims) {
        rest.backendStore->SetString("RESTAPITokenProd", FixtureBackend::MakeToken(claims));
        rest.backendStore->SetInt("RESTAPITokenTypeProd", 5);
    }

    // Makes the component, runs the platform step and lets the client settle its connection.
    LoginManager& Start(bool settle = true) {
        login = &rest.host.GetEngine().CreateGameObject("Game").AddComponent<LoginManager>();
        login->Configure(settings, services);
        login->OnPlatformInitialized();
        client = dynamic_cast<QuarnBackend_RESTAPI*>(rest.facade->Implementation());
        if (settle) rest.RunUntil([&] { return rest.facade->IsConnected(); }, 10.0);
        AccountLinker::Services linkerServices;
        linkerServices.loginManager = login;
        linkerServices.backend = services.backend;
        linkerServices.social = &social;
        linkerServices.host = &host;
        linkerServices.requestHandler = &handler;
        linkerServices.save = services.save;
        linker = std::make_unique<AccountLinker>(linkerServices);
        return *login;
    }

    // Logs in and waits until the client is logged in.
    bool LogIn() {
        login->StartLogin();
        return rest.RunUntil([&] { return login->LoginSucceeded() && rest.facade->IsLoggedIn(); }, 30.0);
    }

    // The bodies of the requests sent to the path, parsed.
    std::vector<nlohmann::json> Bodies(const std::string& path) const {
        std::vector<nlohmann::json> bodies;
        for (const auto& request : rest.backend.RequestsTo(path)) {
            bodies.push_back(request.body.empty() ? nlohmann::json() : nlohmann::json::parse(request.body));
        }
        return bodies;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& request : rest.backend.Requests()) paths.push_back(request.path);
        return paths;
    }

    std::shared_ptr<test::RecordingHandler> hub = std::make_shared<test::RecordingHandler>(LoggerType::VerboseLogEntries);
    RestRig rest;
    QuarnSocial::SocialFacade social;
    std::vector<std::shared_ptr<ScriptedSocialProvider>> providers;
    std::shared_ptr<InMemoryKeyValueStore> prefs = std::make_shared<InMemoryKeyValueStore>();
    Save save;
    int saveWrites = 0;
    LoginManager::Settings settings;
    LoginManager::Services services;
    RecordingLinkerHost host;
    FacadeRequestHandler handler{[this] { return rest.facade.get(); }};
    LoginManager* login = nullptr;
    QuarnBackend_RESTAPI* client = nullptr;
    std::unique_ptr<AccountLinker> linker;
};

}  // namespace pitlune::testing
