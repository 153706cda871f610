// The social facade the boot composed, over the platform layers a device hands the program:
// - a screen-capture post: the capture is written to the platform core's picture folder, the
//   platform's share sheet opens with it, and the share's outcome follows the application's
//   pause and resume as the host reports them (a sheet that covers the game pauses it); a sheet
//   that never covers the game fails the share after its wait. No screen of the game posts, so
//   the test makes the post the platform's test screens would; the capture, the sheet, the
//   pause and the wait are the program's;
// - the boot's games-services sign-in over a device's SDK that knows the local user's profile:
//   the player becomes that user and waits for the picture the SDK loads itself.

#include "app/core/NativeUtilities.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/Screen.h"
#include "engine/ui/Png.h"
#include "features/platform_services/module/SignInRow.h"
#include "engine/Texture2D.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

using QuarnSocial::ESocialProvider;

struct PostSeen {
    bool answeredAtOnce = false;
    bool sheetBeforeCapture = true;
    std::optional<core::ShareRecord> sheet;
    std::vector<std::string> outcomes;
    double outcomeAfter = -1.0;  // game seconds from the sheet opening to the outcome
    std::optional<kiln::CaptureImage> picture;
};

TEST(SocialPlatformProgramTest, AScreenCaptureIsSharedAndTheShareFollowsThePauseOrTimesOut) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    SetSignInRowSettings({});
    int screenWidth = 0, screenHeight = 0;
    std::string pictureFolder;
    // First the sheet never covers the game, then it does (the host pauses and resumes).
    std::vector<PostSeen> seen(2);
    const auto play = [&](kiln::HeadlessHost& host) {
        QuarnSocial::SocialPlatform* social = ComposedSocialPlatform();
        if (social == nullptr) return;
        screenWidth = host.GetEngine().GetScreen().GetWidth();
        screenHeight = host.GetEngine().GetScreen().GetHeight();
        pictureFolder = host.GetEngine().GetApplication().GetPersistentDataPath();
        auto& shares = core::NativeUtilities::Get().shares;
        for (size_t i = 0; i < seen.size(); ++i) {
            PostSeen& post = seen[i];
            const bool covers = i == 1;
            std::vector<base::ScopedEventHandle> handles;
            handles.emplace_back(social->PostSuccess.Subscribe([&](ESocialProvider p) { post.outcomes.push_back("ok " + std::string(QuarnSocial::ProviderName(p))); }));
            handles.emplace_back(social->PostFail.Subscribe([&](ESocialProvider p) { post.outcomes.push_back("fail " + std::string(QuarnSocial::ProviderName(p))); }));
            const size_t before = shares.size();
            post.answeredAtOnce = social->PostScreenShot("Pole at Lisbon", ESocialProvider::k_eShare);
            post.sheetBeforeCapture = shares.size() != before;
            // The capture and its file work run in real time: game time waits for the sheet.
            const auto opened = [&] { return shares.size() > before || !post.outcomes.empty(); };
            EXPECT_TRUE(boot_rig::RunUntil(host, opened, {.gameSeconds = 20.0, .waiting = [&] { return !opened(); }}));
            if (shares.size() > before) post.sheet = shares.back();
            if (post.sheet) post.picture = kiln::ReadPng(post.sheet->filePath);
            const double openedAt = host.GetEngine().GetTime().GetUnscaledTimeAsDouble();
            if (covers) {
                host.GetEngine().SetPaused(true);
                host.RunFrames(1, 30.0);
                host.GetEngine().SetPaused(false);
            }
            EXPECT_TRUE(boot_rig::RunUntil(host, [&] { return !post.outcomes.empty(); }, {.gameSeconds = 8.0}));
            post.outcomeAfter = host.GetEngine().GetTime().GetUnscaledTimeAsDouble() - openedAt;
            boot_rig::RunFor(host, 1.0);  // nothing further comes
        }
    };
    std::string text;
    ASSERT_NE(boot_rig::BootOnFixture(fixture, "pitlune-client-share-", play, text), -1) << text;
    ASSERT_FALSE(pictureFolder.empty()) << "no social facade was composed\n" << text;

    const std::string file = (std::filesystem::path(pictureFolder) / "PostScreenshot.png").string();
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the sheet never covers the game" : "the sheet covers the game");
        const PostSeen& post = seen[i];
        EXPECT_TRUE(post.answeredAtOnce);
        EXPECT_FALSE(post.sheetBeforeCapture) << "the sheet waits for the capture";
        ASSERT_TRUE(post.sheet) << text;
        EXPECT_EQ(post.sheet->text, "Pole at Lisbon");
        EXPECT_EQ(post.sheet->filePath, file);
        ASSERT_TRUE(post.picture) << "the shared file is a PNG";
        // The capture at twice the screen's size, halved when past its 2 MB bound.
        EXPECT_TRUE((post.picture->width == 2 * screenWidth && post.picture->height == 2 * screenHeight) ||
                    (post.picture->width == screenWidth && post.picture->height == screenHeight))
            << post.picture->width << "x" << post.picture->height;
    }
    EXPECT_EQ(seen[0].outcomes, std::vector<std::string>{"fail k_eShare"});
    EXPECT_GT(seen[0].outcomeAfter, 4.9) << "the sheet is given its five seconds";
    EXPECT_NE(text.find("QuarnSocial_Posting.WaitForShareDialog: Timed out waiting for share dialog to appear."), std::string::npos)
        << text;
    EXPECT_EQ(seen[1].outcomes, std::vector<std::string>{"ok k_eShare"});
    EXPECT_LT(seen[1].outcomeAfter, 1.0) << "the resume after the sheet ends the wait";
}

// A capture the platform core cannot write (its file's place in the picture folder is taken by a
// folder that holds a file, which the post's clean-up cannot remove): the share fails at once,
// no sheet opens, the error is logged, and a stale picture is never shared as this post's.
TEST(SocialPlatformProgramTest, AScreenCaptureThatCannotBeWrittenFailsTheShareWithoutASheet) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    SetSignInRowSettings({});
    bool composed = false, answeredAtOnce = false, ended = false;
    size_t sheets = 0;
    std::vector<std::string> outcomes;
    const auto play = [&](kiln::HeadlessHost& host) {
        QuarnSocial::SocialPlatform* social = ComposedSocialPlatform();
        if (social == nullptr) return;
        composed = true;
        const std::filesystem::path blocked =
            std::filesystem::path(host.GetEngine().GetApplication().GetPersistentDataPath()) / "PostScreenshot.png";
        std::filesystem::create_directories(blocked);
        std::ofstream(blocked / "kept.txt") << "not a picture";
        auto& shares = core::NativeUtilities::Get().shares;
        const size_t before = shares.size();
        std::vector<base::ScopedEventHandle> handles;
        handles.emplace_back(social->PostSuccess.Subscribe([&](ESocialProvider p) { outcomes.push_back("ok " + std::string(QuarnSocial::ProviderName(p))); }));
        handles.emplace_back(social->PostFail.Subscribe([&](ESocialProvider p) { outcomes.push_back("fail " + std::string(QuarnSocial::ProviderName(p))); }));
        answeredAtOnce = social->PostScreenShot("Pole at Lisbon", ESocialProvider::k_eShare);
        // The capture and its file work run in real time: game time waits for the outcome.
        ended = static_cast<bool>(boot_rig::RunUntil(host, [&] { return !outcomes.empty(); },
                                                     {.gameSeconds = 20.0, .waiting = [&] { return outcomes.empty(); }}));
        boot_rig::RunFor(host, 6.0);  // past the share's wait: nothing further comes
        sheets = shares.size() - before;
    };
    std::string text;
    ASSERT_NE(boot_rig::BootOnFixture(fixture, "pitlune-client-share-fails-", play, text), -1) << text;
    ASSERT_TRUE(composed) << "no social facade was composed\n" << text;
    EXPECT_TRUE(answeredAtOnce);
    EXPECT_TRUE(ended) << text;
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail k_eShare"});
    EXPECT_EQ(sheets, 0u) << "no sheet without a picture";
    EXPECT_NE(text.find("QuarnSocial.PostScreenShot: the screen could not be captured."), std::string::npos) << text;
}

// A device's games-services SDK: the authentication is granted, the local user's profile is
// known at once and its picture loads later (when the device has fetched it).
class DeviceGamesSdk final : public QuarnSocial::IGamesServicesSdk {
public:
    DeviceGamesSdk() {
        m_profile->id = "g-device-77";
        m_profile->userName = "Ana GP";
        m_profile->imageUrl = "https://games.invalid/avatars/g-device-77.png";
    }
    bool IsAuthenticated() const override { return m_authenticated; }
    void Authenticate(bool silentOnly, std::function<void(bool)> done) override {
        asked.push_back(silentOnly);
        m_authenticated = true;
        done(true);
    }
    void SignOut() override { m_authenticated = false; }
    std::string PlayerId() const override { return m_authenticated ? m_profile->id : std::string(); }
    std::string PlayerName() const override { return m_authenticated ? m_profile->userName : std::string(); }
    std::string ServerAuthCode() const override { return m_authenticated ? "device-games-code-5d1e" : std::string(); }
    std::shared_ptr<QuarnSocial::GamesServicesProfile> LocalUserProfile() const override { return m_authenticated ? m_profile : nullptr; }
    // The device has fetched the picture.
    void PictureLoaded() { m_profile->image = picture; }

    std::shared_ptr<kiln::Texture2D> picture = std::make_shared<kiln::Texture2D>(4, 4);
    std::vector<bool> asked;

private:
    bool m_authenticated = false;
    std::shared_ptr<QuarnSocial::GamesServicesProfile> m_profile = std::make_shared<QuarnSocial::GamesServicesProfile>();
};

struct PlayerSeen {
    std::string name;
    std::optional<std::string> gamesId;
    bool carriesGames = false;
    bool waiting = false;
    std::shared_ptr<kiln::Texture2D> picture;
    bool operator==(const PlayerSeen&) const = default;
};

PlayerSeen SeenOf(const QuarnSocial::KnownUser& user) {
    return {user.name, user.googlePlayId, QuarnSocial::Holds(user.providers, ESocialProvider::k_eGooglePlayGameServices),
            user.waitingForGamesPicture, user.ProfilePicture()};
}

std::ostream& operator<<(std::ostream& out, const PlayerSeen& p) {
    return out << p.name << " " << p.gamesId.value_or("<no id>") << (p.carriesGames ? " games" : "") << (p.waiting ? " waiting" : "")
               << (p.picture ? " picture" : "");
}

TEST(SocialPlatformProgramTest, TheBootsGamesServicesSignInMakesThePlayerTheLocalUserWithTheSdksPicture) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto games = std::make_shared<DeviceGamesSdk>();
    SetSignInRowSettings({nullptr, games, {}, {}});
    int32_t kept = 0;
    PlayerSeen atFirstScreen, afterLoad;
    std::vector<std::string> picturesHeard;
    const auto play = [&](kiln::HeadlessHost& host) {
        QuarnSocial::SocialPlatform* social = ComposedSocialPlatform();
        if (social == nullptr) return;
        kept = host.GetEngine().GetPrefs().GetInt("AuthenticatedGPGS", 0);
        base::ScopedEventHandle heard =
            social->ProfilePictureLoaded.Subscribe([&](const QuarnSocial::KnownUser& user) { picturesHeard.push_back(user.name); });
        boot_rig::RunFor(host, 1.0);
        atFirstScreen = SeenOf(social->PlayerUser());
        games->PictureLoaded();
        boot_rig::RunFor(host, 0.5);
        afterLoad = SeenOf(social->PlayerUser());
    };
    std::string text;
    const int boot = boot_rig::BootOnFixture(fixture, "pitlune-client-games-user-", play, text);
    SetSignInRowSettings({});
    ASSERT_NE(boot, -1) << text;

    EXPECT_EQ(games->asked, std::vector<bool>{false}) << "the boot signs in once, not silently only";
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(atFirstScreen, (PlayerSeen{"Ana GP", "g-device-77", true, true, nullptr})) << "waiting for the SDK's picture";
    EXPECT_EQ(picturesHeard, std::vector<std::string>{"Ana GP"}) << "once, when it came";
    EXPECT_EQ(afterLoad, (PlayerSeen{"Ana GP", "g-device-77", true, false, games->picture}));
    EXPECT_NE(text.find("QuarnSocial[GPGS]: Requesting profile picture data for user:Ana GP at url:https://games.invalid/avatars/g-device-77.png"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("device-games-code-5d1e"), std::string::npos) << "the auth code is in no output line";
}

}  // namespace
}  // namespace pitlune::client
