// The client over the game's preference files: tokens that survive a restart in an owner-only
// "backend" file, migration from the player's "user" file, deletion through the open store,
// and log lines that reach the logging hub under the client's section without a token.

#include <gtest/gtest.h>

#include "backend/persistence/tests/PersistenceTestSupport.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/rest/PrefsKeyValueStore.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "foundation/logging/tests/LogTestSupport.h"

#include <algorithm>
#include <sys/stat.h>

namespace pitlune {
namespace {

using QuarnBackendTypes::HostType;
using testing::TempFolder;

// Three Base64url segments; the claims carry a user id.
constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.eyJ1c2VySWQiOiJ1LTQyIn0.c2VjcmV0LXNpZ25hdHVyZQ";

class PrefsStoreTest : public ::testing::Test {
protected:
    PrefsStoreTest() {
        QZLogUtil::Destroy();
        QZLogUtil::Get().SetHandlerFactory([this](LoggerType type) -> std::shared_ptr<LogHandler> {
            return type == LoggerType::VerboseLogEntries ? hub : nullptr;
        });
        QZLogUtil::Get().EnableLogger(LoggerType::VerboseLogEntries);
        prefs.folder = folder.Path();
        prefs.deviceIdentifier = "device-7";
    }
    ~PrefsStoreTest() override { QZLogUtil::Destroy(); }

    // A new start of the game: a fresh opener over the same folder.
    std::shared_ptr<QuarnBackend_RESTAPI> Start() {
        RestClientSettings settings;
        settings.openStore = PrefsStoreOpener(prefs);
        return std::make_shared<QuarnBackend_RESTAPI>(HostType::Prod, "https://127.0.0.1:9/",
                                                      std::vector<std::shared_ptr<IOfflineRequestCache>>{}, settings);
    }

    void ExpectNoTokenInTheHub() const {
        for (const std::string& call : hub->Calls()) EXPECT_EQ(call.find(kToken), std::string::npos) << call;
    }

    TempFolder folder;
    PrefsSettings prefs;
    std::shared_ptr<test::RecordingHandler> hub = std::make_shared<test::RecordingHandler>(LoggerType::VerboseLogEntries);
};

TEST_F(PrefsStoreTest, TheAccessTokenSurvivesARestartInAnOwnerOnlyFileUntilDeleted) {
    EXPECT_EQ(Start()->State(), RESTAPIConnectionState::Unknown);
    {
        // What the login step writes once the access token arrives.
        auto store = PrefsStoreOpener(prefs)("backend");
        store->SetString("RESTAPITokenProd", kToken);
        store->SetInt("RESTAPITokenTypeProd", 5);
    }

    struct stat info {};
    ASSERT_EQ(::stat((folder / "backend.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto second = Start();
    EXPECT_EQ(second->State(), RESTAPIConnectionState::Access);
    EXPECT_EQ(second->UserToken(), kToken);
    EXPECT_EQ(second->UserId(), std::optional<std::string>("u-42"));

    // Deleting through the running client empties the file at once; the next start has no token.
    second->DeleteTokens();
    EXPECT_EQ(Prefs("backend", false, prefs).Count(), 0);
    EXPECT_EQ(Start()->State(), RESTAPIConnectionState::Unknown);

    const auto calls = hub->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Log|QuarnBackend_RESTAPI|Read the stored access token."), calls.end());
    ExpectNoTokenInTheHub();
}

TEST_F(PrefsStoreTest, TokensOfOlderVersionsMoveFromTheUserFile) {
    struct Case {
        const char* name;
        const char* tokenKey;
        const char* typeKey;
        bool typeAsText;  // an entry of another type counts as absent
        RESTAPIConnectionState expected;
    };
    const Case cases[] = {
        {"per host type", "RESTAPITokenProd", "RESTAPITokenTypeProd", false, RESTAPIConnectionState::Access},
        {"legacy keys", "RESTAPIToken", "RESTAPITokenType", false, RESTAPIConnectionState::Access},
        {"type stored as text", "RESTAPITokenProd", "RESTAPITokenTypeProd", true, RESTAPIConnectionState::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "backend.dat");
        Prefs user("user", false, prefs);
        user.Clear();
        user.SetString(c.tokenKey, kToken);
        if (c.typeAsText) {
            user.SetString(c.typeKey, "5");
        } else {
            user.SetInt(c.typeKey, 5);
        }
        ASSERT_TRUE(user.Save(true));

        EXPECT_EQ(Start()->State(), c.expected);
        EXPECT_EQ(Prefs("backend", false, prefs).GetString("RESTAPITokenProd"), kToken);
    }
    ExpectNoTokenInTheHub();
}

// While the player prefs are awake their store is the one read: values set this frame and not
// yet written are seen, and no second object over "user.dat" can write stale values back.
TEST_F(PrefsStoreTest, MigrationReadsTheAwakePlayerPrefsStore) {
    kiln::HeadlessHost host;
    kiln::Engine::SetCurrent(&host.GetEngine());
    Prefs::SetDefaultSettings(prefs);
    QuarnPlayerPrefs::Create();
    QuarnPlayerPrefs::SetString("RESTAPITokenProd", kToken);
    QuarnPlayerPrefs::SetInt("RESTAPITokenTypeProd", 5);
    EXPECT_FALSE(std::filesystem::exists(folder / "user.dat"));

    EXPECT_EQ(Start()->State(), RESTAPIConnectionState::Access);
    QuarnPlayerPrefs::Destroy();
    Prefs::SetDefaultSettings({});
    kiln::Engine::SetCurrent(nullptr);
}

TEST_F(PrefsStoreTest, ClientsOfOneOpenerShareOneBackendStore) {
    auto opener = PrefsStoreOpener(prefs);
    auto a = opener("backend");
    auto b = opener("backend");
    EXPECT_EQ(a, b);
    a->SetString("k", "v");
    EXPECT_EQ(Prefs("backend", false, prefs).GetString("k"), "v");
}

}  // namespace
}  // namespace pitlune
