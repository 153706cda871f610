/*
 * Fills a Palette with a few named sprites, colours and team entries and checks what each look-up
 * returns, above all for missing, out-of-range or unloaded input. The fixture registers resource
 * assets with the engine and replaces the content services, so atlases arrive one frame apart and
 * unloads are recorded. Sprites are told apart by name through NameOf, and expected errors are
 * counted with Logged. Much of the setup is chosen so that a fallback gives a different name from
 * the direct hit.
 */
#include "ui/widgets/Palette.h"
#include "ui/widgets/PaletteTinter.h"

#include "engine/Material.h"
#include "engine/ui/Sprite.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

using EItemType = Palette::EItemType;

// The sprite has no texture; its name is what the tests compare.
SpritePtr MakeSprite(const std::string& name) {
    auto sprite = kiln::Sprite::Create(nullptr, kiln::Rect{0, 0, 4, 4});
    sprite->SetName(name);
    return sprite;
}

SpriteAtlasPtr MakeAtlas(const std::string& name, const std::vector<std::string>& sprites) {
    auto atlas = std::make_shared<kiln::SpriteAtlas>(name);
    for (const std::string& sprite : sprites) atlas->Add(MakeSprite(sprite));
    return atlas;
}

// Turns a null sprite into "none", so that a look-up finding nothing can stand in the same table
// as the others.
std::string NameOf(const SpritePtr& sprite) { return sprite ? sprite->GetName() : "none"; }

// The content loader's part of the driver atlases: each requirement loads one frame after the last.
kiln::Task LoadOnePerFrame(LoadRequirements requirements, ILogger&) {
    // The requirements are taken by value, so the coroutine owns them across its waits. Waiting
    // before each callback means the first atlas is ready after one frame and the second after
    // two, which lets a test look at the state in between.
    for (auto& [requirement, callback] : requirements) {
        co_await kiln::WaitForNextFrame();
        callback();
    }
}

class PaletteTest : public ::testing::Test {
protected:
    PaletteTest() {
        m_palette.SoftTyres = {1, 0, 0, 1};
        m_palette.SoftTyresBarSprite = MakeSprite("SoftBar");
        m_palette.SafetyCarBranding.Name = "Safety car";
        m_palette.SafetyCarBranding.Color = {1, 1, 0, 1};
        // The order matters: AITeam1 comes last and so serves as the entry for teams without one.
        // The safety team is listed under another name than SafetyCarBranding, to show which of
        // the two is used.
        for (auto [team, name] : {std::pair{Team::Player, "Player team"}, {Team::Rival, "Rival team"},
                                  {Team::Safety, "Listed safety"}, {Team::AITeam1, "First AI"}}) {
            TeamBranding branding;
            branding.Team = team;
            branding.Name = name;
            // Each team gets a path for its first helmet and none for the second, so both outcomes
            // can be tested.
            branding.Helmet1MaterialPath = "Helmets/One";
            m_palette.TeamBrandings.push_back(branding);
        }
        m_palette.StarterCardImage = MakeSprite("StarterImage");
        m_palette.EpicCardImage = MakeSprite("EpicImage");
        m_palette.FallbackDriverSprite = MakeSprite("FallbackDriver");
        m_palette.CurrentSeasonDriverSpriteAtlasReference = {"drivers/current"};
        m_palette.LegendaryDriverSpriteAtlasReference = {"drivers/legendary"};
        // The index is the season, so season 1 reads the second entry and season 2 lies past the
        // end.
        m_palette.PreviousSeasonDriverAtlases = {"", "Drivers/Season1"};
        for (int i = 1; i <= 5; ++i) m_palette.BoostTiers[i - 1] = MakeSprite("Tier" + std::to_string(i));
        m_palette.DivisionGroupSpriteChampion = MakeSprite("ChampionGroup");
        m_palette.DivisionGroupSpriteBeginner = MakeSprite("BeginnerGroup");
        m_palette.Defending = MakeSprite("Defending");
        // Crates comes first and has the stronger blue, 1.0 against 0.5, so the tint alone tells
        // whether the first entry was used as the fallback.
        for (const char* name : {"Crates", "Coins"}) {
            OfferUIInfo info;
            info.ReadableName = name;
            info.TextTint = {0, 0, std::string(name) == "Crates" ? 1.0f : 0.5f, 1};
            info.BackgroundSpritePath = std::string("Offers/") + name;
            m_palette.SpecialOfferUIInfo.push_back(info);
        }
        m_palette.DefaultSpecialOfferUIInfo.ReadableName = "Default";

        kiln::Resources& resources = m_world.GetEngine().GetResources();
        // Takes a shared pointer to any asset type, reads the type from the pointer and registers
        // a factory. Each call of the factory makes a new PaletteResource around the same asset.
        auto registerResource = [&](const std::string& path, auto value) {
            using T = typename decltype(value)::element_type;
            resources.RegisterAsset(path, [value] { return std::make_shared<PaletteResource<T>>(value); });
        };
        registerResource("Currency", MakeAtlas("Currency", {"LegacyCoinsStore01", "LegacyCoinsStore02",
                                                              "LegacyCoinsStore03", "LegacyCoinsStore04",
                                                              "LegacyCoinsStore05", "Spinner_Ticket"}));
        registerResource("Drivers/Season1", MakeAtlas("Season1", {"OldDriver"}));
        registerResource("Offers/Crates", MakeSprite("CratesBackground"));
        registerResource("Helmets/One", std::make_shared<kiln::Material>());

        m_kit.AddKilnAsset("Currency");
        m_kit.Start();
        // Starts from the services already installed, so the ones not replaced below are kept.
        WidgetServices services = WidgetServices::Current();
        services.palette = [this] { return &m_palette; };
        // The user's season is 3 and the highest supported one 4. The tests ask for both and
        // expect the current season's atlas to cover them.
        services.userSeason = [] { return 3; };
        services.highestSupportedSeason = [] { return 4; };
        services.loadAddressableAssetBundles = &LoadOnePerFrame;
        // Looks in m_content, which is empty at first, so an atlas counts as not loaded until a
        // test puts it there under its reference key.
        services.loadedAsset = [this](const kiln::AssetReference& reference) -> std::shared_ptr<kiln::Asset> {
            auto found = m_content.find(reference.key);
            return found != m_content.end() ? found->second : nullptr;
        };
        services.unloadAsset = [this](const kiln::AssetReference& reference) { m_unloaded.push_back(reference.key); };
        WidgetServices::Install(services);
        m_kit.Manager().PrewarmScreens(QuarnScreenManagerScreenUsage::Frontend);
        m_kit.RunUntilLoaded();
    }

    // Counts messages containing the text since the fixture was built. The count adds up within a
    // test, so a second error of the same kind is expected as 2.
    std::size_t Logged(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& m : m_world.Messages()) count += m.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    widgets_popup_test::World m_world;
    widgets_popup_test::UIPopupTestKit m_kit{m_world};
    Palette m_palette;
    std::map<std::string, std::shared_ptr<kiln::Asset>> m_content;
    std::vector<std::string> m_unloaded;
};

TEST_F(PaletteTest, TeamBrandingsFallBackToTheLastEntryAndSafetyToItsOwn) {
    EXPECT_EQ(m_palette.TeamName(Team::Rival), "Rival team");
    EXPECT_EQ(m_palette.TeamName(Team::AITeam7), "First AI");  // no entry: the last one
    EXPECT_EQ(m_palette.TeamName(Team::Safety), "Safety car");  // even though the list has one
    EXPECT_EQ(m_palette.GetColor(EItemType::SafetyCar).g, 1.0f);

    m_palette.TeamBrandings.clear();
    // With no entry left there is nothing to fall back to: the name is empty and the error is
    // logged once.
    EXPECT_EQ(m_palette.TeamName(Team::Player), "");
    EXPECT_EQ(Logged("No team brandings are set"), 1u);
}

TEST_F(PaletteTest, HelmetMaterialsLoadIntoTheCopyOnly) {
    EXPECT_NE(m_palette.GetTeamHelmetMaterial(Team::Player, 0), nullptr);
    EXPECT_EQ(m_palette.GetTeamHelmetMaterial(Team::Player, 1), nullptr);  // no second path
    // The look-up by team works on a copy of the branding, so the list entry has no instance yet.
    // Calling GetHelmet1Material on the entry itself stores one there, and that is what the
    // release call has to drop.
    EXPECT_EQ(m_palette.TeamBrandings[0].Helmet1MaterialInstance, nullptr);
    m_palette.TeamBrandings[0].GetHelmet1Material();
    EXPECT_NE(m_palette.TeamBrandings[0].Helmet1MaterialInstance, nullptr);
    m_palette.ReleaseTeamBrandingAssets();
    EXPECT_EQ(m_palette.TeamBrandings[0].Helmet1MaterialInstance, nullptr);
}

// The look-ups treat None differently: the colour is magenta and the bar sprite is the soft one,
// each with a logged error, while the mapping to an item type throws. A value outside the enum
// throws in TyreSprite too.
TEST_F(PaletteTest, TyreLookUpsAndTheirFallbacks) {
    EXPECT_EQ(m_palette.TyreColor(ETyreType::Soft), m_palette.SoftTyres);
    EXPECT_EQ(m_palette.TyreColor(ETyreType::None), (kiln::Color{1, 0, 1, 1}));
    EXPECT_EQ(Logged("Tyre type [None] not set"), 1u);
    EXPECT_EQ(NameOf(m_palette.TyreBarSprite(ETyreType::None)), "SoftBar");
    EXPECT_EQ(Logged("Tyre type [None] not set"), 2u);
    EXPECT_EQ(Palette::TyreType(ETyreType::Medium), EItemType::MediumTyres);
    EXPECT_THROW(Palette::TyreType(ETyreType::None), base::ArgumentOutOfRangeException);
    EXPECT_THROW(m_palette.TyreSprite(static_cast<ETyreType>(9)), base::ArgumentOutOfRangeException);
}

TEST_F(PaletteTest, CratesHaveNoColour) {
    // Written as try and catch because the message is checked, where EXPECT_THROW would check just
    // the type. If nothing is thrown, FAIL ends the test here.
    try {
        m_palette.GetColor(EItemType::GoldCrate);
        FAIL() << "no error";
    } catch (const base::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Provided item type [GoldCrate] doesn't have a colour!");
    }
    EXPECT_EQ(m_palette.GetColor(EItemType::PlayerTeam), m_palette.TeamBrandings[0].Color);
}

TEST_F(PaletteTest, TableLookUpsWithClampsAndDefaults) {
    struct Case {
        const char* what;
        SpritePtr got;
        const char* expected;
    };
    using Mod = Palette::BoostModifier;
    // The look-ups run while this table is built, so their log lines exist before the loop starts.
    // The legacy limits are inclusive: 150 is still the first sprite and 151 the second, 4000 the
    // fourth and 4001 the fifth, and 0 gives none. Boost tiers are clamped to 1 to 5, so 0 gives
    // Tier1 and 9 gives Tier5. The starter flag wins over the rarity passed with it.
    const std::vector<Case> cases = {
        {"legacy 1", m_palette.GetLegacyPointsSprite(1), "LegacyCoinsStore01"},
        {"legacy 150", m_palette.GetLegacyPointsSprite(150), "LegacyCoinsStore01"},
        {"legacy 151", m_palette.GetLegacyPointsSprite(151), "LegacyCoinsStore02"},
        {"legacy 4000", m_palette.GetLegacyPointsSprite(4000), "LegacyCoinsStore04"},
        {"legacy 4001", m_palette.GetLegacyPointsSprite(4001), "LegacyCoinsStore05"},
        {"legacy 0", m_palette.GetLegacyPointsSprite(0), "none"},
        {"free spin", m_palette.GetFreeSpinSprite(), "Spinner_Ticket"},
        {"boost tier 0", m_palette.GetBoostTier(Mod{Palette::BoostEffectType::Speed, 0}), "Tier1"},
        {"boost tier 9", m_palette.GetBoostTier(Mod{Palette::BoostEffectType::Speed, 9}), "Tier5"},
        {"boost effect reliability", m_palette.GetBoostEffect(Mod{Palette::BoostEffectType::Reliability, 1}), "none"},
        {"division group legend", m_palette.GetDivisionGroupIcon(Division::Legend), "ChampionGroup"},
        {"division group out of range", m_palette.GetDivisionGroupIcon(static_cast<Division>(40)), "BeginnerGroup"},
        {"stat blocking", m_palette.GetCardStatIcon(ECarStat::Blocking), "Defending"},
        {"stat drs", m_palette.GetCardStatIcon(ECarStat::Drs), "none"},
        {"rarity image starter flag", m_palette.CardRarityImage(Rarity::Epic, true), "StarterImage"},
        {"rarity image epic", m_palette.CardRarityImage(Rarity::Epic, false), "EpicImage"},
        {"club division missing", m_palette.GetClubDivisionIcon(2), "none"},
        {"weather none", m_palette.WeatherIcon(WeatherType::None), "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameOf(c.got), c.expected) << c.what;
    // Not every "none" is an error: the unsupported stat and the missing club division each log a
    // line.
    EXPECT_EQ(Logged("Unsupported card stat: Drs"), 1u);
    EXPECT_EQ(Logged("Couldn't find sprite for club division 2"), 1u);
    EXPECT_EQ(Palette::GetRoundColorItemType(Palette::ERaceWeekendState::Finished), EItemType::RaceWeekendRoundAllOut);
    m_palette.RaceWeekendRoundOpening = {0.25f, 0, 0, 1};
    EXPECT_EQ(m_palette.GetRoundColor(Palette::ERaceWeekendRoundType::OpeningRound), m_palette.RaceWeekendRoundOpening);
    EXPECT_EQ(m_palette.WeatherColor(WeatherType::None), (kiln::Color{1, 1, 1, 1}));
    EXPECT_EQ(m_palette.CardRarityMotif(Rarity::Legendary), (kiln::Color{0, 0, 0, 0}));
    EXPECT_EQ(Logged("Legendary Rarity does not support getting a Motif Color!"), 1u);
    EXPECT_THROW(m_palette.CardRarity(static_cast<Rarity>(7)), base::ArgumentOutOfRangeException);
    // An unusual pair still gives a colour instead of throwing: white for a dual boost in Boost
    // mode, and fully transparent black for a comparison mode outside the enum.
    EXPECT_EQ(m_palette.GetPositiveDeltaStatColour(Palette::ComparisonMode::Boost, Palette::StatBoostMode::DualBoost),
              (kiln::Color{1, 1, 1, 1}));
    EXPECT_EQ(m_palette.GetPositiveDeltaStatColour(static_cast<Palette::ComparisonMode>(8), Palette::StatBoostMode::None),
              (kiln::Color{0, 0, 0, 0}));
}

// An unknown name takes the first entry's look when asked for background and tint, but
// DefaultSpecialOfferUIInfo when asked for the whole info, as does an empty optional.
TEST_F(PaletteTest, OfferLooksFallBackDifferently) {
    auto [background, tint] = m_palette.GetOfferBackgroundAndTextTintByName("Unknown");
    EXPECT_EQ(NameOf(background), "CratesBackground");  // the first entry's look
    EXPECT_EQ(tint.b, 1.0f);
    EXPECT_EQ(m_palette.FindOfferUIInfo("Unknown").ReadableName, "Default");
    EXPECT_EQ(m_palette.FindOfferUIInfo(std::nullopt).ReadableName, "Default");
    EXPECT_EQ(m_palette.FindOfferUIInfo("Coins").ReadableName, "Coins");
    // The look-up above loaded the background and kept it in the list entry, even though it was
    // reached as a fallback. Releasing must clear it there.
    EXPECT_TRUE(m_palette.SpecialOfferUIInfo[0].HasCachedBackground());
    m_palette.ReleaseSpecialOfferBackgroundSprites();
    EXPECT_FALSE(m_palette.SpecialOfferUIInfo[0].HasCachedBackground());

    m_palette.SpecialOfferUIInfo.clear();
    EXPECT_EQ(m_palette.GetOfferBackgroundByName("Crates"), nullptr);
    EXPECT_EQ(Logged("No special offer looks are set"), 1u);
}

TEST_F(PaletteTest, DriverPicturesWaitForBothAtlasesAndTheEventIsRoutedOnce) {
    int routed = 0;
    EventRouter::Handler0 onLoaded([&] { ++routed; });
    // The router is global and the handler writes to a local variable, so the subscription has to
    // be disposed before the test returns.
    RouterSubscription subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), onLoaded, {EventValue(AddressableEventCodes::DriverSpritesLoaded)});
    // Puts both atlases in reach of the loadedAsset service beforehand. The palette must still
    // show its fallback until its own loading has called back.
    m_content["drivers/current"] = std::make_shared<PaletteResource<kiln::SpriteAtlas>>(MakeAtlas("Current", {"Ace"}));
    m_content["drivers/legendary"] = std::make_shared<PaletteResource<kiln::SpriteAtlas>>(MakeAtlas("Legends", {"Great"}));

    EXPECT_EQ(NameOf(m_palette.DriverImage(false, 3, "Ace")), "FallbackDriver");
    EXPECT_EQ(NameOf(m_palette.DriverImage(true, 1, "Great")), "FallbackDriver");
    m_kit.Manager().StartCoroutine(m_palette.LoadAssetBundles());
    m_world.RunFrame();
    // One frame brings the current season's atlas but not the legendary one. Until both are in, no
    // event is sent and even a driver from the loaded atlas shows the fallback.
    EXPECT_TRUE(m_palette._currentSeasonDriveSpritesLoaded);
    EXPECT_FALSE(m_palette.DriverSpritesLoaded());
    EXPECT_EQ(routed, 0);
    EXPECT_EQ(NameOf(m_palette.DriverImage(false, 4, "Ace")), "FallbackDriver");
    m_world.RunFrames(3);
    EXPECT_TRUE(m_palette.DriverSpritesLoaded());
    // One event for the pair, not one for each atlas, and none repeated in the frames that follow.
    EXPECT_EQ(routed, 1);
    EXPECT_EQ(NameOf(m_palette.DriverImage(false, 4, "Ace")), "Ace");   // the highest supported season
    EXPECT_EQ(NameOf(m_palette.DriverImage(true, 1, "Great")), "Great");
    EXPECT_EQ(NameOf(m_palette.DriverImage(1, "OldDriver")), "OldDriver");  // an earlier season's resource
    // Once the atlases are loaded, a missing driver of an earlier season gives no sprite and a
    // logged error, not the fallback portrait.
    EXPECT_EQ(NameOf(m_palette.DriverImage(2, "Nobody")), "none");
    EXPECT_EQ(Logged("Couldn't find driver image Nobody in season 2"), 1u);

    m_palette.Dispose();
    EXPECT_FALSE(m_palette.DriverSpritesLoaded());
    // Both references are unloaded, the current season first, and the palette goes back to the
    // state before loading, fallback included.
    EXPECT_EQ(m_unloaded, (std::vector<std::string>{"drivers/current", "drivers/legendary"}));
    EXPECT_EQ(NameOf(m_palette.DriverImage(false, 3, "Ace")), "FallbackDriver");
    subscription.Dispose();
}

// A palette that lists no driver atlas (the race flow's, where no driver art ships) gives its
// fallback portrait for any season, with no error line; one that lists them still names what it lacks.
TEST_F(PaletteTest, APaletteListingNoDriverArtShowsItsFallbackWithoutAnError) {
    m_palette.CurrentSeasonDriverSpriteAtlasReference = {};
    m_palette.PreviousSeasonDriverAtlases.clear();
    for (int32_t season : {0, 2, 7}) EXPECT_EQ(NameOf(m_palette.DriverImage(false, season, "Ace")), "FallbackDriver") << season;
    EXPECT_EQ(Logged("Couldn't find driver image"), 0u);
    // Listing an earlier atlas is enough to change the result: season 2 is past the end of the
    // list, so the picture is missing and the error names driver and season.
    m_palette.PreviousSeasonDriverAtlases = {"", "Drivers/Season1"};
    EXPECT_EQ(NameOf(m_palette.DriverImage(false, 2, "Ace")), "none");
    EXPECT_EQ(Logged("Couldn't find driver image Ace in season 2"), 1u);
}

TEST_F(PaletteTest, ATinterShowsThePaletteColourWithItsAlpha) {
    // Set before the object is activated, because the tinter colours the image on activation and
    // the result is read without running a frame. It reaches m_palette through the installed
    // services.
    m_palette.SoftCurrency = {0.2f, 0.4f, 0.6f, 1.0f};
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Coin");
    object.SetActive(false);
    auto& image = object.AddComponent<kiln::Image>();
    auto& tinter = object.AddComponent<PaletteTinter>();
    tinter.itemType = EItemType::SoftCurrency;
    tinter.alphaOverride = 0.5f;
    object.SetActive(true);
    // Red, green and blue come from the palette and the alpha from alphaOverride.
    EXPECT_EQ(image.GetColor(), (kiln::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    // Changing the type recolours the image at once and keeps the alpha of 0.5, although SoftTyres
    // has an alpha of 1.
    tinter.SetItemType(EItemType::SoftTyres);
    EXPECT_EQ(image.GetColor(), (kiln::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(PaletteTinter::RarityToRarityItemType(Rarity::Starter), EItemType::StarterCard);
    EXPECT_EQ(PaletteTinter::RarityToRarityItemType(Rarity::Legendary), EItemType::LegendaryCard);
}

}  // namespace
}  // namespace pitlune
