// The data platform's typed events: only its provider receives them, in the order a sync's
// sign-in sends them, with the platform's field names and nulls.
#include "analytics/tests/CollectorFixture.h"

namespace Quarn::Analytics {
namespace {

using namespace test;
using Kind = AnalyticsProviderKind;

// Runs a collector on fixed getter answers, so an expected field can be traced to its source:
// systemLanguage answers "fr" and the login must carry it as game_language_id.
class DataPlatformEventsTest : public CollectorFixture {
protected:
    void Configure(CollectorSettings& settings) override {
        // Reads the member at call time, so a test can sign the player in after the collector is
        // built; a copied bool would stay false.
        settings.signedInWithSave = [this] { return signedIn; };
        settings.dataPlatform.highestSeriesReached = [] { return 4; };
        settings.dataPlatform.currentDivision = [] { return 5; };
        // Above the 32-bit limit of 4,294,967,296, so a narrower integer on the way to
        // resource_amount_1 would alter the amount and fail the login test.
        settings.dataPlatform.softCurrency = [] { return int64_t{5'000'000'000}; };
        settings.dataPlatform.premiumCurrency = [] { return int64_t{320}; };
        settings.dataPlatform.ipAddress = [] { return std::string("203.0.113.9"); };
        settings.dataPlatform.systemLanguage = [] { return std::string("fr"); };
        settings.dataPlatform.hasPushToken = [] { return false; };
    }
    // A reference to the recording provider's live list of name and payload pairs. Take references
    // to its elements after the last send, since growth can move them.
    const std::vector<std::pair<std::string, EventParameters>>& Objects() {
        return services->Front()->ProviderOfKind(Kind::KelvoraDataPlatform)->jsonObjects;
    }
    std::vector<std::string> ObjectNames() {
        std::vector<std::string> names;
        for (const auto& object : Objects()) names.push_back(object.first);
        return names;
    }
    bool signedIn = false;
};

TEST_F(DataPlatformEventsTest, ANewPlayerRegistersBeforeTheLoginAndOthersOnlyLogIn) {
    // The third argument is the one that differs between the two calls: true gives REGISTRATION
    // and then LOGIN, false gives LOGIN alone, hence three objects from two calls.
    collector->KDPStartSession("player-1", 1'767'225'600'000, true, "18+");
    collector->KDPStartSession("player-1", 1'767'225'600'000, false, "18+");
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"REGISTRATION", "LOGIN", "LOGIN"}));
    const EventParameters& registration = Objects()[0].second;
    EXPECT_EQ(registration["user_game_id"], "player-1");
    EXPECT_EQ(registration["registration_date"].get<int64_t>(), 1'767'225'600'000);
    const EventParameters& login = Objects()[1].second;
    EXPECT_EQ(Keys(login), (std::vector<std::string>{"event_name", "main_level", "secondary_level", "resource_amount_1", "resource_amount_2",
                                                      "ipaddr", "game_language_id", "registration_date", "device_id",
                                                      "device_description", "os_version", "age_range", "is_notification_on",
                                                      "is_test_player"}));
    EXPECT_EQ(login["event_order"], 0);
    EXPECT_EQ(login["resource_amount_1"].get<int64_t>(), 5'000'000'000);
    EXPECT_EQ(login["game_language_id"], "fr");
    EXPECT_EQ(login["device_id"], "test_device_123");
    EXPECT_EQ(login["age_range"], "18+");
    EXPECT_EQ(login["is_notification_on"], false);
    // The dictionary providers hear nothing of typed events.
    EXPECT_TRUE(services->Front()->ProviderOfKind(Kind::Amplitude)->jsonObjects.empty());
    // The provider keeps typed objects and dictionary events in separate lists, so a typed event
    // must not show up a second time as a dictionary event.
    EXPECT_TRUE(Events(Kind::KelvoraDataPlatform).empty());
}

TEST_F(DataPlatformEventsTest, ProgressLeavesAMissingSubCategoryAndKeysNull) {
    // Absence is passed in three forms here, the None enumerator, nullopt and an empty string, and
    // the payload must show null for them all.
    collector->KDPProgressFinished(KDPProgressType::Finish, KDPProgressCategoryID::Tutorial, KDPProgressCategorySubtypeID::None,
                                   std::nullopt, std::string());
    collector->KDPProgressFinished(KDPProgressType::Claim, KDPProgressCategoryID::LevelUpdate, KDPProgressCategorySubtypeID::LeagueUpdate,
                                   "k-1", "League");
    const EventParameters& tutorial = Objects()[0].second;
    // Enum values travel as decimal strings with a display name beside them: LeagueUpdate becomes
    // "22" and "League Update", with a space the enumerator lacks.
    EXPECT_EQ(tutorial["progress_type"], "4");
    EXPECT_EQ(tutorial["category_id"], "1");
    EXPECT_EQ(tutorial["category_type"], "Tutorial");
    for (const char* key : {"sub_category_id", "sub_category_type", "keyid", "keyname"}) EXPECT_TRUE(tutorial[key].is_null()) << key;
    const EventParameters& league = Objects()[1].second;
    EXPECT_EQ(league["sub_category_id"], "22");
    EXPECT_EQ(league["sub_category_type"], "League Update");
    EXPECT_EQ(league["keyname"], "League");
}

TEST_F(DataPlatformEventsTest, NoDisconnectBeforeSignInAndNothingUnsampled) {
    collector->KDPDisconnect();
    EXPECT_TRUE(Objects().empty());
    signedIn = true;
    collector->KDPDisconnect();
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"DISCONNECT"}));
    // Sampled out, the data platform's objects stop; the collector's object-payload events do not.
    services->Front()->SetSampledForEvents(false);
    // signedIn is still true, so sampling is what holds this disconnect back, and the object count
    // stays at 1.
    collector->KDPDisconnect();
    collector->LogHttpErrorPopup(500, "down");
    EXPECT_EQ(Objects().size(), 1u);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].first, "Error.PopUp");
    // Two logins give one user id: the empty id is not passed on, while "u-9" reaches the provider
    // although the front is still sampled out.
    collector->OnQuarnLoginSuccess("");
    collector->OnQuarnLoginSuccess("u-9");
    EXPECT_EQ(services->Front()->ProviderOfKind(Kind::Amplitude)->userIds, (std::vector<std::string>{"u-9"}));
}

}  // namespace
}  // namespace Quarn::Analytics
