// Liveries: ownership from sync and content, colours per design, the equip payload, purchases
// and the remote overrides of designs.

#include "features/collection/liveries/Liveries.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Fills in just the id, because the tests tell colours apart by id alone.
std::shared_ptr<LiveryColourSettings> Colour(const std::string& id) {
    auto colour = std::make_shared<LiveryColourSettings>();
    colour->Data.Id = id;
    return colour;
}

// The flags c1 to c3 say which of the three channels may be recoloured. Channel 1 alone gets a
// default of the design's own, named after it: "partial" carries "partial-own", which can't be
// mistaken for the database-wide "p0". Channels 2 and 3 get none, so a lookup there has to fall
// back.
std::shared_ptr<LiverySettings> Design(const std::string& id, bool c1, bool c2, bool c3) {
    auto design = std::make_shared<LiverySettings>();
    design->Id = id;
    design->Name = id;
    design->canCustomiseColour1 = c1;
    design->canCustomiseColour2 = c2;
    design->canCustomiseColour3 = c3;
    design->defaultColourSetting1 = Colour(id + "-own");
    return design;
}

// One recorded request, held by value so that a test can inspect it after the call has returned.
struct Posted {
    std::string endpoint;
    std::map<std::string, std::string> payload;
};

class LiveriesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_shared<LiveriesDatabase>();
        database->DefaultLiverySettings = Design("default", false, false, false);
        database->DefaultPrimary = Colour("p0");
        database->DefaultSecondary = Colour("s0");
        database->DefaultTertiary = Colour("t0");
        database->Colours = {Colour("red"), Colour("blue")};
        // "partial" opens one channel and the two full designs open all three, which decides
        // whether a chosen colour is kept per design or shared. "shared-id" stands here at index 3
        // and again among the decals, to test which of the two a lookup prefers.
        database->CompleteLiveries = {Design("partial", true, false, false), Design("full-a", true, true, true),
                                      Design("full-b", true, true, true), Design("shared-id", false, false, false)};
        database->Decals = {Design("shared-id", false, false, false)};
        // Answers before it returns, so a test can assert straight after the call. The succeed
        // flag is read on each request, which lets one test switch from refusal to success.
        // Refused requests are recorded too, and either callback may be empty.
        services.post = [this](const std::string& endpoint, const std::map<std::string, std::string>& payload,
                               std::function<void()> ok, std::function<void(int32_t, const std::string&)> fail) {
            posted.push_back({endpoint, payload});
            if (succeed) {
                if (ok) ok();
            } else if (fail) {
                fail(400, "refused");
            }
        };
        // Opening adds one and closing takes one away, so zero after a call means that the two
        // were balanced.
        services.openLoadingPopup = [this] { ++loadingOpen; };
        services.closeLoadingPopup = [this] { --loadingOpen; };
        // Says yes to every price without running the callback, so no purchase here stops for lack
        // of funds.
        services.canAfford = [](int32_t, const std::function<void()>&) { return true; };
        manager = std::make_unique<LiveriesManager>(database, services);
    }
    std::shared_ptr<LiveriesDatabase> database;
    LiveriesServices services;
    std::unique_ptr<LiveriesManager> manager;
    std::vector<Posted> posted;
    bool succeed = true;
    int loadingOpen = 0;
};

TEST_F(LiveriesFixture, OwnershipFromSyncAndContent) {
    LiveryInfoDTO info;
    // The list is optional and must be engaged before anything can be pushed through it.
    info.ownedLiveries.emplace();
    // "missing" matches no design in the database; the sync has to pass over it and still apply
    // "full-a".
    for (const char* id : {"full-a", "missing"}) {
        auto entry = std::make_shared<LiveryDTO>();
        entry->id = id;
        info.ownedLiveries->push_back(entry);
    }
    info.currentLivery = std::make_shared<LiverySettingsDTO>();
    info.currentLivery->liveryId = "full-a";
    manager->SetUpLiveriesFromServer(info, nullptr);  // no player livery: ownership applied, equip skipped
    EXPECT_TRUE(database->GetLivery("full-a")->IsOwned);
    EXPECT_FALSE(database->DefaultLiverySettings->IsOwned);

    auto free = std::make_shared<LiveryDTO>();
    free->id = "shared-id";
    // A cost of zero is what makes the design owned here, with no purchase and no entry in the
    // sync.
    free->cost = 0;
    manager->UpdateLiveryData({free});
    EXPECT_TRUE(database->CompleteLiveries[3]->IsOwned);
    EXPECT_FALSE(database->Decals[0]->IsOwned);  // the complete design wins
}

TEST_F(LiveriesFixture, ColoursPerPartialDesignAndSharedForFullOnes) {
    CarLivery livery(database);
    livery.SetDecals(database->GetLivery("partial"));
    EXPECT_EQ(livery.Colour(CarLivery::Channel::Primary)->Id, "partial-own");
    // Red is chosen while "partial" is worn and has to stay with that design through the changes
    // below.
    livery.SetColour(CarLivery::Channel::Primary, database->Colours[0]->Data);
    livery.SetDecals(database->GetLivery("full-a"));
    livery.SetColour(CarLivery::Channel::Primary, database->Colours[1]->Data);
    livery.SetDecals(database->GetLivery("full-b"));
    // Blue was set on "full-a", yet it shows on "full-b", since fully customisable designs share
    // their colours.
    EXPECT_EQ(livery.Colour(CarLivery::Channel::Primary)->Id, "blue");
    livery.SetDecals(database->GetLivery("partial"));
    EXPECT_EQ(livery.Colour(CarLivery::Channel::Primary)->Id, "red");
    // "partial" neither opens the second channel nor has a default for it, so the database's "s0"
    // is used.
    EXPECT_EQ(livery.Colour(CarLivery::Channel::Secondary)->Id, "s0");
    // No colour in the fixture has this id, so the channel's default comes back instead of null.
    EXPECT_EQ(database->GetColour(CarLivery::Channel::Tertiary, "00000000-0000-0000-0000-000000000000")->Data.Id, "t0");

    CarLivery* player = nullptr;
    manager->SetLivery(livery, player);
    EXPECT_EQ(player, &livery);
    // Stops the test here on a mismatch, because the lines below index the first request.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].endpoint, "api/game/equiplivery_v2");
    EXPECT_EQ(posted[0].payload.at("liveryId"), "partial");
    // The payload carries the colours of the worn design, red and "s0", and not the blue shared by
    // the full ones.
    EXPECT_EQ(posted[0].payload.at("liveryColourId"), "red");
    EXPECT_EQ(posted[0].payload.at("liveryColourId2"), "s0");
}

TEST_F(LiveriesFixture, PurchaseFaults) {
    bool failed = false;
    manager->PurchaseLivery("unknown", {}, [&] { failed = true; }, {});
    EXPECT_TRUE(failed);
    EXPECT_TRUE(posted.empty());  // an unknown price buys nothing

    // The helper sets no price, so the design needs one before the purchase can reach the server.
    database->GetLivery("full-b")->Price = 200;
    succeed = false;
    failed = false;
    manager->PurchaseLivery("full-b", {}, [&] { failed = true; }, {});
    EXPECT_TRUE(failed);
    EXPECT_EQ(loadingOpen, 0);  // the loading popup closes on failure
    EXPECT_FALSE(database->GetLivery("full-b")->IsOwned);

    succeed = true;
    bool bought = false;
    // The same design is bought again after the refusal, which shows that a failed attempt leaves
    // it purchasable.
    manager->PurchaseLivery("full-b", [&] { bought = true; }, {}, {});
    EXPECT_TRUE(bought);
    EXPECT_TRUE(database->GetLivery("full-b")->IsOwned);
    // Earlier requests stay in the list, so the latest one is read from the back.
    EXPECT_EQ(posted.back().payload.at("liveryId"), "full-b");
}

TEST_F(LiveriesFixture, OverridesTouchOnlyDesignerFields) {
    auto design = database->GetLivery("full-a");
    // A price other than zero, so that the override to 0 below would be noticed if it were
    // applied.
    design->Price = 300;
    // The entries after the first must change nothing: one touches ownership, one the price, one
    // is not valid JSON and one targets the default design. The second also brings a name, and
    // "Renamed" still has to stand.
    database->SetLiverySettingsOverrides({{"full-a", R"({"Name":"Renamed","AllowedForBots":false})"},
                                          {"full-a", R"({"IsOwned":true,"Name":"Other"})"},
                                          {"full-a", R"({"Price":0})"},
                                          {"full-a", "{bad json"},
                                          {"default", R"({"Name":"x"})"}});
    EXPECT_EQ(design->Name, "Renamed");
    EXPECT_FALSE(design->AllowedForBots);
    EXPECT_FALSE(design->IsOwned);
    EXPECT_EQ(design->Price, 300);
    EXPECT_EQ(database->DefaultLiverySettings->Name, "default");

    // The bot list is fixed at its first request.
    const auto first = database->GetBotLiveries().size();
    // Arrives after the list was first requested, so the count must stay as it was.
    database->SetBotLiveryIdOverrides({{"partial"}, {}});
    EXPECT_EQ(database->GetBotLiveries().size(), first);
}

}  // namespace
}  // namespace pitlune
