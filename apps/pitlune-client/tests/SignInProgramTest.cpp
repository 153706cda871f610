// Social sign-in in the program: the settings' account popup, reached by taps from home, signs
// in through the social facade the boot composed. On this machine the facade goes over the
// device stand-ins, which refuse; a device's SDK layer (handed to the program as its platform
// layer would be) may cancel the dialog or grant a token, and only a granted sign-in reaches the
// backend's association. The boot's games-services sign-in is refused by its stand-in and the
// refusal is kept in the engine's preferences. The popup's sign-in status panel shows each
// provider signed in or out, a signed-in provider's token masked. The analytics hear the
// backend's login (the player's id given to the providers) and a granted sign-in: its event,
// and the social user's gender and locale kept in the stats.

#include "analytics/GameAnalyticsCollector.h"
#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnBackend.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Selectable.h"
#include "features/home/module/AccountSettingsPopup.h"
#include "features/home/module/HomePopups.h"
#include "features/platform_services/module/SignInRow.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// A device's social-network SDK layer whose sign-in dialog is cancelled or grants a token; the
// graph answers the player's profile to that token only.
class DeviceNetworkSdk final : public QuarnSocial::ISocialNetworkSdk {
public:
    explicit DeviceNetworkSdk(bool grants) : m_grants(grants) {}
    bool IsLoggedIn() const override { return m_token.has_value(); }
    std::optional<std::string> AccessToken() const override { return m_token; }
    void LogInWithReadPermissions(const std::vector<std::string>&, std::function<void(std::optional<std::string>)> done) override {
        ++dialogs;
        if (m_grants) m_token = k_token;
        done(std::nullopt);  // a cancelled dialog reports no error either
    }
    void LogOut() override { m_token.reset(); }
    void GraphRequest(const std::string&, const std::string& pathAndQuery,
                      std::function<void(std::optional<std::string>, std::string)> done) override {
        if (!m_token) return done(std::string("An active access token must be used"), std::string());
        if (pathAndQuery.rfind("me?", 0) != 0) return done(std::nullopt, R"({"data":[]})");
        done(std::nullopt, R"({"id":"device-user-7","name":"Device Racer","gender":"female","locale":"en_GB"})");
    }

    static constexpr const char* k_token = "device-social-token-7f3a9c";
    int dialogs = 0;

private:
    bool m_grants;
    std::optional<std::string> m_token;
};

std::string Localised(const char* key) { return QuarnText::Localise(std::string_view(key)); }

template <typename T>
T* OpenPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

boot_rig::FramesRun RunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = 20.0});
}

// Taps the tappable control whose path ends in "/name", once it is there.
void Tap(kiln::HeadlessHost& host, const std::string& name) {
    std::string path;
    ASSERT_TRUE(RunUntil(host, [&] {
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager()))
            if (control.size() > name.size() && control.compare(control.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
                path = control;
        return !path.empty();
    })) << name << " (" << tappaths::OpenNow(*Game::ScreenManager()).Line() << ")";
    ASSERT_EQ(tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0), "") << path;
}

// The account popup's sign-in status row of one provider: shown, its status and its token as
// drawn.
struct StatusRow {
    bool shown = false;
    std::string status = "<none>", token = "<none>";
    bool operator==(const StatusRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StatusRow& row) {
    return out << (row.shown ? "shown" : "hidden") << " '" << row.status << "' '" << row.token << "'";
}

StatusRow StatusRowOf(UIFacebookAccountSettingsPopup& popup, const std::string& provider) {
    StatusRow row;
    kiln::GameObject* panel = popup.GetGameObject().FindChild("Canvas/LoginStatus/" + provider);
    if (panel == nullptr) return row;
    row.shown = panel->IsActiveInHierarchy();
    const auto text = [panel](const char* name) {
        kiln::GameObject* label = panel->FindChild(name);
        const QuarnText* shown = label != nullptr ? label->GetComponent<QuarnText>() : nullptr;
        return shown != nullptr ? shown->GetText() : std::string("<none>");
    };
    row.status = text("Status");
    row.token = text("Token");
    return row;
}

struct SignInCase {
    const char* name;
    std::optional<bool> deviceGrants;  // none: no SDK given, the stand-in answers
    bool signsIn;
};

class SignInProgramTest : public ::testing::TestWithParam<SignInCase> {};

TEST_P(SignInProgramTest, TheAccountPopupsConnectSignsInOrSaysWhyNot) {
    const SignInCase& c = GetParam();
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    std::shared_ptr<DeviceNetworkSdk> device;
    if (c.deviceGrants) device = std::make_shared<DeviceNetworkSdk>(*c.deviceGrants);
    SetSignInRowSettings({device, nullptr, {}, {}});

    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-signin-" + std::string(c.name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = (data / "client").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");

    bool reached = false;
    int32_t gamesServicesKept = 0;
    std::string stateLine, connectLine, wiring, failedText, againText;
    bool linked = false, connectInteractable = true, loadingOpen = true, toldLinked = false;
    StatusRow networkBefore, gamesBefore, deviceBefore, networkAfter, gamesAfter, networkReopened;
    std::string loggedIn, loggedOut, networkName, networkText;
    std::string userId, gender = "<none>", locale = "<none>";
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        reached = true;
        failedText = Localised("SOCIAL_SIGN_IN_FAILED");
        againText = Localised("SIGN_IN_AGAIN");
        gamesServicesKept = host.GetEngine().GetPrefs().GetInt("AuthenticatedGPGS", 0);
        Tap(host, "SettingsButton");
        Tap(host, "AccountSettingsButton");
        UIFacebookAccountSettingsPopup* settings = nullptr;
        EXPECT_TRUE(RunUntil(host, [&] {
            return (settings = OpenPopup<UIFacebookAccountSettingsPopup>(PopupNames::FacebookAccountSettingsPopup)) != nullptr;
        }));
        if (settings == nullptr) return ClientPlay{};
        host.RunFrames(1, 30.0);
        loggedIn = Localised("LOGIN_STATUS_LOGGED_IN");
        loggedOut = Localised("LOGIN_STATUS_LOGGED_OUT");
        networkText = Localised("LOGIN_STATUS_SOCIAL_NETWORK");
        networkBefore = StatusRowOf(*settings, "Facebook");
        gamesBefore = StatusRowOf(*settings, "GamesServices");
        deviceBefore = StatusRowOf(*settings, "Apple");
        if (kiln::GameObject* name = settings->GetGameObject().FindChild("Canvas/LoginStatus/Facebook/Provider"))
            if (const QuarnText* text = name->GetComponent<QuarnText>()) networkName = text->GetText();
        Tap(host, "ConnectButton");
        // The sign-in starts after the linker's short delay; a refusal or cancellation fails it,
        // a grant ends in the association's reply.
        RunUntil(host, [&] { return settings->m_stateLabel->GetText() == failedText || settings->Linked(); });
        if (settings->Linked()) {
            // The link's reward claim answers, and the player is told in the social login popup.
            RunUntil(host, [&] {
                auto* told = OpenPopup<UISocialLoginPopup>(PopupNames::SocialLoginPopup);
                toldLinked = told != nullptr && told->Behaviour() != nullptr &&
                             told->Behaviour()->CurrentState() == SocialLoginPopupData::ELoginState::Success;
                return toldLinked;
            });
        }
        host.RunFrames(2, 30.0);
        networkAfter = StatusRowOf(*settings, "Facebook");
        gamesAfter = StatusRowOf(*settings, "GamesServices");
        stateLine = settings->m_stateLabel->GetText();
        connectLine = settings->m_connectLabel->GetText();
        linked = settings->Linked();
        connectInteractable = settings->m_connectButton->IsInteractable();
        loadingOpen = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
        wiring = DescribeSignIn();
        if (const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr) userId = backend->UserId();
        if (const auto collector = std::dynamic_pointer_cast<Quarn::Analytics::GameAnalyticsCollector>(Game::Setup().analyticsCollector)) {
            gender = collector->GetStringStat("UserGender", "<none>");
            locale = collector->GetStringStat("UserLocale", "<none>");
        }
        // Closed and opened again from the settings (when nothing else is over it): the panel
        // reads the facade again.
        // (A granted sign-in's social login notice takes the settings' place once closed.)
        if (c.signsIn || tappaths::OpenNow(*Game::ScreenManager()).popups.back() != "FacebookAccountSettingsPopup") return ClientPlay{};
        EXPECT_EQ(tappaths::TapPath(host, *Game::ScreenManager(), "FacebookAccountSettingsPopup/CloseButton", 30.0), "");
        RunUntil(host, [] { return OpenPopup<UIFacebookAccountSettingsPopup>(PopupNames::FacebookAccountSettingsPopup) == nullptr; });
        Tap(host, "AccountSettingsButton");
        if (RunUntil(host, [&] { return (settings = OpenPopup<UIFacebookAccountSettingsPopup>(PopupNames::FacebookAccountSettingsPopup)) != nullptr; })) {
            host.RunFrames(1, 30.0);
            networkReopened = StatusRowOf(*settings, "Facebook");
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    RunComposedClient(options.client, parties, out, err);
    SetSignInRowSettings({});
    std::filesystem::remove_all(data);
    const std::string text = out.str() + err.str();
    ASSERT_TRUE(reached) << text;

    EXPECT_EQ(gamesServicesKept, -1) << "the boot's games-services sign-in, refused by the stand-in";
    // The account popup's sign-in status: both providers signed out when it opens, the third
    // provider's row hidden; the social network's row follows the sign-in, its token masked to
    // its last four characters; the games services stay signed out.
    EXPECT_EQ(networkName, networkText);
    EXPECT_NE(networkText, "LOGIN_STATUS_SOCIAL_NETWORK") << "the text, not its key";
    EXPECT_NE(loggedIn, "LOGIN_STATUS_LOGGED_IN") << "the text, not its key";
    EXPECT_EQ(networkBefore, (StatusRow{true, loggedOut, ""}));
    EXPECT_EQ(gamesBefore, (StatusRow{true, loggedOut, ""}));
    EXPECT_FALSE(deviceBefore.shown);
    const std::string token = DeviceNetworkSdk::k_token;
    const StatusRow network = c.signsIn ? StatusRow{true, loggedIn, std::string(token.size() - 4, '*') + token.substr(token.size() - 4)}
                                        : StatusRow{true, loggedOut, ""};
    EXPECT_EQ(networkAfter, network);
    EXPECT_EQ(gamesAfter, (StatusRow{true, loggedOut, ""}));
    if (!c.signsIn) {
        EXPECT_EQ(networkReopened, network) << "opened again";
    }
    EXPECT_FALSE(loadingOpen) << "the linker's loading popup closes whatever the outcome";
    if (device) {
        EXPECT_EQ(device->dialogs, 1);
    }
    if (c.signsIn) {
        EXPECT_TRUE(linked) << text;
        EXPECT_EQ(stateLine, "IsAssociated");
        EXPECT_EQ(connectLine, againText);
        EXPECT_TRUE(toldLinked);
        EXPECT_FALSE(connectInteractable) << "linked and signed in: nothing left to connect";
        ASSERT_EQ(fixture.RequestsTo("api/game/associate").size(), 1u);
        EXPECT_NE(fixture.RequestsTo("api/game/associate")[0].body.find(DeviceNetworkSdk::k_token), std::string::npos)
            << "the social network's token is what the backend links";
        EXPECT_NE(wiring.find("signed in: social network"), std::string::npos) << wiring;
    } else {
        EXPECT_FALSE(linked);
        EXPECT_EQ(stateLine, failedText);
        EXPECT_NE(stateLine, "SOCIAL_SIGN_IN_FAILED") << "the text, not its key";
        EXPECT_TRUE(connectInteractable) << "the player may try again";
        EXPECT_TRUE(fixture.RequestsTo("api/game/associate").empty()) << "nothing to link without a sign-in";
        EXPECT_NE(wiring.find("signed in: none"), std::string::npos) << wiring;
    }
    EXPECT_EQ(text.find(DeviceNetworkSdk::k_token), std::string::npos) << "the token is in no output line";

    // The backend's login gave the providers the player's id; the social network's sign-in, when
    // granted, its event with the player's standard payload and the profile's gender and locale.
    ASSERT_FALSE(userId.empty());
    std::vector<std::string> givenIds;
    std::vector<Quarn::Analytics::EventParameters> signIns;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "user") givenIds.push_back(payload.value("user", std::string()));
        if (name == "LogIn.FaceBook") signIns.push_back(payload);
        EXPECT_NE(name, "LogIn.GPGS") << "the games services' sign-in was refused";
    }
    ASSERT_FALSE(givenIds.empty()) << "the login's user id reached product analytics";
    EXPECT_EQ(givenIds.front(), userId);
    if (c.signsIn) {
        ASSERT_EQ(signIns.size(), 1u);
        EXPECT_EQ(signIns.front().value("UserId", std::string()), userId) << signIns.front().dump();
        EXPECT_EQ(gender, "Female");
        EXPECT_EQ(locale, "en_GB");
    } else {
        EXPECT_TRUE(signIns.empty());
        EXPECT_EQ(gender, "<none>");
        EXPECT_EQ(locale, "<none>");
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SignInProgramTest,
                         ::testing::Values(SignInCase{"refused", std::nullopt, false}, SignInCase{"cancelled", false, false},
                                           SignInCase{"granted", true, true}),
                         [](const ::testing::TestParamInfo<SignInCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pitlune::client
