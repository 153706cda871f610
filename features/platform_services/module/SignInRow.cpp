#include "features/platform_services/module/SignInRow.h"

#include "app/compose/BootSetup.h"
#include "app/core/NativeUtilities.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnSocial.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/http/HttpTransport.h"
#include "platform/social/signin/DeviceStandInSdks.h"
#include "platform/social/signin/ProfilePictures.h"

#include <utility>

namespace pitlune {
namespace {

using QuarnSocial::ESocialProvider;

constexpr std::string_view kSignInSection = "QuarnSocial";

SignInRowSettings& Settings() {
    static SignInRowSettings settings;
    return settings;
}

// The picture source the program's composition gives (RegisterSignInRow).
SignInPictureSource& ProgramPictures() {
    // Kept apart from Settings(), which SetSignInRowSettings replaces as a whole, so new settings
    // do not lose the program's source.
    static SignInPictureSource pictures;
    return pictures;
}

// The engine's key-value store as the games services keep "AuthenticatedGPGS" in it; reads
// before an engine exists give the fallback and writes go nowhere.
class EnginePrefsStore final : public IKeyValueStore {
public:
    bool HasKey(const std::string& key) const override {
        const kiln::PlayerPrefs* prefs = Prefs();
        return prefs != nullptr && prefs->HasKey(key);
    }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        const kiln::PlayerPrefs* prefs = Prefs();
        return prefs != nullptr ? prefs->GetString(key, fallback) : fallback;
    }
    int32_t GetInt(const std::string& key, int32_t fallback) const override {
        const kiln::PlayerPrefs* prefs = Prefs();
        return prefs != nullptr ? prefs->GetInt(key, fallback) : fallback;
    }
    void SetString(const std::string& key, const std::string& value) override {
        if (kiln::PlayerPrefs* prefs = Prefs()) prefs->SetString(key, value);
    }
    void SetInt(const std::string& key, int32_t value) override {
        if (kiln::PlayerPrefs* prefs = Prefs()) prefs->SetInt(key, value);
    }
    size_t Count() const override { return 0; }
    void DeleteAll() override {}

private:
    // Looked up on every call and not cached, so a store made before the engine starts working
    // once there is one.
    static kiln::PlayerPrefs* Prefs() {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        return engine != nullptr ? &engine->GetPrefs() : nullptr;
    }
};

// The platform's share sheet: the native-utilities layer opens it (and records it off the phone).
class NativeShareSheet final : public QuarnSocial::IShareSheet {
public:
    void Share(const std::string& text, const std::string& subject, const std::string& chooserTitle, const std::string& imagePath) override {
        (void)chooserTitle;  // the sheet shows the platform's own title
        // The image is passed as a local file, so the URL field stays empty.
        core::NativeUtilities::Get().ShareIntent({.subject = subject, .text = text, .imageUrl = "", .filePath = imagePath});
    }
};

// The facade of this start and the SDK layers under it. Made once and never destroyed: the
// process's social facade holds the providers, and its listeners must not outlive it at exit.
struct HeldSignIn {
    std::shared_ptr<QuarnSocial::ISocialNetworkSdk> network;
    std::shared_ptr<QuarnSocial::IGamesServicesSdk> games;
    std::unique_ptr<QuarnSocial::SocialPlatform> platform;
    // The facade goes first, while the SDK layers it was built over are still held. Dropping an
    // empty holder does nothing.
    void Drop() {
        platform.reset();
        network.reset();
        games.reset();
    }
};

// The static is a bare pointer, so no destructor runs for the holder at exit.
HeldSignIn& Held() {
    static HeldSignIn* held = new HeldSignIn;
    return *held;
}

// The boot's first platform service: the facade over this start's SDK layers, started, with
// the do-not-sell component on its own scene object.
void CreateSocial() {
    HeldSignIn& held = Held();
    // The old facade must go before the new one is built. The assignment to held.platform below
    // would otherwise construct the second while the first still stands on the same SocialFacade.
    held.Drop();
    const SignInRowSettings& settings = Settings();
    held.network = settings.network ? settings.network : std::make_shared<QuarnSocial::StandInSocialNetworkSdk>();
    held.games = settings.games ? settings.games : std::make_shared<QuarnSocial::StandInGamesServicesSdk>();
    // A copy, because it is moved into the facade below and the settings must still be whole for
    // the next start.
    QuarnSocial::SocialPlatformSettings platformSettings = settings.platform;
    // A clock given in the settings wins. The default asks for the engine at each reading and
    // gives 0 when there is none.
    if (!platformSettings.clockSeconds) {
        platformSettings.clockSeconds = [] {
            kiln::Engine* engine = kiln::Engine::TryCurrent();
            return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
        };
    }
    held.platform = std::make_unique<QuarnSocial::SocialPlatform>(QuarnSocial::SocialFacade::Get(), held.network, held.games,
                                                                  std::make_shared<EnginePrefsStore>(), std::move(platformSettings));
    held.platform->SetShareSheet(std::make_shared<NativeShareSheet>());
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // The two sources are not merged: with an empty graphOrigin in the settings, the program's
    // caFile is used as well, even if the settings name one.
    const SignInPictureSource& pictures = settings.pictures.graphOrigin.empty() ? ProgramPictures() : settings.pictures;
    // The fetcher needs the engine as well as an origin, so a start without an engine also takes
    // the other branch and its log line.
    if (engine != nullptr && !pictures.graphOrigin.empty()) {
        // Received on the transport's own thread; each picture ends in the facade's frame step.
        platform::HttpTransportSettings transport;
        transport.caFile = pictures.caFile;
        transport.receiveOnWorker = true;
        QuarnSocial::ProfilePictureSettings pictureSettings;
        pictureSettings.graphOrigin = pictures.graphOrigin;
        held.platform->SetPictures(std::make_unique<QuarnSocial::ProfilePictureFetcher>(
            *engine, std::make_shared<platform::HttpTransport>(std::move(transport)), std::move(pictureSettings)));
        QZLogUtil::Log(kSignInSection, "profile pictures from " + pictures.graphOrigin);
    } else {
        QZLogUtil::Log(kSignInSection, "profile pictures: no picture service, every picture answers none");
    }
    // Runs after the share sheet and the pictures are set, so whatever Init starts finds them in
    // place.
    held.platform->Init();
    // Without an engine there is no scene object, and the facade runs without these two
    // components. The object is kept across scene loads because the facade outlasts a single
    // scene.
    if (engine != nullptr) {
        kiln::GameObject& object = engine->CreateGameObject("QuarnSocial");
        engine->DontDestroyOnLoad(&object);
        held.platform->AttachDoNotSell(object);
        // A share sheet over the game pauses it; the share wait hears the pause and the resume.
        held.platform->AttachApplicationPause(object);
    }
    QZLogUtil::Log(kSignInSection, std::string("sign-in over ") + (settings.network ? "the device's" : "the stand-in") +
                                       " social network SDK and " + (settings.games ? "the device's" : "the stand-in") +
                                       " games services SDK");
}

// With both signed in this gives "social network, games services"; with the second alone, "games
// services" without a leading comma.
std::string SignedInNames(const QuarnSocial::SocialPlatform& platform) {
    std::string names;
    if (platform.IsLoggedIn(ESocialProvider::k_eFacebook)) names = "social network";
    if (platform.IsLoggedIn(ESocialProvider::k_eGooglePlayGameServices)) names += (names.empty() ? "" : ", ") + std::string("games services");
    return names.empty() ? std::string("none") : names;
}

}  // namespace

// Destroys the current facade, so pointers taken from ComposedSocialPlatform are invalid
// afterwards. Until the next createSocial, log-ins do nothing and pictures answer null.
void SetSignInRowSettings(SignInRowSettings settings) {
    Held().Drop();
    Settings() = std::move(settings);
}

// Must run before the boot calls createSocial, since it sets that callback. The source is copied,
// so the caller's object need not live on.
void RegisterSignInRow(const SignInPictureSource& programPictures) {
    ProgramPictures() = programPictures;
    BootServices& services = BootSetup::Get().services;
    services.createSocial = CreateSocial;
    // A log-in asked for while no facade exists is dropped without a callback or a log line.
    services.socialLogIn = [](int32_t provider, bool silentOnly) {
        if (QuarnSocial::SocialPlatform* platform = ComposedSocialPlatform())
            platform->LogIn(static_cast<ESocialProvider>(provider), silentOnly);
    };
    GameSetup& game = Game::Setup();
    game.isLoggedInWithFacebook = [] {
        const QuarnSocial::SocialPlatform* platform = ComposedSocialPlatform();
        return platform != nullptr && platform->IsLoggedIn(ESocialProvider::k_eFacebook);
    };
    game.fetchProfilePicture = [](const std::string& socialId, std::function<void(std::shared_ptr<kiln::Texture2D>)> done) {
        if (QuarnSocial::SocialPlatform* platform = ComposedSocialPlatform()) {
            platform->FetchFacebookProfilePic(socialId, std::move(done));
        } else if (done) {
            // Answers at once with no picture, so a caller waiting for `done` is not left hanging.
            done(nullptr);
        }
    };
}

// Drives the facade's frame work, including the delivery of fetched pictures; it does nothing
// while no facade exists.
void StepSignIn() {
    if (QuarnSocial::SocialPlatform* platform = ComposedSocialPlatform()) platform->Update();
}

// The holder keeps ownership. Ask again at each use, because CreateSocial and SetSignInRowSettings
// both destroy the object behind this pointer.
QuarnSocial::SocialPlatform* ComposedSocialPlatform() { return Held().platform.get(); }

std::string DescribeSignIn() {
    const HeldSignIn& held = Held();
    if (!held.platform) return "sign-in: none";
    const auto* network = dynamic_cast<const QuarnSocial::StandInSocialNetworkSdk*>(held.network.get());
    const auto* games = dynamic_cast<const QuarnSocial::StandInGamesServicesSdk*>(held.games.get());
    std::string line = "sign-in: providers active = " + std::to_string(static_cast<int32_t>(held.platform->ProvidersActive())) +
                       ", social network over " + (network != nullptr ? "the stand-in" : "the device's SDK") +
                       ", games services over " + (games != nullptr ? "the stand-in" : "the device's SDK") +
                       ", signed in: " + SignedInNames(*held.platform);
    if (network != nullptr || games != nullptr) {
        line += ", sign-ins refused: " + std::to_string((network != nullptr ? network->SignInsAsked() : 0) +
                                                        (games != nullptr ? games->SignInsAsked() : 0));
    }
    return line;
}

}  // namespace pitlune
