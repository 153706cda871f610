// The platform's social facade against testing/graph's fixture over TLS, on the headless host's
// virtual clock: the social network's sign-in (kept across starts, failed and unreadable
// profiles, calls that share one profile request), the games services' sign-in and auth code,
// the provider sets, and the login manager's social-network login against the fixture backend.
// The tokens and codes the fixtures issue are issued secrets: the log watch linked into this
// binary fails any test whose log carries one.

#include "platform/social/signin/SocialPlatform.h"

#include "backend/rest/testing/LoginRig.h"
#include "engine/HeadlessHost.h"
#include "engine/QualitySettings.h"
#include "engine/Screen.h"
#include "engine/ui/Png.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/logging/testing/IssuedSecretWatch.h"
#include "platform/social/consent/CCPAConsent.h"
#include "platform/social/signin/testing/GraphFixtureSdks.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include <unistd.h>

#include <jpeglib.h>
#include <png.h>

namespace pitlune::QuarnSocial {
namespace {

using testing::GraphFixture;
using testing::GraphNetworkSdk;
using testing::GraphScriptedReply;
using testing::GraphSdkPump;
using testing::GraphUser;
using testing::KeptSignIn;
using testing::ScriptedGamesServices;
using P = ESocialProvider;

constexpr P k_fb = P::k_eFacebook;
constexpr P k_gp = P::k_eGooglePlayGameServices;

// Solid grey pictures of the size, as the graph service sends them.
std::string EncodedPng(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 128);
    png_alloc_size_t size = 0;
    // The first call with a null buffer only reports the size; the second fills the string, which
    // is then cut to the bytes written.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

std::string EncodedJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // The picture is one colour, so the same row is written for every scanline.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest leaves its buffer to the caller, who frees it after the copy above.
    std::free(out);
    return bytes;
}

// The player with three friends, one of whom has the game.
void AddPlayerAndFriends(GraphFixture& graph) {
    GraphUser player{"1001", "Ana Lima"};
    // All three are friends by id, but only 1002 is marked as installed below, and only that one
    // should come back as a friend in the game.
    player.friends = {"1002", "1003", "1004"};
    player.picture = EncodedPng(128, 128);
    graph.AddUser(player);
    GraphUser bo{"1002", "Bo Reis"};
    bo.installed = true;
    bo.picture = EncodedJpeg(64, 64);
    // The JPEG goes out with a matching content type, so the picture tests cover both formats over
    // the wire.
    bo.pictureType = "image/jpeg";
    graph.AddUser(bo);
    graph.AddUser(GraphUser{"1003", "Cy Melo"});
    graph.AddUser(GraphUser{"1004", "Di Sousa"});
}

// One device: the SDKs keep their sign-in between starts; each start makes a new facade and a
// new platform over new SDKs.
class SocialPlatformTest : public ::testing::Test {
protected:
    SocialPlatformTest() {
        AddPlayerAndFriends(graph);
        pump = &host.GetEngine().CreateGameObject("graph sdk").AddComponent<GraphSdkPump>();
        // Runs on the engine's frames and advances whatever a test has set up at that moment. The
        // null checks matter because Start replaces the network and the platform and many tests
        // never create a fetcher of their own.
        pump->step = [this] {
            if (network) network->Step();
            if (current) current->Update();
            if (pictures) pictures->Update();
        };
    }

    // A start of the game: the facade, the SDKs over what the device kept, the platform.
    SocialPlatform& Start(SocialPlatformSettings settings = {}) {
        // Subscriptions are released first and the old platform next, because it was built on the
        // facade that is replaced below. The events already gathered stay, so a test that starts
        // twice clears them itself.
        handles.clear();
        current.reset();
        facade = std::make_unique<SocialFacade>();
        // A new SDK over the same kept sign-in, which is how a restart finds the earlier session.
        // Scripted dialogs and recorded traffic belong to the SDK object and start empty.
        network = std::make_shared<GraphNetworkSdk>(graph, kept);
        network->log = [](const std::string& line) { QZLogUtil::Log(line); };
        for (auto* event : {&facade->NetworkLogInSuccess, &facade->NetworkLogInFail, &facade->NetworkLogOut}) {
            // The prefix is chosen once for each event, so a single list shows the outcomes of all
            // providers in the order they were raised, such as "success k_eFacebook".
            const char* what = event == &facade->NetworkLogInSuccess ? "success " : event == &facade->NetworkLogInFail ? "fail " : "out ";
            handles.emplace_back(event->Subscribe([this, what](P provider) { events.push_back(what + std::string(ProviderName(provider))); }));
        }
        current = std::make_unique<SocialPlatform>(*facade, network, games, prefs, settings);
        return *current;
    }

    // Frames of a virtual millisecond (and a real one, for the network) until the condition holds.
    bool RunUntil(const std::function<bool()>& condition) {
        // Gives up after 20000 frames, about 20 virtual seconds and at least as many real ones.
        // Callers assert the result, or check the state afterwards.
        for (int frame = 0; frame < 20000; ++frame) {
            host.RunFrames(1, 1000.0);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool RunUntilEvents(size_t count) {
        // Reaching the count is not enough: a request still in flight could add an event or a
        // recorded request after the checks.
        return RunUntil([&] { return events.size() >= count && (!network || network->InFlight() == 0); });
    }

    // Members are destroyed in reverse order, so the subscriptions go before the platform and the
    // facade, and the graph fixture and the host outlive everything that uses them.
    GraphFixture graph;
    kiln::HeadlessHost host;
    GraphSdkPump* pump = nullptr;
    // Stands for what the device remembers of the sign-in; shared with each SDK that Start makes.
    // Resetting its token gives a signed-out device.
    std::shared_ptr<KeptSignIn> kept = std::make_shared<KeptSignIn>();
    std::shared_ptr<GraphNetworkSdk> network;
    std::shared_ptr<ScriptedGamesServices> games = std::make_shared<ScriptedGamesServices>();
    // Shared by all starts in a test, like preferences on a device.
    std::shared_ptr<InMemoryKeyValueStore> prefs = std::make_shared<InMemoryKeyValueStore>();
    std::unique_ptr<SocialFacade> facade;
    std::unique_ptr<SocialPlatform> current;
    std::vector<base::ScopedEventHandle> handles;
    std::vector<std::string> events;
    std::shared_ptr<platform::HttpTransport> transport =
        std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{graph.CaFile()});
    // A fetcher of the test's own, beside the platform's.
    std::unique_ptr<ProfilePictureFetcher> pictures;
};

TEST_F(SocialPlatformTest, ASignInIsKeptAcrossStartsAndTakenUpAtInitWithTheInstalledFriends) {
    SocialPlatform& first = Start();
    first.Init();
    EXPECT_TRUE(events.empty()) << "nothing kept yet";
    // Scripts the outcome of the next dialog: user 1001 grants it.
    network->ScriptGranted("1001");
    first.LogIn(k_fb, false);
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"success k_eFacebook"});
    const std::optional<std::string> token = first.AccessToken(k_fb);
    ASSERT_TRUE(token);
    ASSERT_EQ(graph.RequestsTo("me").size(), 1u);
    EXPECT_EQ(graph.RequestsTo("me")[0].params.at("access_token"), *token);
    EXPECT_EQ(graph.RequestsTo("me")[0].params.at("fields").rfind("id,name,", 0), 0u);

    // The next start: the SDK is signed in from the first; Init takes it up with no LogIn.
    events.clear();
    SocialPlatform& second = Start();
    EXPECT_FALSE(second.IsLoggedIn(k_fb)) << "no profile yet";
    second.Init();
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"success k_eFacebook"});
    // The list belongs to the second start's SDK, so empty means Init used the kept session
    // without opening a dialog.
    EXPECT_TRUE(network->askedPermissions.empty()) << "no sign-in dialog on the second start";
    EXPECT_TRUE(second.IsLoggedIn(k_fb));
    // The same token as on the first start, since it came from the kept sign-in and not from a new
    // dialog.
    EXPECT_EQ(second.AccessToken(k_fb), token);
    EXPECT_EQ(second.Network().SocialId(), "1001");
    EXPECT_EQ(second.PlayerAlias(), "Ana Lima");
    // Three friends, one with the game.
    ASSERT_TRUE(second.Network().Friends());
    ASSERT_EQ(second.Network().Friends()->size(), 1u);
    EXPECT_EQ(second.Network().Friends()->front().Id, "1002");
    EXPECT_EQ(second.Network().Friends()->front().Name, "Bo Reis");
    // What the SDK recorded of its traffic, and logged, has the token masked.
    ASSERT_FALSE(network->sentUrls.empty());
    for (const std::string& url : network->sentUrls) {
        // Two checks on each URL: the raw token is absent, and the mask is present, so a URL sent
        // without any token would fail as well.
        EXPECT_EQ(url.find(*token), std::string::npos) << url;
        EXPECT_NE(url.find("access_token=***"), std::string::npos) << url;
    }
}

TEST_F(SocialPlatformTest, EverySignInEndsInOneEventAndABadProfileFailsThenSignsOut) {
    struct Case {
        const char* name;
        std::optional<GraphScriptedReply> profile;  // the fixture's reply to the profile request
        std::optional<GraphNetworkSdk::Dialog> dialog;
        std::vector<std::string> events;
    };
    // A failure after the dialog raises the fail event and then the sign-out event, in that order.
    // A dialog that ends in an error never had a session, so it raises the fail event alone.
    const std::vector<Case> cases = {
        {"profile refused", GraphScriptedReply{500, std::string(R"({"error":{"message":"boom"}})")}, {},
         {"fail k_eFacebook", "out k_eFacebook"}},
        {"profile not an object", GraphScriptedReply{200, std::string("[1,2]")}, {}, {"fail k_eFacebook", "out k_eFacebook"}},
        {"profile without id", GraphScriptedReply{200, std::string(R"({"name":"Ana"})")}, {}, {"fail k_eFacebook", "out k_eFacebook"}},
        // A cancelled dialog goes on to the profile, which the fixture refuses without a token.
        {"dialog cancelled", {}, GraphNetworkSdk::Dialog{GraphNetworkSdk::Dialog::Outcome::Cancelled, {}, {}},
         {"fail k_eFacebook", "out k_eFacebook"}},
        {"dialog error", {}, GraphNetworkSdk::Dialog{GraphNetworkSdk::Dialog::Outcome::Error, {}, "network down"}, {"fail k_eFacebook"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Without this a sign-in kept from the case before would be taken up by Init and add
        // events of its own.
        kept->token.reset();
        SocialPlatform& social = Start();
        social.Init();
        if (c.profile) graph.Script("me", *c.profile);
        // A case with no dialog of its own gets one that is granted, so the profile is what fails.
        network->Script(c.dialog.value_or(GraphNetworkSdk::Dialog{GraphNetworkSdk::Dialog::Outcome::Granted, "1001", {}}));
        social.LogIn(k_fb, false);
        ASSERT_TRUE(RunUntilEvents(c.events.size()));
        // A few more frames, so an event too many would show up in the comparison.
        host.RunFrames(3, 60.0);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(social.IsLoggedIn(k_fb));
        EXPECT_FALSE(kept->token) << "signed out of the SDK";
        EXPECT_FALSE(social.AccessToken(k_fb));
    }
}

TEST_F(SocialPlatformTest, CallsDuringTheProfileRequestShareItAndLaterCallsAnswerAtOnce) {
    SocialPlatform& social = Start();
    social.Init();
    network->ScriptGranted("1001");
    // The two calls differ in their second argument and still share one dialog and one profile
    // request. Each call gets its own event.
    social.LogIn(k_fb, false);
    social.LogIn(k_fb, true);
    EXPECT_FALSE(social.IsLoggedIn(k_fb)) << "signed in to the SDK, no profile yet";
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"success k_eFacebook", "success k_eFacebook"}));
    EXPECT_EQ(graph.RequestsTo("me").size(), 1u) << "one profile request";
    // Checked with no frame run in between, so the answer must come within the call.
    social.LogIn(k_fb, false);
    EXPECT_EQ(events.size(), 3u) << "signed in already: answered at once";
    // Gives a request started by mistake the time to reach the fixture before the counts are
    // checked.
    host.RunFrames(10, 60.0);
    EXPECT_EQ(graph.RequestsTo("me").size(), 1u);
    EXPECT_EQ(network->askedPermissions.size(), 1u);
}

TEST_F(SocialPlatformTest, ProviderSetsByTable) {
    SocialPlatform& social = Start();
    social.Init();
    network->ScriptGranted("1001");
    const P both = k_fb | k_gp;
    const P none = P::k_eNone;
    struct Row {
        P providers;
        // IsLoggedIn with nobody, the social network only, the games services only, and both
        // signed in; then IsAvailable.
        bool nobody, fbOnly, gpOnly, all, available;
    };
    // A set counts as signed in or available only when each provider in it is, so the empty set is
    // always both. Sharing is available but has no sign-in, which makes a set with it never signed
    // in. Apple is not available here, and neither is a set that contains it.
    const Row rows[] = {
        {none, true, true, true, true, true},
        {k_fb, false, true, false, true, true},
        {k_gp, false, false, true, true, true},
        {both, false, false, false, true, true},
        {P::k_eApple, false, false, false, false, false},
        {P::k_eShare, false, false, false, false, true},
        {k_fb | P::k_eApple, false, false, false, false, false},
        {k_gp | P::k_eShare, false, false, false, false, true},
    };
    // The pointer to member picks the expected column, so one loop serves all four sign-in states.
    // Availability has a single column because it must not change with the sign-in.
    auto check = [&](const char* state, bool Row::*column) {
        for (const Row& row : rows) {
            EXPECT_EQ(social.IsLoggedIn(row.providers), row.*column) << state << ", set " << static_cast<int>(row.providers);
            EXPECT_EQ(social.IsAvailable(row.providers), row.available) << state << ", set " << static_cast<int>(row.providers);
        }
    };
    check("nobody", &Row::nobody);
    EXPECT_FALSE(social.AccessToken(both));

    social.LogIn(k_fb, false);
    ASSERT_TRUE(RunUntilEvents(1));
    check("social network", &Row::fbOnly);
    const auto fbToken = social.AccessToken(k_fb);
    ASSERT_TRUE(fbToken);

    social.LogOut(k_fb);
    // The games services answer within the call, so the state is checked without running frames.
    social.LogIn(k_gp, false);
    check("games services", &Row::gpOnly);
    ASSERT_EQ(games->codes.size(), 1u);
    EXPECT_EQ(social.AccessToken(k_gp), games->codes[0]);

    // The first scripted grant was used up by the earlier sign-in.
    network->ScriptGranted("1001");
    social.LogIn(k_fb, false);
    // Four events by now: the social network in, out and in again, with the games services'
    // sign-in in between.
    ASSERT_TRUE(RunUntilEvents(4));
    check("both", &Row::all);
    // The social network's token comes first; the games services' code otherwise.
    EXPECT_EQ(social.AccessToken(both), social.AccessToken(k_fb));
    EXPECT_NE(social.AccessToken(k_fb), fbToken) << "a new sign-in, a new token";
    // The set holds no social network, so the games services' code is what is left.
    EXPECT_EQ(social.AccessToken(k_gp | P::k_eShare), games->codes[0]);
    EXPECT_FALSE(social.AccessToken(P::k_eApple));
    EXPECT_EQ(events, (std::vector<std::string>{"success k_eFacebook", "out k_eFacebook", "success k_eGooglePlayGameServices",
                                                "success k_eFacebook"}));
}

TEST_F(SocialPlatformTest, ProvidersWithoutASignInAndInactiveOnesFailAtOnce) {
    SocialPlatformSettings settings;
    // Turned off in the settings, although the SDK behind it is still handed to the platform.
    settings.googlePlayGameServicesActive = false;
    SocialPlatform& social = Start(settings);
    social.Init();
    EXPECT_EQ(social.ProvidersActive(), k_fb | P::k_eShare);
    // Each provider of the set fails on its own. The events come in the platform's order and not
    // in the order written here: games services, share, Apple.
    social.LogIn(P::k_eApple | P::k_eShare | k_gp, false);
    EXPECT_EQ(events, (std::vector<std::string>{"fail k_eGooglePlayGameServices", "fail k_eShare", "fail k_eApple"}));
    EXPECT_TRUE(games->reports.empty()) << "an inactive provider's SDK is not asked";
    EXPECT_FALSE(social.AccessToken(k_gp));
}

TEST_F(SocialPlatformTest, TheGamesServicesCodeIsKeptAfterSignOutAndTheOutcomeIsStored) {
    SocialPlatform& social = Start();
    social.Init();
    // The first authentication fails and the second succeeds.
    games->outcomes = {false, true};
    social.LogIn(k_gp, true);
    EXPECT_EQ(events, std::vector<std::string>{"fail k_eGooglePlayGameServices"});
    // The preference tells three states apart: 0, the default here, when nothing was stored, -1
    // after a failure and 1 after a success. Signing out does not touch it, as checked further
    // down.
    EXPECT_EQ(prefs->GetInt(GamesServicesSignIn::k_authenticatedKey, 0), -1);
    EXPECT_FALSE(social.AccessToken(k_gp));

    social.LogIn(k_gp, false);
    EXPECT_EQ(events.back(), "success k_eGooglePlayGameServices");
    EXPECT_EQ(prefs->GetInt(GamesServicesSignIn::k_authenticatedKey, 0), 1);
    ASSERT_EQ(games->codes.size(), 1u);
    EXPECT_EQ(social.GamesServices().SocialId(), "g1234567890");
    // With nobody signed in to the social network, the alias is the name given by the games
    // services.
    EXPECT_EQ(social.PlayerAlias(), "Ana GP");

    social.LogOut(k_gp);
    EXPECT_EQ(events.back(), "out k_eGooglePlayGameServices");
    EXPECT_FALSE(social.IsLoggedIn(k_gp));
    EXPECT_FALSE(social.GamesServices().SocialId());
    EXPECT_EQ(social.AccessToken(k_gp), games->codes[0]) << "the last code outlives the sign-out";
    EXPECT_EQ(prefs->GetInt(GamesServicesSignIn::k_authenticatedKey, 0), 1);
    // The first argument of Authenticate separates the silent attempt from the one the player
    // asked for, and LogIn's second argument sets it.
    EXPECT_EQ(games->reports, (std::vector<std::string>{"authenticate silently", "authenticate", "sign out"}));

    // No code with the authentication: logged as an error, and the token is empty.
    games->fixedCode = "";
    social.LogIn(k_gp, false);
    EXPECT_EQ(events.back(), "success k_eGooglePlayGameServices");
    EXPECT_EQ(social.AccessToken(k_gp), std::optional<std::string>(""));
}

// A games-services SDK that knows profiles: the local user's, and the players LoadUsers asks
// for (answered at once; an unknown id is left out, and a null entry is passed on as the SDK
// may give one).
class ProfileGamesServices final : public IGamesServicesSdk {
public:
    std::shared_ptr<GamesServicesProfile> Profile(const std::string& id, const std::string& name, bool withAddress) {
        auto profile = std::make_shared<GamesServicesProfile>();
        profile->id = id;
        profile->userName = name;
        if (withAddress) profile->imageUrl = "https://games.invalid/" + id + ".png";
        // The profile is shared with the test, which can add a picture to it later, as the SDK
        // does when a download ends.
        known[id] = profile;
        return profile;
    }
    bool IsAuthenticated() const override { return m_authenticated; }
    // Always succeeds, and answers before it returns.
    void Authenticate(bool, std::function<void(bool)> done) override {
        m_authenticated = true;
        done(true);
    }
    void SignOut() override { m_authenticated = false; }
    std::string PlayerId() const override { return m_authenticated ? "g-local" : ""; }
    std::string PlayerName() const override { return m_authenticated ? "Ana GP" : ""; }
    std::string ServerAuthCode() const override { return ""; }
    // Needs a profile registered as g-local before the sign-in; at throws when it is missing.
    std::shared_ptr<GamesServicesProfile> LocalUserProfile() const override { return m_authenticated ? known.at("g-local") : nullptr; }
    void LoadUsers(const std::vector<std::string>& ids, ProfilesDone done) override {
        loads.push_back(ids);
        // The leading null stands for a gap in the SDK's list, which the platform has to skip.
        std::vector<std::shared_ptr<GamesServicesProfile>> profiles{nullptr};
        for (const std::string& id : ids)
            if (known.count(id) != 0) profiles.push_back(known.at(id));
        done(profiles);
    }
    std::map<std::string, std::shared_ptr<GamesServicesProfile>> known;
    std::vector<std::vector<std::string>> loads;

private:
    bool m_authenticated = false;
};

// The games services' users: the player set up from the local user's profile, players loaded
// by id (a name already known takes the profile), each waiting for the picture the SDK loads
// and heard once when it comes; a sign-out drops the profiles and the users left with none.
TEST_F(SocialPlatformTest, GamesServicesUsersTakeTheirProfilesAndHearTheirPicturesOnce) {
    // The whole course runs twice. Without downloads nobody waits and no event is raised, but the
    // pictures are still reachable through the profiles.
    for (const bool downloads : {true, false}) {
        SCOPED_TRACE(downloads ? "pictures asked" : "pictures not asked");
        auto sdk = std::make_shared<ProfileGamesServices>();
        const auto local = sdk->Profile("g-local", "Ana GP", true);
        const auto bo = sdk->Profile("g-bo", "Bo Reis", true);
        const auto cy = sdk->Profile("g-cy", "Cy Melo", true);
        cy->image = std::make_shared<kiln::Texture2D>(2, 2);  // loaded already: nothing to wait for
        sdk->Profile("g-di", "Di Sousa", false);  // no picture address
        // Built by hand instead of through Start, because the platform needs this SDK and not the
        // fixture's scripted one. The order of release is the same as there.
        handles.clear();
        current.reset();
        facade = std::make_unique<SocialFacade>();
        network = std::make_shared<GraphNetworkSdk>(graph, kept);
        SocialPlatformSettings settings;
        settings.gamesServicesDownloadProfilePictures = downloads;
        current = std::make_unique<SocialPlatform>(*facade, network, sdk, prefs, settings);
        SocialPlatform& social = *current;
        std::vector<std::string> heard, data;
        // Subscribed before Init, so no event of the sign-in is missed. The names in heard show
        // who was announced and in which order.
        handles.emplace_back(social.ProfilePictureLoaded.Subscribe([&](const KnownUser& user) { heard.push_back(user.name); }));
        handles.emplace_back(social.NewUserData.Subscribe([&](P providers) { data.push_back(ProviderName(providers)); }));
        social.Init();
        // A player of the name known before (from a score, without the games services).
        const KnownUser& named = social.FBGetAddUser(nlohmann::json{{"name", "Bo Reis"}});
        social.LogIn(k_gp, false);
        const KnownUser& player = social.PlayerUser();
        EXPECT_EQ(player.name, "Ana GP");
        EXPECT_EQ(player.googlePlayId, "g-local");
        EXPECT_EQ(player.gamesProfile, local);
        EXPECT_EQ(player.waitingForGamesPicture, downloads);

        social.RequestUserData({"g-bo"}, k_fb);
        // Asking for a user's data under the social network alone must not reach the games
        // services.
        EXPECT_TRUE(sdk->loads.empty()) << "the games services were not asked for";
        // An empty list of ids asks for nothing and returns false.
        EXPECT_FALSE(social.RequestUserData_GPGS({}));
        // g-none is unknown to the SDK, so it is left out of the answer and no user is made for
        // it.
        EXPECT_TRUE(social.RequestUserData_GPGS({"g-bo", "g-cy", "g-di", "g-none"}));
        EXPECT_EQ(sdk->loads, (std::vector<std::vector<std::string>>{{"g-bo", "g-cy", "g-di", "g-none"}}));
        ASSERT_EQ(social.GetUser_GPGS("g-bo"), &named) << "the known name took the profile";
        // The user now belongs to both providers: the social network from the bare record and the
        // games services from the profile.
        EXPECT_TRUE(Holds(named.providers, k_fb | k_gp));
        EXPECT_EQ(named.waitingForGamesPicture, downloads);
        ASSERT_NE(social.GetUser_GPGS("g-cy"), nullptr);
        EXPECT_FALSE(social.GetUser_GPGS("g-cy")->waitingForGamesPicture);
        EXPECT_EQ(social.GetUser_GPGS("g-cy")->ProfilePicture(), cy->image);
        ASSERT_NE(social.GetUser_GPGS("g-di"), nullptr);
        EXPECT_FALSE(social.GetUser_GPGS("g-di")->waitingForGamesPicture) << "no address to load from";
        EXPECT_EQ(social.GetUser_GPGS("g-none"), nullptr);
        // Once the profile has joined, the name is no longer found among the users without one.
        EXPECT_EQ(social.GetNonGPGSUser("Bo Reis"), nullptr);
        EXPECT_EQ(data.back(), "k_eGooglePlayGameServices");

        // The SDK loads two pictures: each heard once, in the users' order.
        host.RunFrames(2, 30.0);
        EXPECT_TRUE(heard.empty());
        // Both pictures appear between two frames, as if the SDK had finished two downloads. The
        // next frame raises one event for each user but a single notice of new data.
        local->image = std::make_shared<kiln::Texture2D>(3, 3);
        bo->image = std::make_shared<kiln::Texture2D>(4, 4);
        data.clear();
        // More than one frame, so a picture announced again on a later frame would show in the
        // list.
        host.RunFrames(3, 30.0);
        if (downloads) {
            EXPECT_EQ(heard, (std::vector<std::string>{"Ana GP", "Bo Reis"}));
            EXPECT_EQ(data, std::vector<std::string>{"k_eGooglePlayGameServices"}) << "one notice for the frame's pictures";
        } else {
            EXPECT_TRUE(heard.empty());
        }
        EXPECT_EQ(player.ProfilePicture(), local->image) << "the picture is the profile's once loaded, waited for or not";

        // Signing out of the games services: the users with nothing else go; the player and
        // the social network's user stay without the profile.
        social.LogOut(k_gp);
        // Five users would be too many and one too few: g-cy and g-di had only their games profile
        // and are removed, while the player and the user known from the social network remain.
        EXPECT_EQ(social.Users().size(), 2u);
        EXPECT_FALSE(player.gamesProfile);
        EXPECT_FALSE(named.gamesProfile);
        // A user whose profile is gone has nothing left to wait for.
        EXPECT_FALSE(named.waitingForGamesPicture);
        EXPECT_EQ(social.GetUser_GPGS("g-bo"), nullptr);
    }
}

TEST_F(SocialPlatformTest, PicturesArriveOncePerUserAtTheSizeOfTheQualityLevel) {
    SocialPlatform& social = Start();
    // The settings give the fixture's address, a time-out of 5 seconds and the user whose picture
    // stands in for an empty id.
    social.SetPictures(std::make_unique<ProfilePictureFetcher>(host.GetEngine(), transport, ProfilePictureSettings{graph.Origin(), 5.0, "1002"}));
    std::vector<std::pair<std::string, int32_t>> loaded;
    handles.emplace_back(social.ProfilePictureLoaded.Subscribe(
        [&](const KnownUser& user) { loaded.emplace_back(user.name, user.picture ? user.picture->width() : -1); }));
    social.Init();
    network->ScriptGranted("1001");
    social.LogIn(k_fb, false);
    ASSERT_TRUE(RunUntil([&] { return !loaded.empty(); }));
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int32_t>>{{"Ana Lima", 128}})) << "the player's PNG";
    EXPECT_EQ(social.PlayerUser().facebookId, "1001");
    EXPECT_EQ(social.PlayerUser().locale, "en_GB");
    ASSERT_EQ(graph.RequestsTo("v4.0/1001/picture").size(), 1u);
    // The request goes to the user's own path and not to me, so it needs no token.
    EXPECT_EQ(graph.RequestsTo("v4.0/1001/picture")[0].params.count("access_token"), 0u) << "pictures go without the token";
    // A repeated sign-in must not fetch or announce the picture again; the frames after it leave
    // time for a stray request.
    social.LogIn(k_fb, false);
    host.RunFrames(30, 60.0);
    EXPECT_EQ(loaded.size(), 1u) << "once per user";
    EXPECT_EQ(graph.RequestsTo("v4.0/1001/picture").size(), 1u);

    // Another player's picture by id: 64 a side below quality level 2 (the test user for an
    // empty id, a JPEG), 128 from level 2; the side becomes the profile requests' too.
    struct Row {
        int32_t quality;
        std::string id;
        std::string requested;
        int32_t side;
    };
    // The levels go 1, 2, 0, so the side has to go up to 128 and back down to 64. It follows the
    // level at the time of each call.
    const Row rows[] = {{1, "", "1002", 64}, {2, "1002", "1002", 128}, {0, "1001", "1001", 64}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quality);
        kiln::QualitySettings::Of(host.GetEngine()).SetQualityLevel(row.quality);
        // The outer optional tells not answered yet from answered with a null picture.
        std::optional<std::shared_ptr<kiln::Texture2D>> answer;
        // Earlier rows and the sign-in may have asked for the same picture, so only the growth is
        // checked.
        const size_t before = graph.RequestsTo("v4.0/" + row.requested + "/picture").size();
        social.FetchFacebookProfilePic(row.id, [&](std::shared_ptr<kiln::Texture2D> picture) { answer = std::move(picture); });
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(*answer);
        const auto requests = graph.RequestsTo("v4.0/" + row.requested + "/picture");
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().params.at("width"), std::to_string(row.side));
        EXPECT_EQ(requests.back().params.at("height"), std::to_string(row.side));
        EXPECT_EQ(requests.back().params.at("type"), "square");
        // The fetch writes its side back to the network provider, which uses it in later profile
        // requests.
        EXPECT_EQ(social.Network().pictureWidth, row.side);
        EXPECT_EQ(social.Network().pictureHeight, row.side);
    }
    EXPECT_EQ(loaded.size(), 1u) << "a fetch by id raises no event";
}

TEST_F(SocialPlatformTest, PicturesThatAreTooBigForeignMissingOrSlowGiveNull) {
    GraphUser wide{"2001", "Wide"};
    // One pixel over the limit in width and only one row high, so neither the height nor the byte
    // count can be the cause.
    wide.picture = EncodedPng(1025, 1);
    graph.AddUser(wide);
    GraphUser heavy{"2002", "Heavy"};
    heavy.picture = EncodedPng(8, 8);
    // A small, complete picture stretched by trailing zero bytes to one byte over the limit, so
    // its pixel size is not what gets it refused.
    heavy.picture.resize(ProfilePictureLimits::k_maxBytes + 1, '\0');
    graph.AddUser(heavy);
    GraphUser gif{"2003", "Gif"};
    gif.picture = "GIF89a\x01\x00\x01\x00";
    gif.pictureType = "image/gif";
    graph.AddUser(gif);
    // Held back for longer than the one-second time-out below.
    graph.Script("v4.0/1002/picture", GraphScriptedReply{200, std::nullopt, "", 3000});
    const double timeout = 1.0;
    // This fetcher is used directly, without the platform, and is advanced by the fixture's pump.
    pictures = std::make_unique<ProfilePictureFetcher>(host.GetEngine(), transport, ProfilePictureSettings{graph.Origin(), timeout, ""});
    kiln::QualitySettings::Of(host.GetEngine()).SetQualityLevel(2);

    struct Row {
        const char* what;
        std::string idOrUrl;
        bool byUrl;
        // The path the fixture saw, as sent (empty: no request at all).
        std::string target;
        bool timesOut = false;
    };
    // The id "../me" must arrive as ..%2Fme, one segment under the version folder; unescaped it
    // would name another path. The two addresses at the end are refused before a request exists,
    // so their target is empty.
    const Row rows[] = {
        {"wider than 1024 pixels", "2001", false, "/v4.0/2001/picture"},
        {"over 2 MiB", "2002", false, "/v4.0/2002/picture"},
        {"neither PNG nor JPEG", "2003", false, "/v4.0/2003/picture"},
        {"no such user", "2999", false, "/v4.0/2999/picture"},
        {"past the time-out", "1002", false, "/v4.0/1002/picture", true},
        {"an id that is not one segment", "../me", false, "/v4.0/..%2Fme/picture"},
        {"an address that is not https", "http" + graph.Origin().substr(5) + "/v4.0/1001/picture", true, ""},
        {"an address of another scheme", "file:///etc/passwd", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t before = graph.Requests().size();
        std::optional<std::shared_ptr<kiln::Texture2D>> answer;
        // Answers go into a local of this pass, so the row has to wait for its answer before the
        // pass ends.
        auto done = [&](std::shared_ptr<kiln::Texture2D> picture) { answer = std::move(picture); };
        if (row.byUrl) {
            pictures->FetchUrl(row.idOrUrl, done);
            // Refusal by scheme comes within the call, before any frame has run.
            EXPECT_TRUE(answer.has_value()) << "refused before anything is sent";
        } else {
            pictures->FetchFacebookProfilePic(row.idOrUrl, done);
        }
        // Time is taken from the engine's clock, which moves by a millisecond for each frame of
        // RunUntil.
        const double started = host.GetEngine().GetTime().GetUnscaledTimeAsDouble();
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(*answer);
        const double waited = host.GetEngine().GetTime().GetUnscaledTimeAsDouble() - started;
        if (row.timesOut) {
            EXPECT_GE(waited, timeout);
        } else {
            // Null also comes from a time-out, so the time shows that the picture itself was
            // refused.
            EXPECT_LT(waited, timeout) << "refused, not timed out";
        }
        const auto requests = graph.Requests();
        if (row.target.empty()) {
            EXPECT_EQ(requests.size(), before) << "nothing sent";
        } else {
            ASSERT_EQ(requests.size(), before + 1);
            // The target is compared as it was sent, before unescaping, and up to the question
            // mark, so nothing may follow the expected path.
            EXPECT_EQ(requests.back().target.rfind(row.target + "?", 0), 0u) << requests.back().target;
        }
    }
    // The request that timed out is no longer counted either, although its late reply was never
    // used.
    EXPECT_EQ(pictures->InFlight(), 0u);
}

TEST_F(SocialPlatformTest, TheFriendsScoresFollowTheSignInAndAReportIsPostedToTheGraph) {
    // The scores are JSON text as the fixture sends it: 700 and 900 are numbers, while the value
    // of 1003 is a quoted string and so not a score.
    graph.SetScore("app", "1002", "700");
    graph.SetScore("app", "1003", R"("12")");  // not a number: skipped
    graph.SetScore("app", "1001", "900");
    SocialPlatformSettings settings;
    // A fixed clock, so the test does not depend on the day it runs.
    settings.nowSeconds = [] { return int64_t{1798934400}; };
    SocialPlatform& social = Start(settings);
    auto& boards = social.Leaderboards();
    // The range 1 to 50 shows up again as the limit of 50 in the scores request.
    ASSERT_TRUE(boards.AddLeaderboard("friends", ELeaderboardUserScope::k_eFriendsOnly, ELeaderboardTimeScope::k_eAllTime, 1, 50,
                                      EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_fb));
    int boardChanges = 0;
    handles.emplace_back(boards.NewLeaderboardData.Subscribe([&](P) { ++boardChanges; }));
    social.Init();
    network->ScriptGranted("1001");
    social.LogIn(k_fb, false);
    // Two of the three records count. Waiting for the request to end as well keeps the later
    // counts exact.
    ASSERT_TRUE(RunUntil([&] { return boards.GetNumScores("friends") == 2 && network->InFlight() == 0; }));
    const auto asked = graph.RequestsTo("app/scores");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].params.at("limit"), "50");
    EXPECT_EQ(asked[0].params.at("fields"), "user.fields(id,name,gender,locale,picture.width(128).height(128)),score,application");
    EXPECT_EQ(boards.GetScore("friends", 0), 900);
    // The player's record from the scores reply must join the existing player and not make another
    // user.
    EXPECT_EQ(boards.GetScoreUser("friends", 0), social.PlayerUser().quarnUserId) << "the player is found by id";
    EXPECT_EQ(boards.GetFormattedScore("friends", 1), "700");
    // The friend whose score was skipped does not become a user either.
    EXPECT_EQ(social.Users().size(), 2u) << "the player and the friend with a score";
    EXPECT_GE(boardChanges, 1);

    // 1950 beats the 900 on the board, so it is stored, posted under the player's id and put in
    // place of the old score at index 0.
    boards.ReportScore("friends", 1950, k_fb);
    ASSERT_TRUE(RunUntil([&] { return graph.RequestsTo("1001/scores").size() == 1 && network->InFlight() == 0; }));
    const auto posted = graph.RequestsTo("1001/scores")[0];
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.params.at("score"), "1950");
    EXPECT_EQ(boards.GetFormattedScore("friends", 0), "1,950");
    EXPECT_EQ(prefs->GetString("friends", ""), "1950");

    // Signing out drops the friend and the friend's score; the player's own stays.
    social.LogOut(k_fb);
    EXPECT_EQ(boards.GetNumScores("friends"), 1);
    EXPECT_EQ(boards.GetScore("friends", 0), 1950);
    EXPECT_EQ(social.Users().size(), 1u);
    EXPECT_FALSE(social.PlayerUser().facebookId);
}

// Achievements: the highest percentage is kept as a whole number and each rise is reported to
// the games services while their user is signed in; the names come from the designer's list
// (empty and repeated titles left out) only while signed in, and the wipe forgets the stored
// percentages.
TEST_F(SocialPlatformTest, AchievementsKeepTheirBestPercentageAndReportRisesWhileSignedIn) {
    SocialPlatformSettings settings;
    settings.gamesServicesId = "games-app";
    // The first entry for a title wins, so First Win is ach-1 and not ach-2. An entry without an
    // id is left out as well.
    settings.gamesAchievementItems = {{"First Win", "ach-1"}, {"", "ach-x"}, {"First Win", "ach-2"}, {"Podium", "ach-3"}, {"Nameless", std::nullopt}};
    SocialPlatform& social = Start(settings);
    social.Init();
    SocialAchievements& achievements = social.Achievements();
    EXPECT_EQ(achievements.AchievementIds(), (std::map<std::string, std::string>{{"First Win", "ach-1"}, {"Podium", "ach-3"}}));
    EXPECT_TRUE(achievements.SupportsAchievementEnumeration());
    EXPECT_TRUE(achievements.GetAchievementNames().empty()) << "signed out";

    // The fraction is cut off, not rounded: 25.9 is stored as 25.
    achievements.ReportAchievement("First Win", 25.9f);
    EXPECT_EQ(prefs->GetInt("First Win", -1), 25) << "kept while signed out";
    EXPECT_TRUE(games->reports.empty()) << "not reported while signed out";

    social.LogIn(k_gp, false);
    ASSERT_TRUE(social.IsLoggedIn(k_gp));
    // Drops the entry the sign-in wrote, so only achievement reports follow.
    games->reports.clear();
    const struct {
        float percent;
        int32_t stored;
        bool reported;
    } steps[] = {{20.0f, 25, false}, {25.0f, 25, false}, {25.5f, 25, true}, {80.0f, 80, true}, {std::nanf(""), 80, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.percent);
        // The list grows over the steps, so each step looks at its own increase.
        const size_t before = games->reports.size();
        achievements.ReportAchievement("First Win", step.percent);
        EXPECT_EQ(prefs->GetInt("First Win", -1), step.stored);
        EXPECT_EQ(games->reports.size() - before, step.reported ? 1u : 0u);
    }
    // The report carries the percentage as a floating-point number, 80.000000 in this text, and
    // not the stored integer.
    EXPECT_EQ(games->reports.back(), "achievement First Win " + std::to_string(80.0));
    EXPECT_EQ(achievements.GetAchievementNames(), (std::vector<std::string>{"First Win", "Podium"}));
    EXPECT_EQ(achievements.GetAchievementCompletion("First Win"), 0.0f);

    // The first call names only the social network and opens nothing; the second opens the one
    // view that is counted.
    achievements.ShowNativeAchievementsUI(k_fb);
    achievements.ShowNativeAchievementsUI(k_gp);
    EXPECT_EQ(std::count(games->reports.begin(), games->reports.end(), "achievements view"), 1) << "only when the services are asked";

    achievements.WipeLocalAchievementCache();
    // The default given here is -1, so 0 means the wipe stored a zero and did not remove the key.
    // That is why 10 counts as a rise afterwards.
    EXPECT_EQ(prefs->GetInt("First Win", -1), 0);
    achievements.ReportAchievement("First Win", 10.0f);
    EXPECT_EQ(prefs->GetInt("First Win", -1), 10) << "after the wipe a lower percentage counts again";

    social.LogOut(k_gp);
    EXPECT_TRUE(achievements.GetAchievementNames().empty());
}

// Inactive games services keep the percentage but enumerate, report and show nothing.
TEST_F(SocialPlatformTest, AchievementsWithInactiveGamesServicesAreOnlyKept) {
    SocialPlatformSettings settings;
    settings.googlePlayGameServicesActive = false;
    settings.gamesServicesId = "games-app";
    settings.gamesAchievementItems = {{"First Win", "ach-1"}};
    SocialPlatform& social = Start(settings);
    social.Init();
    SocialAchievements& achievements = social.Achievements();
    // The services are inactive, so the percentage goes to the preferences and no further.
    achievements.ReportAchievement("First Win", 50.0f);
    achievements.ShowNativeAchievementsUI(k_gp);
    achievements.WipeLocalAchievementCache();
    // Checked after the wipe on purpose: with inactive services the wipe leaves the stored 50
    // alone.
    EXPECT_EQ(prefs->GetInt("First Win", -1), 50);
    EXPECT_FALSE(achievements.SupportsAchievementEnumeration());
    EXPECT_TRUE(achievements.GetAchievementNames().empty());
    EXPECT_TRUE(games->reports.empty());
}

TEST_F(SocialPlatformTest, PostsAndTheShareWaitByTable) {
    struct Case {
        const char* name;
        std::vector<std::string> basicPermissions;
        P providers;
        bool dialogVisible;
        std::optional<std::string> feedError;
        // What Post returns: true when the feed dialog was opened within the call. It says nothing
        // of the outcome, so a cancelled post returns true and then raises the fail event, and a
        // share alone returns false.
        bool answer;
        std::vector<std::string> events;
        // The least virtual time to run before the events are compared. The sheet that never comes
        // up needs a little over 5 seconds to be given up.
        double runSeconds;
    };
    // In the last two rows the permissions come first. public_profile is granted and the post goes
    // on; user_posts is not, which ends in a sign-out with no post event at all.
    const std::vector<Case> cases = {
        {"feed and sheet, the sheet already up", {}, k_fb | P::k_eShare, true, {}, true, {"post ok k_eFacebook", "post ok k_eShare"}, 0.1},
        {"the sheet never comes up", {}, P::k_eShare, false, {}, false, {"post fail k_eShare"}, 5.2},
        {"a cancelled feed post", {}, k_fb, false, std::string("cancelled"), true, {"post fail k_eFacebook"}, 0.1},
        // Asked of the graph first: the dialog opens later, so the answer is false.
        {"permissions asked first", {"public_profile"}, k_fb, false, {}, false, {"post ok k_eFacebook"}, 0.0},
        {"a permission declined signs out", {"user_posts"}, k_fb, false, {}, false, {"out k_eFacebook"}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kept->token.reset();
        SocialPlatformSettings settings;
        settings.facebookBasicPermissions = c.basicPermissions;
        // The wait for the sheet is measured on the engine's virtual clock, so it follows the
        // frames the test runs.
        settings.clockSeconds = [this] { return host.GetEngine().GetTime().GetUnscaledTimeAsDouble(); };
        SocialPlatform& social = Start(settings);
        // Records the text and the picture's path; the two arguments between them are not looked
        // at.
        struct Sheet final : IShareSheet {
            void Share(const std::string& text, const std::string&, const std::string&, const std::string& image) override {
                shared.push_back(text + " | " + image);
            }
            std::vector<std::string> shared;
        };
        auto sheet = std::make_shared<Sheet>();
        social.SetShareSheet(sheet);
        handles.emplace_back(social.PostSuccess.Subscribe([this](P provider) { events.push_back("post ok " + std::string(ProviderName(provider))); }));
        handles.emplace_back(social.PostFail.Subscribe([this](P provider) { events.push_back("post fail " + std::string(ProviderName(provider))); }));
        social.Init();
        network->ScriptGranted("1001");
        social.LogIn(k_fb, false);
        // The sign-in has to be complete before posting; its event is then cleared so that only
        // the post's events are compared.
        ASSERT_TRUE(RunUntilEvents(1));
        events.clear();
        // A pause value of false is what tells the platform that the sheet is up. It is sent
        // before Post, so the wait can end at its first check.
        social.OnApplicationPause(!c.dialogVisible);
        if (c.feedError) network->shareErrors.push_back(c.feedError);
        const double started = host.GetEngine().GetTime().GetUnscaledTimeAsDouble();
        EXPECT_EQ(social.Post("A new lap record", "/tmp/lap.png", c.providers), c.answer);
        if (Holds(c.providers, P::k_eShare)) {
            EXPECT_EQ(sheet->shared, std::vector<std::string>{"A new lap record | /tmp/lap.png"});
        }
        if (c.runSeconds > 1.0) {
            // Not before its time.
            RunUntil([&] { return host.GetEngine().GetTime().GetUnscaledTimeAsDouble() - started > 4.9; });
            EXPECT_TRUE(events.empty());
        }
        RunUntil([&] {
            // All three conditions are needed: the events have come, no request is open, and the
            // case's time has passed, so a late extra event is seen too.
            return events.size() >= c.events.size() && network->InFlight() == 0 &&
                   host.GetEngine().GetTime().GetUnscaledTimeAsDouble() - started >= c.runSeconds;
        });
        EXPECT_EQ(events, c.events);
        if (!c.events.empty() && c.events[0] == "post ok k_eFacebook") {
            // The post carries the link and the text; the picture's path goes to the share sheet
            // only.
            EXPECT_EQ(network->sharedLinks.back(), "https://store.invalid/pitlune | A new lap record");
        }
    }
}

// A post's picture is written on the platform core's file worker and the share sheet opens with
// the file only once it is there; the feed post (the link only) does not wait for it. A folder
// that cannot take the file fails the share.
TEST_F(SocialPlatformTest, PicturePostsOpenTheSheetWithTheirWrittenFile) {
    // The process id keeps test processes running at the same time out of each other's folder.
    // What an earlier run with the same id left behind is removed first.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pitlune-social-post-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // An ordinary file, so no folder can be made at that path and the write has to fail.
    std::ofstream(folder / "taken") << "a file where a folder should be";
    kiln::Texture2D texture(3, 2);
    texture.RawTextureData()[0] = 200;  // the first pixel's red
    texture.RawTextureData()[3] = 255;
    struct Case {
        const char* name;
        std::string pictureFolder;  // PostImage's; PostTexture's persistent folder is the same
        bool texture;
        bool written;
    };
    const std::vector<Case> cases = {
        {"image bytes", (folder / "pictures").string(), false, true},
        {"a texture as PNG", (folder / "persistent").string(), true, true},
        {"a folder that is a file", (folder / "taken").string(), false, false},
    };
    // Begins like a PNG but is no picture, which is enough here: PostImage writes the bytes as
    // given, without decoding them.
    const std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocialPlatformSettings settings;
        settings.pictureDirectory = c.pictureFolder;
        // PostImage writes to the picture folder and PostTexture to the persistent one. Both are
        // set to the same path, so the check below needs no distinction.
        settings.persistentDirectory = c.pictureFolder;
        settings.clockSeconds = [this] { return host.GetEngine().GetTime().GetUnscaledTimeAsDouble(); };
        SocialPlatform& social = Start(settings);
        struct Sheet final : IShareSheet {
            void Share(const std::string& text, const std::string&, const std::string&, const std::string& image) override {
                shared.push_back(text + " | " + image);
                // Looked up at the moment the sheet opens, since a check after the event could not
                // tell whether the file came first.
                onDisk = std::filesystem::exists(image);
            }
            std::vector<std::string> shared;
            bool onDisk = false;
        };
        auto sheet = std::make_shared<Sheet>();
        social.SetShareSheet(sheet);
        handles.emplace_back(social.PostSuccess.Subscribe([this](P provider) { events.push_back("post ok " + std::string(ProviderName(provider))); }));
        handles.emplace_back(social.PostFail.Subscribe([this](P provider) { events.push_back("post fail " + std::string(ProviderName(provider))); }));
        social.Init();
        social.OnApplicationPause(false);  // the sheet covers the game as soon as it opens
        events.clear();
        const bool answer = c.texture ? social.PostTexture("Pole position", texture, P::k_eShare) : social.PostImage("Pole position", bytes, P::k_eShare);
        EXPECT_FALSE(answer) << "no feed dialog was asked for";
        // No frame has run since the call, so the finished write cannot have been taken up yet.
        EXPECT_TRUE(sheet->shared.empty()) << "the sheet waits for the file";
        ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
        const std::filesystem::path file = std::filesystem::path(c.pictureFolder) / SocialPlatform::k_screenShotFilename;
        if (!c.written) {
            EXPECT_EQ(events, std::vector<std::string>{"post fail k_eShare"});
            EXPECT_TRUE(sheet->shared.empty());
            // Nothing was written, so there is no file to read back.
            continue;
        }
        EXPECT_EQ(events, std::vector<std::string>{"post ok k_eShare"});
        EXPECT_EQ(sheet->shared, std::vector<std::string>{"Pole position | " + file.string()});
        EXPECT_TRUE(sheet->onDisk) << "the file was there when the sheet opened";
        if (c.texture) {
            const std::optional<kiln::CaptureImage> read = kiln::ReadPng(file);
            ASSERT_TRUE(read);
            // The 3 x 2 size and the red of 200 show that the texture was encoded whole and in the
            // right channel order.
            EXPECT_EQ(read->width, 3);
            EXPECT_EQ(read->height, 2);
            EXPECT_EQ(read->rgba[0], 200);
        } else {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The file holds exactly the bytes passed in, with nothing added or encoded again.
            EXPECT_EQ(back, bytes);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SocialPlatformTest, AppRequestsFilterTheirAudienceAndCountTheRecipientsOfTheReply) {
    struct Case {
        const char* name;
        EAudienceFilter filter;
        // The error, when there is one, and then the raw reply the scripted dialog gives.
        std::pair<std::optional<std::string>, std::string> reply;
        std::string asked;  // what the dialog was given
        std::string outcome;
    };
    // The outcome depends on the error and on whether there is a reply at all. Text that is not
    // JSON still counts as sent, with 0 recipients, and the word to inside the token value is not
    // counted. A filter value outside the enum is treated like the non-users filter.
    const std::vector<Case> cases = {
        {"everyone, three listed", EAudienceFilter::k_eAll, {{}, R"({"request":"88","to":["1002","1003","1004"]})"}, "Race me | Invite |",
         "sent 3"},
        {"players, as text", EAudienceFilter::k_eAppUsers, {{}, R"({"request":"88","to":"1002,1003"})"}, "Race me | Invite | app_users",
         "sent 2"},
        {"others", EAudienceFilter::k_eAppNonUsers, {{}, R"({"request":"88","token":"to,to"})"}, "Race me | Invite | app_non_users",
         "sent 0"},
        {"an unknown filter", static_cast<EAudienceFilter>(7), {{}, "not json, to to"}, "Race me | Invite | app_non_users", "sent 0"},
        {"cancelled", EAudienceFilter::k_eAll, {std::string("cancelled"), ""}, "Race me | Invite |", "fail"},
        {"an empty reply", EAudienceFilter::k_eAll, {{}, ""}, "Race me | Invite |", "fail"},
    };
    SocialPlatform& social = Start();
    std::vector<std::string> outcomes;
    // The success event carries the number of recipients as text.
    handles.emplace_back(social.PostSuccessResponse.Subscribe([&](P, std::string count) { outcomes.push_back("sent " + count); }));
    handles.emplace_back(social.PostFail.Subscribe([&](P) { outcomes.push_back("fail"); }));
    social.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes.clear();
        // Queued before the request, because the dialog answers within SendRequest: the outcome is
        // compared without running a frame.
        network->appRequestReplies.push_back(c.reply);
        EXPECT_TRUE(social.SendRequest("Race me", "Invite", c.filter, k_fb));
        EXPECT_EQ(network->appRequests.back(), c.asked);
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
    }
    const size_t asked = network->appRequests.size();
    // Neither sharing nor the games services can carry an app request, so the call returns false
    // and opens no dialog.
    EXPECT_FALSE(social.SendRequest("Race me", "Invite", EAudienceFilter::k_eAll, P::k_eShare | k_gp));
    EXPECT_EQ(network->appRequests.size(), asked) << "nothing opened without the social network";
}

TEST_F(SocialPlatformTest, MissingPermissionsAreAskedAgainAndTheTokenAnswersForItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> publish;
        std::string friendsStatus;  // the fixture's answer for "user_friends"
        // The dialogs asked after the sign-in's own: publish, then the friends permission.
        std::vector<std::vector<std::string>> laterDialogs;
    };
    const std::vector<std::string> basic = {"public_profile", "user_friends"};
    // A missing publish permission is asked for in a dialog of its own during the sign-in. A
    // declined friends permission brings the whole basic list back, when the friends permissions
    // are requested.
    const std::vector<Case> cases = {
        {"nothing missing", {}, "granted", {}},
        {"publish missing", {"publish_actions"}, "granted", {{"publish_actions"}}},
        {"friends declined", {}, "declined", {basic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so the permission answers and the request counts start from
        // nothing.
        GraphFixture own;
        GraphUser user{"1001", "Ana Lima"};
        user.permissions = {{"public_profile", "granted"}, {"user_friends", c.friendsStatus}};
        own.AddUser(user);
        auto kept = std::make_shared<KeptSignIn>();
        auto sdk = std::make_shared<GraphNetworkSdk>(own, kept);
        // Replaces the fixture's step, as this case has its own SDK. The lambda holds a share of
        // the SDK, so it stays alive for as long as it is stepped.
        pump->step = [sdk] { sdk->Step(); };
        SocialFacade ownFacade;
        SocialPlatformSettings settings;
        settings.facebookBasicPermissions = basic;
        settings.facebookPublishPermissions = c.publish;
        SocialPlatform social(ownFacade, sdk, games, prefs, settings);
        social.Leaderboards().AddLeaderboard("friends", ELeaderboardUserScope::k_eFriendsOnly, ELeaderboardTimeScope::k_eAllTime, 1, 50,
                                             EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, k_fb);
        social.Init();
        EXPECT_FALSE(social.DoesCurrentFBAccessTokenHaveFriendsPermissions()) << "no token";
        // One grant for the sign-in and two for dialogs that may follow; a case that needs fewer
        // leaves the rest unused.
        sdk->ScriptGranted("1001");
        sdk->ScriptGranted("1001");
        sdk->ScriptGranted("1001");
        social.LogIn(k_fb, false);
        // The board was added before the sign-in, so a scores request marks the end of the
        // permission steps.
        ASSERT_TRUE(RunUntil([&] { return !own.RequestsTo("app/scores").empty() && sdk->InFlight() == 0; })) << "scores after the permissions";
        social.FBRequestFriendsPermissions();
        // With a publish permission missing, the permissions are read once more after its dialog,
        // hence two requests instead of one. The frames afterwards let a dialog too many appear.
        RunUntil([&] { return sdk->InFlight() == 0 && own.RequestsTo("me/permissions").size() >= (c.publish.empty() ? 1u : 2u); });
        host.RunFrames(5, 60.0);
        // The first dialog belongs to the sign-in and is checked on its own below.
        std::vector<std::vector<std::string>> later(sdk->askedPermissions.begin() + 1, sdk->askedPermissions.end());
        EXPECT_EQ(later, c.laterDialogs);
        EXPECT_EQ(sdk->askedPermissions.front(), basic) << "the sign-in asks the basic list";
        EXPECT_TRUE(social.DoesCurrentFBAccessTokenHaveFriendsPermissions());
        EXPECT_TRUE(social.DoesCurrentFBAccessTokenHaveAllRequiredPermissions());
        // This permission was never in a list, so the token must not claim it.
        EXPECT_FALSE(social.DoesCurrentFBAccessTokenHavePermissions("email"));
        // The do-not-sell decision: the one held at attachment, then each later one.
        CCPAConsent::ResetProcessState();
        CCPAConsent::LimitDataUse();
        social.AttachDoNotSell(host.GetEngine().CreateGameObject("social"));
        CCPAConsent::DontLimitDataUse();
        CCPAConsent::LimitDataUse();
        // Three entries for three moments: the limit held when attaching, its removal, which
        // passes an empty list, and the limit set again.
        EXPECT_EQ(sdk->dataProcessingOptions, (std::vector<std::vector<std::string>>{{"LDU"}, {}, {"LDU"}}));
        social.LogOut(k_fb);
        EXPECT_FALSE(social.DoesCurrentFBAccessTokenHaveFriendsPermissions()) << "signed out";
        // The SDK works against this case's fixture, which goes away at the end of the pass, so
        // stepping stops first.
        pump->step = nullptr;
        CCPAConsent::ResetProcessState();
    }
}

TEST_F(SocialPlatformTest, TheLogWatchFailsALineCarryingATokenTheFixturesIssued) {
    const std::string token = graph.IssueToken("1001");
    std::string code;
    // Authenticating makes the scripted services issue a code, which they record before returning.
    games->Authenticate(false, [](bool) {});
    code = games->codes.at(0);
    // A watch of the test's own, fed directly; the lines never reach the real log, where the one
    // linked into the binary would fail this test.
    auto watch = test::MakeIssuedSecretLogWatch();
    for (const std::string& secret : {token, code}) {
        // Expects the failure the watch raises and takes it in, so the test passes only if the
        // line was caught.
        EXPECT_NONFATAL_FAILURE(watch->Log(std::nullopt, "GET me?access_token=" + secret, nullptr), "carries a secret the fixtures issued");
        // Masked, the same line passes.
        watch->Log(std::nullopt, MaskSecrets("GET me?access_token=" + secret, {code}), nullptr);
    }
}

// The login manager's road: the stored method is the social network, the provider signs in
// against the graph fixture, and the backend login carries the fixture's token.
TEST(SocialPlatformLoginTest, TheBootsSocialNetworkLoginReachesTheBackendWithTheGraphToken) {
    GraphFixture graph;
    AddPlayerAndFriends(graph);
    testing::LoginRig rig;
    auto network = std::make_shared<GraphNetworkSdk>(graph);
    network->ScriptGranted("1001");
    auto games = std::make_shared<ScriptedGamesServices>();
    // Built on the rig's own facade, so the login manager and this platform meet there and the
    // test never calls LogIn on the platform itself.
    SocialPlatform social(rig.social, network, games, rig.prefs);
    social.Init();
    auto& pump = rig.rest.host.GetEngine().CreateGameObject("graph sdk").AddComponent<GraphSdkPump>();
    // The SDK advances on the rig's frames, so its replies arrive while the login is running.
    pump.step = [network] { network->Step(); };

    // The stored token and the backend's claims name the same user.
    rig.StoreToken({{"userId", "u-1"}});
    rig.rest.backend.SetClaims({{"userId", "u-1"}});
    // Selects the social network as the stored login method; it has to be set before the rig
    // starts.
    rig.prefs->SetInt("LoginMethod", 2);
    rig.Start();
    ASSERT_TRUE(rig.LogIn());
    // Runs on for a second so that requests still under way are included in what is checked.
    rig.rest.RunFor(1.0);

    const auto bodies = rig.Bodies("api/game/login_v2");
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies[0].value("socialType", ""), "facebook");
    ASSERT_EQ(graph.IssuedTokens().size(), 1u);
    // Exactly one token was issued, and the backend got that one and not a masked copy.
    EXPECT_EQ(bodies[0].value("socialAccessToken", ""), graph.IssuedTokens()[0]);
    EXPECT_TRUE(social.IsLoggedIn(k_fb));
    EXPECT_EQ(graph.RequestsTo("me").size(), 1u);
    // The token travels in the request body, so the log of the whole login is searched for it.
    rig.ExpectNoSecretsLogged(graph.IssuedTokens());
}

}  // namespace
}  // namespace pitlune::QuarnSocial
