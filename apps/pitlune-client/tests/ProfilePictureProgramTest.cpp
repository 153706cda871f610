// A linked player's social-network picture in the program: the settings' account popup, reached
// by taps from home, signs in through a device's social-network SDK that grants a token, the
// backend links the account, and the player's profile takes the linked id from the backend token.
// The picture of that id comes over TLS from the social network's picture service (a fixture
// server the program is pointed at, as the embedded backend's is) and the own profile popup,
// opened from the player bar, draws it. A missing or an oversized picture answers none: the
// profile popup draws no picture, a warning names the address and the reason, and the link,
// the popups and the rest of the game go on as before.

#include "app/game/Game.h"
#include "app/game/ProfilePictureCache.h"
#include "base/DurableFile.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "features/platform_services/module/SignInRow.h"
#include "platform/social/signin/ProfilePictureDecoder.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/graph/GraphFixture.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// A device's social-network SDK layer whose sign-in dialog grants a token.
class GrantingNetworkSdk final : public QuarnSocial::ISocialNetworkSdk {
public:
    bool IsLoggedIn() const override { return m_token.has_value(); }
    std::optional<std::string> AccessToken() const override { return m_token; }
    void LogInWithReadPermissions(const std::vector<std::string>&, std::function<void(std::optional<std::string>)> done) override {
        m_token = "device-social-token-picture-41";
        done(std::nullopt);
    }
    void LogOut() override { m_token.reset(); }
    void GraphRequest(const std::string&, const std::string& pathAndQuery,
                      std::function<void(std::optional<std::string>, std::string)> done) override {
        if (!m_token) return done(std::string("An active access token must be used"), std::string());
        if (pathAndQuery.rfind("me?", 0) != 0) return done(std::nullopt, R"({"data":[]})");
        done(std::nullopt, R"({"id":"device-user-41","name":"Picture Racer","gender":"female","locale":"en_GB"})");
    }

private:
    std::optional<std::string> m_token;
};

QuarnScreenManager& Screens() { return *Game::ScreenManager(); }

boot_rig::FramesRun RunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, double gameSeconds = 20.0) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = gameSeconds});
}

// Taps the tappable control whose path ends in "/name", once it is there.
void Tap(kiln::HeadlessHost& host, const std::string& name) {
    std::string path;
    ASSERT_TRUE(RunUntil(host, [&] {
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), Screens()))
            if (control.size() > name.size() && control.compare(control.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
                path = control;
        return !path.empty();
    })) << name << " (" << tappaths::OpenNow(Screens()).Line() << ")";
    ASSERT_EQ(tappaths::TapPath(host, Screens(), path, 30.0), "") << path;
}

// Closes the popups over home as a player does: the top one's collect, close or continue
// button when one takes a tap, else the phone's back button.
bool CloseEveryPopup(kiln::HeadlessHost& host) {
    for (int i = 0; i < 8 && Screens().IsAnyPopupOpen(); ++i) {
        const std::string before = tappaths::OpenNow(Screens()).Line();
        std::string button;
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), Screens()))
            for (const char* name : {"/CollectButton", "/CloseButton", "/ContinueButton"})
                if (button.empty() && control.size() > std::strlen(name) &&
                    control.compare(control.size() - std::strlen(name), std::string::npos, name) == 0)
                    button = control;
        if (button.empty()) {
            tappaths::PressBack(host, 30.0);
        } else {
            tappaths::TapPath(host, Screens(), button, 30.0);
        }
        RunUntil(host, [&] { return tappaths::OpenNow(Screens()).Line() != before; }, 5.0);
        boot_rig::RunFor(host, 0.5);  // past the buttons' debounce
    }
    return !Screens().IsAnyPopupOpen();
}

kiln::GameObject* FindNamed(kiln::GameObject& object, const std::string& name) {
    if (object.GetName() == name) return &object;
    for (kiln::GameObject* child : object.GetChildren())
        if (kiln::GameObject* found = FindNamed(*child, name)) return found;
    return nullptr;
}

// The picture the own profile popup draws: its player block's picture image.
std::shared_ptr<kiln::Texture2D> ProfilePopupPicture() {
    if (!Screens().IsPopupOpen(PopupNames::PlayerProfilePopup)) return nullptr;
    QuarnScreenBase* popup = Screens().GetPopup(PopupNames::PlayerProfilePopup);
    kiln::GameObject* info = popup != nullptr ? FindNamed(popup->GetGameObject(), "PlayerInfo") : nullptr;
    kiln::GameObject* picture = info != nullptr ? info->FindChild("Picture") : nullptr;
    const kiln::Image* image = picture != nullptr ? picture->GetComponent<kiln::Image>() : nullptr;
    return image != nullptr && image->GetSprite() ? image->GetSprite()->GetTexture() : nullptr;
}

// The player's linked social id (empty before the link), and whether the game's picture cache
// still waits for the picture of it.
std::string PlayerSocialId() {
    const auto profile = Game::PlayerProfile();
    return profile != nullptr ? profile->SocialID() : std::string();
}

bool PictureFetching() {
    Game* game = Game::Instance();
    const ProfilePictureCache* cache = game != nullptr ? game->ProfilePictures() : nullptr;
    const std::string id = PlayerSocialId();
    return cache != nullptr && !id.empty() && cache->IsFetching(id);
}

// Frames until the player has a linked id and no picture fetch of it is on its way; game time
// is held while one is.
boot_rig::FramesRun UntilPictureSettled(kiln::HeadlessHost& host) {
    return boot_rig::RunUntil(host, [] { return !PlayerSocialId().empty() && !PictureFetching(); },
                              {.gameSeconds = 20.0, .waiting = [] { return PictureFetching(); }});
}

struct PictureCase {
    const char* name;
    enum class Served { Png, Nothing, Oversized } served;
    const char* warning;  // the reason the log gives; empty: none
};

class ProfilePictureProgramTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ProfilePictureProgramTest, ALinkedPlayersPictureIsDrawnInHisProfileOrNoneWithAWarning) {
    const PictureCase& c = GetParam();
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    testing::GraphFixture pictures;
    const std::optional<std::string> png = base::ReadWholeFile(boot_rig::SourceFolder() + "/apps/pitlune-client/testing/pictures/player.png");
    ASSERT_TRUE(png) << "the embedded world's picture";
    if (c.served == PictureCase::Served::Png) pictures.ServeAnyPicture(*png);
    if (c.served == PictureCase::Served::Oversized) {
        std::string heavy = *png;
        heavy.resize(QuarnSocial::ProfilePictureLimits::k_maxBytes * 10, '\0');  // ten times the bound
        pictures.ServeAnyPicture(std::move(heavy));
    }
    SetSignInRowSettings({std::make_shared<GrantingNetworkSdk>(), nullptr, {}, {}});

    bool linked = false, settled = false, onProfile = false, closed = false, profileOpen = false, settledAgain = false;
    std::shared_ptr<kiln::Texture2D> drawn;
    std::string afterwards, openAfterClosing;
    size_t endedFetches = 0;
    const auto play = [&](kiln::HeadlessHost& host) {
        Tap(host, "SettingsButton");
        Tap(host, "AccountSettingsButton");
        Tap(host, "ConnectButton");
        linked = static_cast<bool>(RunUntil(host, [&] { return !fixture.RequestsTo("api/game/associate").empty(); }));
        // The link gives the player's profile its id, whose picture is fetched at once.
        settled = static_cast<bool>(UntilPictureSettled(host));
        const auto profile = Game::PlayerProfile();
        onProfile = profile != nullptr && profile->HasProfilePicture();
        closed = CloseEveryPopup(host);
        openAfterClosing = tappaths::OpenNow(Screens()).Line();
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), Screens())) openAfterClosing += "\n  " + control;
        Tap(host, "PlayerProfileButton");
        profileOpen = static_cast<bool>(RunUntil(host, [] { return Screens().IsPopupOpen(PopupNames::PlayerProfilePopup); }));
        // The popup asks the cache for the picture: a cached one at once, else a fetch again.
        settledAgain = static_cast<bool>(UntilPictureSettled(host));
        endedFetches = pictures.Requests().size();  // none of them is on its way now
        host.RunFrames(2, 30.0);
        drawn = ProfilePopupPicture();
        // The game goes on: the profile closes and home takes taps again.
        CloseEveryPopup(host);
        afterwards = tappaths::OpenNow(Screens()).Line();
    };
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, std::string("pitlune-client-picture-") + c.name + "-", play, text,
                                             [&](ProgramOptions& options) {
                                                 options.client.virtualTransferPacing = 1.0;
                                                 options.pictureOrigin = pictures.Origin();
                                                 options.pictureCaFile = pictures.CaFile();
                                             });
    SetSignInRowSettings({});
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(linked) << text;
    EXPECT_TRUE(settled) << text;
    EXPECT_TRUE(closed) << openAfterClosing << "\n" << text;
    EXPECT_TRUE(profileOpen) << text;
    EXPECT_TRUE(settledAgain) << text;

    // The id the backend linked (made from the network and the player), at the side of the
    // quality level, without the token: once when cached; a failed one is forgotten, so each later
    // ask (the popup's, a server reply that carries the profile) fetches again.
    const bool served = c.served == PictureCase::Served::Png;
    const std::vector<testing::GraphRecordedRequest> requests = pictures.Requests();
    if (served) {
        ASSERT_EQ(requests.size(), 1u) << text;
    } else {
        ASSERT_GE(requests.size(), 2u) << "the link's fetch and the popup's\n" << text;
    }
    for (const testing::GraphRecordedRequest& request : requests) {
        EXPECT_EQ(request.path.rfind("v4.0/facebook-", 0), 0u) << request.path;
        EXPECT_EQ(request.path, requests[0].path);
        EXPECT_EQ(request.params.count("access_token"), 0u);
        EXPECT_EQ(request.params.at("type"), "square");
    }

    const std::string warning = "no profile picture from " + pictures.Origin() + "/" + requests[0].path + ": " + c.warning;
    size_t warnings = 0;
    for (size_t at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) ++warnings;
    if (served) {
        EXPECT_TRUE(onProfile);
        ASSERT_TRUE(drawn) << "the own profile draws the fetched picture\n" << text;
        EXPECT_EQ(drawn->width(), 48);
        EXPECT_EQ(drawn->height(), 48);
        EXPECT_EQ(text.find("no profile picture from"), std::string::npos) << text;
    } else {
        EXPECT_FALSE(onProfile) << "no picture on the profile";
        EXPECT_FALSE(drawn) << "no picture drawn";
        // A line for each fetch that ended (one started later may have been cut by the exit).
        EXPECT_GE(warnings, endedFetches) << text;
        EXPECT_LE(warnings, requests.size()) << text;
    }
    EXPECT_EQ(afterwards.find("PlayerProfilePopup"), std::string::npos) << afterwards;
    EXPECT_EQ(text.find("device-social-token-picture-41"), std::string::npos) << "the token is in no output line";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ProfilePictureProgramTest,
    ::testing::Values(PictureCase{"png", PictureCase::Served::Png, ""}, PictureCase{"missing", PictureCase::Served::Nothing, "status 404"},
                      PictureCase{"oversized", PictureCase::Served::Oversized, "the reply is longer than 2097152 bytes"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pitlune::client
