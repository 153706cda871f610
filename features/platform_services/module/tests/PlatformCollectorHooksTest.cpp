// The collector's platform hooks: the matchmaking manager's quality reports on the router become
// one "Connection.Issue" per search, and each provider's sign-in on the social facade becomes
// its own event, the social network's also keeping the user's gender and locale.

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnSocial.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::test {
namespace {

using QuarnSocial::ESocialProvider;
using Quality = QZSimulation::MatchMakingManager::ConnectionQualityData;

// The fixture's collector is the game's for the test's length, with the hooks made.
class PlatformCollectorHooksTest : public PlatformCollectorFixture {
protected:
    PlatformCollectorHooksTest() {
        Game::Setup().analyticsCollector = collector;
        ConnectSignInAnalytics();
        ConnectPlatformHooks();
    }
    ~PlatformCollectorHooksTest() override {
        Game::Setup().analyticsCollector.reset();
        QuarnSocial::SocialFacade::Get().Reset();
    }
    static void Report(const Quality& quality) {
        EventRouter::Global().RouteEvent(MultiplayerEventCode::ConnectionQualityChange, EventParameter(quality));
    }
};

TEST_F(PlatformCollectorHooksTest, TheMatchmakingManagersBadQualityReportsBecomeOneConnectionIssuePerSearch) {
    collector->MatchMakingStartTimer();
    Report({20, 80, -1.0f, true});
    EXPECT_TRUE(Named("Connection.Issue").empty()) << "a good connection is not an issue";
    Report({-1, 450, -1.0f, false});
    Report({30, 500, -1.0f, false});
    ASSERT_EQ(Named("Connection.Issue").size(), 1u) << "one report for the search";
    const EventParameters first = Named("Connection.Issue").front();
    EXPECT_TRUE(first["ConnectionPacketLoss"].is_null()) << "loss not measured: " << first.dump();
    EXPECT_EQ(first["ConnectionLatency"].get<int32_t>(), 450);
    EXPECT_TRUE(first["ConnectionJitter"].is_null());

    // The next search reports its own first bad connection; another payload is not a report.
    collector->MatchMakingStartTimer();
    EventRouter::Global().RouteEvent(MultiplayerEventCode::ConnectionQualityChange, EventParameter(std::string("bad")));
    Report({30, 500, -1.0f, false});
    ASSERT_EQ(Named("Connection.Issue").size(), 2u);
    EXPECT_EQ(Named("Connection.Issue").back()["ConnectionPacketLoss"].get<int32_t>(), 30);
}

TEST_F(PlatformCollectorHooksTest, EachProvidersSignInBecomesItsEventAndTheSocialNetworksKeepsTheUser) {
    struct Case {
        ESocialProvider provider;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {ESocialProvider::k_eGooglePlayGameServices, {"LogIn.GPGS"}},
        {ESocialProvider::k_eGameCenter, {"LogIn.GameCenter"}},
        {ESocialProvider::k_eApple, {}},
        {ESocialProvider::k_eFacebook, {"LogIn.FaceBook"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QuarnSocial::ProviderName(c.provider));
        const size_t before = Events().size();
        QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Invoke(c.provider);
        Strings after;
        for (size_t i = before; i < Events().size(); ++i) after.push_back(Events()[i].first);
        EXPECT_EQ(after, c.events);
        if (c.provider != ESocialProvider::k_eFacebook) {
            EXPECT_EQ(collector->GetStringStat("UserLocale", "<none>"), "<none>") << "only the social network's user is kept";
        }
    }
    // No social platform is composed here: the user's profile is empty, so both are "Unknown",
    // the locale saved.
    EXPECT_EQ(collector->GetStringStat("UserGender", "<none>"), "Unknown");
    EXPECT_EQ(collector->GetStringStat("UserLocale", "<none>"), "Unknown");
    Prefs reread("stats", false);
    EXPECT_EQ(reread.GetString("UserLocale"), "Unknown");
}

TEST_F(PlatformCollectorHooksTest, TheProfilesGenderIsKeptByItsNameAndAnEmptyLocaleAsUnknown) {
    struct Case {
        const char* gender;
        const char* locale;
        const char* keptGender;
        const char* keptLocale;
    };
    for (const Case& c : {Case{"female", "en_GB", "Female", "en_GB"}, Case{"Male", "fr_FR", "Male", "fr_FR"},
                          Case{"custom", "", "Unknown", "Unknown"}, Case{"", "de_DE", "Unknown", "de_DE"}}) {
        SCOPED_TRACE(c.gender);
        collector->OnSocialNetworkLogInSuccess(ESocialProvider::k_eFacebook, {c.gender, c.locale}, "");
        EXPECT_EQ(collector->GetStringStat("UserGender", "<none>"), c.keptGender);
        EXPECT_EQ(collector->GetStringStat("UserLocale", "<none>"), c.keptLocale);
    }
}

}  // namespace
}  // namespace pitlune::test
