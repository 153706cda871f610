// How a reward is shown: the display texts and pictures of each reward kind, the duration texts,
// the DRS component test, and which parts the reward-claimed row and the compact tile show, over
// real cards, crates, a palette and the crate texts' localisation.
#include "features/crates/ui/tests/RewardWorld.h"

#include "features/progression/pit_pass/PitPass.h"

namespace pitlune {
namespace reward_display_test {

// The texts and pictures of each reward kind, with and without the separate quantity label and
// on one line or two.
TEST_F(RewardWorld, EachRewardKindHasItsLabelQuantitiesAndPictures) {
    // The two flags go straight to GetUIDisplayInfo. Pictures are compared by sprite name, where
    // "none" means that no sprite was set.
    struct Case {
        Type type;
        const char* item;
        int64_t amount;
        bool multiline, separate;
        std::string label, quantity, quantityPro, icon, background;
    };
    // Several kinds appear more than once to show what the flags change. With a separate quantity,
    // 2500 coins give the label "Coins" and the short "2.5K"; without one the short amount moves
    // into the label behind its sprite tag, and the quantity falls back to the raw "x2500".
    // Power-ups do the same with a duration: 3600 seconds read "1h", while 7200 without a separate
    // quantity give "2h Double coins" and "x7200". The double flags row is empty because the
    // installed catalogue knows a look for double coins only.
    const std::vector<Case> cases{
        {Type::SoftCurrency, "", 2500, false, true, "Coins", "2.5K", "<sprite=0> 2.5K", "none", "none"},
        {Type::SoftCurrency, "", 2500, false, false, "<sprite=0> 2.5K", "x2500", "x2500", "none", "none"},
        {Type::HardCurrency, "", 5, false, false, "<sprite=1> 5", "x5", "x5", "none", "none"},
        {Type::LegacyPoints, "", 1500, false, true, "Legacy points", "1.5K", "<sprite=13> 1.5K", "none", "none"},
        {Type::Boost, "nitro", 3, false, false, "Nitro X 3", "x3", "x3", "nitro_icon", "none"},
        {Type::Boost, "nitro", 3, true, false, "Nitro\nX 3", "x3", "x3", "nitro_icon", "none"},
        {Type::Boost, "nitro", 3, false, true, "Nitro", "x3", "x3", "nitro_icon", "none"},
        {Type::Driver, "hamer", 2, false, false, "Lewis Hamer X 2", "x2", "x2", "none", "EpicBackground"},
        {Type::CarPart, "turbo", 1, false, true, "Turbo", "x1", "x1", "engine_icon", "RareBackground"},
        {Type::Livery, "gold-livery", 1, true, false, "Golden Arrow\nLivery", "x1", "x1", "GoldenStore", "none"},
        {Type::DoubleCoinsPowerUp, "", 3600, false, true, "Double coins", "1h", "1h", "double_coins", "none"},
        {Type::DoubleCoinsPowerUp, "", 7200, false, false, "2h Double coins", "x7200", "x7200", "double_coins", "none"},
        {Type::DoubleFlagsPowerUp, "", 60, false, true, "", "", "", "none", "none"},
        {Type::PitPassTrophy, "", 7, false, false, "", "x7", "x7", "none", "none"},
        {Type::ObjectivesCoins, "", 40, false, true, "", "x40", "x40", "none", "none"},
        {Type::Medal, "", 1, false, false, "", "x1", "x1", "none", "none"},
        {Type::Reputation, "", 30, false, true, "", "x30", "x30", "none", "none"},
    };
    for (const Case& c : cases) {
        // The trace starts with the kind's number because several rows have an empty label and
        // could not be told apart by it.
        SCOPED_TRACE(std::to_string(static_cast<int32_t>(c.type)) + " " + c.label);
        const RewardDataUIInfo info =
            RewardDataExtensions::GetUIDisplayInfo(RewardData(c.type, c.item, c.amount), c.multiline, c.separate);
        EXPECT_EQ(info.LabelText, c.label);
        EXPECT_EQ(info.QuantityText, c.quantity);
        EXPECT_EQ(info.QuantityTextPro, c.quantityPro);
        EXPECT_EQ(NameOf(info.Icon), c.icon);
        EXPECT_EQ(NameOf(info.IconBackground), c.background);
    }
    // The recorder keeps the calls of the whole loop, so one search afterwards is enough. It
    // matches part of a call, which here includes the level, the source and the message.
    EXPECT_TRUE(Logged("LogWarning|RewardDataExtensions|Reward Data type is not implemented!"));
    // On two lines a driver shows its short name.
    const auto driver = std::dynamic_pointer_cast<DriverCard>(cards.at("hamer"));
    // The expected name is read from the card itself, so this fixes which of the driver's names is
    // used and not how that name is shortened.
    EXPECT_EQ(RewardDataExtensions::GetUIDisplayInfo(RewardData(Type::Driver, "hamer", 1), true, true).LabelText,
              driver->ShortFirstLongLastName());
}

// A crate is named by its series and kind, an asset pack by its series range; more than one copy
// without a separate quantity is counted in front; an unknown crate has no name and no picture.
TEST_F(RewardWorld, CratesAreNamedBySeriesAndKindAndAnUnknownOneIsLoggedWithoutAName) {
    // The label joins two localised texts, "Series {0}" filled with the crate's series 3 and "{0}
    // crate" filled with its kind's name. CrateName fetches that name the way the crate code does,
    // so the test does not spell it out.
    const std::string gold = "Series 3 " + CrateName("gold") + " crate";
    struct Case {
        const char* crate;
        int64_t amount;
        bool multiline, separate;
        std::string label;
    };
    // Three gold crates read "X 3 Series 3 ..." only while the label has to carry the count; with
    // a separate quantity the prefix goes. On two lines the break falls between the series and the
    // kind. The pack has minimum series 2 and series 5, hence "Series 2-5".
    for (const Case& c : {Case{"gold", 1, false, false, gold}, Case{"gold", 3, false, false, "X 3 " + gold},
                          Case{"gold", 3, false, true, gold},
                          Case{"gold", 1, true, true, "Series 3\n" + CrateName("gold") + " crate"},
                          Case{"pack", 1, false, false, "Asset pack Series 2-5"}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RewardDataExtensions::GetUIDisplayInfo(RewardData(Type::Crate, c.crate, c.amount), c.multiline, c.separate)
                      .LabelText,
                  c.label);
    }
    // The id "lost" is not in the fixture's crate map, so the search returns null. The label and
    // icon stay empty, but the quantity is still written, since it needs only the amount: 2 gives
    // "x2".
    const RewardDataUIInfo unknown = RewardDataExtensions::GetUIDisplayInfo(RewardData(Type::Crate, "lost", 2), false, false);
    EXPECT_EQ(unknown.LabelText, "");
    EXPECT_FALSE(unknown.Icon);
    EXPECT_EQ(unknown.QuantityText, "x2");
    EXPECT_TRUE(Logged("Couldn't find crate with Id [lost]! Aborting..."));

    // A pit pass milestone's crate is of the highest series the player reached.
    auto event = std::make_shared<PitPassEventDTO>();
    event->id = base::Guid::Parse("6f1c2a7e-4b8d-4a51-9c3e-2d7f0b1a9e44");
    // The milestone list is optional on the wire record and has to be created before anything is
    // pushed into it.
    event->milestones.emplace();
    // One milestone with default values is enough: it makes index 0 a real milestone for the call
    // below.
    event->milestones->push_back(std::make_shared<MilestoneDTO>());
    PitPassDTO record;
    record.pitPassEvent = event;
    const QZ::PitPass::PitPass pass(record, std::make_shared<QZ::PitPass::PitPassEnvironment>());
    // Starts from the catalogue the fixture installed and adds one function, so the crate search
    // goes on working. The fixture's destructor installs an empty catalogue, so this change does
    // not reach the next test.
    RewardDisplayCatalogue catalogue = RewardDataExtensions::Catalogue();
    catalogue.highestSeriesReached = [] { return 6; };
    RewardDataExtensions::Install(catalogue);
    const RewardData crate(Type::Crate, "gold", 1);
    // The crate's own series is 3, but with the pass and milestone index 0 the label takes the 6
    // reported by highestSeriesReached.
    EXPECT_EQ(RewardDataExtensions::GetUIDisplayInfo(crate, false, false, &pass, 0).LabelText,
              "Series 6 " + CrateName("gold") + " crate");
    // The same pass with index -1 names no milestone, so the label goes back to the crate's own
    // series 3.
    EXPECT_EQ(RewardDataExtensions::GetUIDisplayInfo(crate, false, false, &pass, -1).LabelText, gold);
}

// Durations in up to two units (the second only when it is not zero), or the largest alone.
TEST_F(RewardWorld, DurationsAreWrittenInTheirTwoLargestUnitsOrTheLargestAlone) {
    // The amount of a power-up reward is its length in seconds; the two texts are the expected
    // results of the two formatting methods.
    struct Case {
        int64_t seconds;
        std::string two, largest;
    };
    // 90000 seconds are 86400 + 3600, so "1d 1h"; 125 are 2 * 60 + 5, so "2m 5s". 86400 leaves no
    // hours over and reads "1d" without a zero part. The largest unit alone drops the rest and
    // does not round it.
    for (const Case& c : {Case{3600, "1h", "1h"}, Case{3660, "1h 1m", "1h"}, Case{45, "45s", "45s"},
                          Case{90000, "1d 1h", "1d"}, Case{86400, "1d", "1d"}, Case{125, "2m 5s", "2m"},
                          Case{0, "0s", "0"}}) {
        SCOPED_TRACE(c.seconds);
        const RewardData reward(Type::DoubleCoinsPowerUp, "", c.seconds);
        EXPECT_EQ(RewardDataExtensions::GetAmountAsTimeLocalised(reward), c.two);
        // The largest unit is compared for positive durations only; for zero the check is the "0s"
        // of the two-unit text.
        if (c.seconds > 0) {
            EXPECT_EQ(RewardDataExtensions::GetAmountAsLargestTimeLocalised(reward), c.largest);
        }
    }
}

// Only a component whose level-1 card has DRS counts, and only when a search is given.
TEST_F(RewardWorld, OnlyAComponentWithDrsIsADrsReward) {
    // The fixture's own card search, which finds a card at level 1 and returns null for other
    // levels.
    const auto search = RewardDataExtensions::Catalogue().findCard;
    EXPECT_TRUE(RewardDataExtensions::IsDrsComponentReward(RewardData(Type::CarPart, "turbo", 1), search));
    EXPECT_FALSE(RewardDataExtensions::IsDrsComponentReward(RewardData(Type::CarPart, "wing", 1), search));
    // The search does find this driver, so it is the reward's kind that rules it out.
    EXPECT_FALSE(RewardDataExtensions::IsDrsComponentReward(RewardData(Type::Driver, "hamer", 1), search));
    // The component that passed above is refused when the search is an empty function, so a caller
    // without a card catalogue gets false and not a failed call.
    EXPECT_FALSE(RewardDataExtensions::IsDrsComponentReward(RewardData(Type::CarPart, "turbo", 1), {}));
}

// Adds a tile wired by hand in code to the fixture. Each call to Tile builds a new object, so
// nothing a case has switched on or off carries over to the next one.
struct TileWorld : RewardWorld {
    UIMiniRewardItem& Tile() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("Tile");
        // The root stays inactive while the component's pointers are filled and is switched on at
        // the end, so whatever the tile does on becoming active finds its parts in place.
        root.SetActive(false);
        auto& tile = root.AddComponent<UIMiniRewardItem>();
        // The names given to the parts are the strings that Shown returns, so they must match the
        // names in the case table below.
        tile.m_rewardLabel = Widget<QuarnTextPro>(root, "Label");
        tile.m_quantityPanel = Part(root, "QuantityPanel");
        // The quantity text sits on the panel's own object, so hiding the panel hides the text
        // with it.
        tile.m_quantityText = &tile.m_quantityPanel->AddComponent<QuarnTextPro>();
        tile.m_infoButton = Part(root, "Info");
        tile.m_generalRarityBackground = Part(root, "Rarity");
        tile.m_driverRoot = Part(root, "Driver");
        // The pictures are children of their content part and not of the root. Shown looks at the
        // root's direct children only, so the tables list "Driver" and not its icon or
        // backgrounds.
        tile.m_driverIcon = Widget<QuarnImage>(*tile.m_driverRoot, "Icon");
        tile.m_driverRarityBackground = Widget<QuarnImage>(*tile.m_driverRoot, "Background");
        tile.m_legendaryDriverRarityBackground = Widget<QuarnImage>(*tile.m_driverRoot, "Legendary");
        tile.m_componentRoot = Part(root, "Component");
        tile.m_componentIcon = Widget<QuarnImage>(*tile.m_componentRoot, "Icon");
        tile.m_coinsRoot = Part(root, "Coins");
        tile.m_bucksRoot = Part(root, "Bucks");
        tile.m_boostRoot = Part(root, "Boost");
        tile.m_boostIcon = Widget<QuarnImage>(*tile.m_boostRoot, "Icon");
        tile.m_crateRoot = Part(root, "Crate");
        tile.m_liveryRoot = Part(root, "Livery");
        tile.m_liveryIcon = Widget<QuarnImage>(*tile.m_liveryRoot, "Icon");
        tile.m_powerUpRoot = Part(root, "PowerUp");
        tile.m_powerUpIcon = Widget<QuarnImage>(*tile.m_powerUpRoot, "Icon");
        tile.m_pitPassTrophiesRoot = Part(root, "Trophies");
        tile.m_objectivePointsRoot = Part(root, "ObjectivePoints");
        tile.m_objectiveCoinPrimary = Widget<QuarnImage>(*tile.m_objectivePointsRoot, "Primary");
        tile.m_objectiveCoinSecondary = Widget<QuarnImage>(*tile.m_objectivePointsRoot, "Secondary");
        // Starts from the opposite of what most cases expect: the content parts are on and the
        // quantity panel is off. A tile that failed to hide the other kinds' parts, or to show the
        // panel, would then fail the comparison. The name is compared as a std::string because two
        // const char pointers would compare addresses.
        for (const char* hidden : {"QuantityPanel", "Driver", "Component", "Coins", "Bucks", "Boost", "Crate", "Livery",
                                   "PowerUp", "Trophies", "ObjectivePoints"})
            root.FindChild(hidden)->SetActive(hidden == std::string("QuantityPanel") ? false : true);
        root.SetActive(true);
        return tile;
    }
};

// The tile shows one content part by the reward's kind (all of them were on before), the info
// button but for currencies, the general rarity background but for power-ups, and the quantity
// panel only with a separate quantity and never for a livery; an unknown kind shows no part.
TEST_F(TileWorld, TheTileShowsTheContentPartOfTheRewardsKind) {
    using Names = std::vector<std::string>;
    // The names are compared in order as well as by content. They follow the order in which Tile
    // creates the parts: label, quantity panel, info, rarity, then the content part.
    struct Case {
        Type type;
        const char* item;
        bool separate;
        Names shown;
    };
    // The livery row asks for a separate quantity and still has no panel. The power-up row is the
    // one without the rarity background, and the medal row the one without a content part.
    const std::vector<Case> cases{
        {Type::SoftCurrency, "", true, {"Label", "QuantityPanel", "Rarity", "Coins"}},
        {Type::HardCurrency, "", false, {"Label", "Rarity", "Bucks"}},
        {Type::Boost, "nitro", false, {"Label", "Info", "Rarity", "Boost"}},
        {Type::Driver, "hamer", true, {"Label", "QuantityPanel", "Info", "Rarity", "Driver"}},
        {Type::CarPart, "turbo", false, {"Label", "Info", "Rarity", "Component"}},
        {Type::Crate, "gold", false, {"Label", "Info", "Rarity", "Crate"}},
        {Type::Livery, "gold-livery", true, {"Label", "Info", "Rarity", "Livery"}},
        {Type::DoubleCoinsPowerUp, "", true, {"Label", "QuantityPanel", "Info", "PowerUp"}},
        {Type::PitPassTrophy, "", false, {"Label", "Info", "Rarity", "Trophies"}},
        {Type::ObjectivesCoins, "", false, {"Label", "Info", "Rarity", "ObjectivePoints"}},
        {Type::Medal, "", false, {"Label", "Info", "Rarity"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.type));
        UIMiniRewardItem& tile = Tile();
        // One amount serves all kinds, since only the visible parts are compared here; 3600 also
        // makes a whole hour for the power-up.
        tile.SetRewardItem(RewardData(c.type, c.item, 3600), false, c.separate);
        EXPECT_EQ(Shown(tile.GetGameObject()), c.shown);
    }
    // The message gives the kind by its number and not by its name.
    EXPECT_TRUE(Logged("Reward Data type for 5 has not been implemented"));

    // The visibility table does not look at texts or pictures, so one power-up is checked for
    // them. 3600 seconds go to the quantity text as "1h" and the label keeps the bare name. The
    // sprite is the one that the catalogue's look names and the palette's power-up atlas holds.
    UIMiniRewardItem& powerUp = Tile();
    powerUp.SetRewardItem(RewardData(Type::DoubleCoinsPowerUp, "", 3600), false, true);
    EXPECT_EQ(powerUp.m_rewardLabel->GetText(), "Double coins");
    EXPECT_EQ(powerUp.m_quantityText->GetText(), "1h");
    EXPECT_EQ(NameOf(powerUp.m_powerUpIcon->GetSprite()), "double_coins");
}

// A legendary driver swaps the rarity background for the legendary one; objective coins take the
// event's theme colours, or the default theme's without one.
TEST_F(TileWorld, LegendaryDriversAndObjectiveCoinsTakeTheirOwnBackgroundsAndColours) {
    // The fixture makes "hamer" epic and "legend" legendary, so the two runs cover both sides of
    // the swap.
    for (const char* driver : {"hamer", "legend"}) {
        SCOPED_TRACE(driver);
        UIMiniRewardItem& tile = Tile();
        tile.SetRewardItem(RewardData(Type::Driver, driver, 1), false, false);
        const bool legendary = driver == std::string("legend");
        // IsActiveSelf reads the object's own flag, so the result depends on what the tile did to
        // each background and not on whether its parents are active.
        EXPECT_EQ(tile.m_legendaryDriverRarityBackground->GetGameObject().IsActiveSelf(), legendary);
        EXPECT_EQ(tile.m_driverRarityBackground->GetGameObject().IsActiveSelf(), !legendary);
        // The sprite matters only for the ordinary background; for a legendary driver that image
        // is hidden.
        if (!legendary) {
            EXPECT_EQ(NameOf(tile.m_driverRarityBackground->GetSprite()), "EpicBackground");
        }
    }
    UIMiniRewardItem& themed = Tile();
    // Pure red and pure green differ from each other and from the default theme, so swapped
    // colours or a missed event theme would both show up. The tile gets a pointer to this local
    // object, which lives until the test ends.
    SponsorThemeConfig event;
    event.CoinSectionColourMain = {1.0f, 0.0f, 0.0f, 1.0f};
    event.CoinSectionColourSecondary = {0.0f, 1.0f, 0.0f, 1.0f};
    themed.SetRewardItem(RewardData(Type::ObjectivesCoins, "", 40), false, true, nullptr, -1, &event);
    EXPECT_EQ(themed.m_objectiveCoinPrimary->GetColor(), (kiln::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(themed.m_objectiveCoinSecondary->GetColor(), (kiln::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    // Without a theme argument the colours come from the catalogue's defaultSponsorTheme. Both
    // sides of the comparison start from the same float literals, so comparing them exactly is
    // sound.
    UIMiniRewardItem& plain = Tile();
    plain.SetRewardItem(RewardData(Type::ObjectivesCoins, "", 40), false, true);
    EXPECT_EQ(plain.m_objectiveCoinPrimary->GetColor(), (kiln::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(plain.m_objectiveCoinSecondary->GetColor(), (kiln::Color{0.4f, 0.5f, 0.6f, 1.0f}));
}

// Builds the claimed-reward row in the same way as the tile, using the inherited Part and Widget
// helpers.
struct RowWorld : TileWorld {
    UIRewardPopupItem& Row() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("Row");
        // Inactive until wired, for the same reason as the tile.
        root.SetActive(false);
        auto& row = root.AddComponent<UIRewardPopupItem>();
        // The two layouts exclude each other. SetUp has to leave one of them on and switch the
        // other off.
        row.m_detailsRoot = Part(root, "Details");
        row.m_liveryDetailsRoot = Part(root, "LiveryDetails");
        // The amount goes through a wrapper that can hold either kind of text widget. Only the
        // QuarnTextPro is supplied, so the text read back in the test comes from that one.
        row.m_rewardAmount = QuarnEitherText(nullptr, Widget<QuarnTextPro>(root, "Amount"));
        row.m_rewardDescription = Widget<QuarnTextPro>(root, "Description");
        row.m_softCurrencyRoot = Part(root, "Coins");
        row.m_hardCurrencyRoot = Part(root, "Bucks");
        row.m_driverRoot = Part(root, "Driver");
        row.m_driverIcon = Widget<QuarnImage>(*row.m_driverRoot, "Icon");
        row.m_driverRarityBackground = Widget<QuarnImage>(*row.m_driverRoot, "Background");
        row.m_componentRoot = Part(root, "Component");
        row.m_boostRoot = Part(root, "Boost");
        row.m_boostIcon = Widget<QuarnImage>(*row.m_boostRoot, "Icon");
        row.m_liveryRoot = Part(root, "Livery");
        // The livery's name has a text of its own inside the livery part, apart from the general
        // description, so the livery case checks it separately.
        row.m_liveryRewardDescription = Widget<QuarnText>(*row.m_liveryRoot, "Name");
        row.m_powerUpRoot = Part(root, "PowerUp");
        row.m_legacyPointsRoot = Part(root, "Legacy");
        row.m_crateRoot = Part(root, "Crate");
        root.SetActive(true);
        return row;
    }
};

// The row shows the details layout (the livery layout for a livery), the part of the reward's
// kind, the description for all but currencies, and the amount (the short quantity for
// currencies, the duration for power-ups); an unknown kind is logged and shows no part.
TEST_F(RowWorld, TheRowShowsTheLayoutAndPartOfTheRewardsKind) {
    using Names = std::vector<std::string>;
    // The shown names follow the order in which Row creates its parts, with the layout first and
    // the content part last.
    struct Case {
        Type type;
        const char* item;
        int64_t amount;
        Names shown;
        std::string amountText, description;
    };
    // Amounts are written without the "x" that the tile's quantity has: two boosts read "2". Coins
    // are shortened to "2.5K" and 3600 seconds become "1h". The livery and the medal show their
    // description widget with an empty text.
    const std::vector<Case> cases{
        {Type::SoftCurrency, "", 2500, {"Details", "Amount", "Coins"}, "2.5K", ""},
        {Type::Boost, "nitro", 2, {"Details", "Amount", "Description", "Boost"}, "2", "Nitro"},
        {Type::Driver, "hamer", 1, {"Details", "Amount", "Description", "Driver"}, "1", "Lewis Hamer"},
        {Type::Livery, "gold-livery", 1, {"LiveryDetails", "Amount", "Description", "Livery"}, "1", ""},
        {Type::DoubleCoinsPowerUp, "", 3600, {"Details", "Amount", "Description", "PowerUp"}, "1h", "Double coins"},
        {Type::Medal, "", 1, {"Details", "Amount", "Description"}, "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.type));
        UIRewardPopupItem& row = Row();
        row.SetUp(RewardData(c.type, c.item, c.amount));
        EXPECT_EQ(Shown(row.GetGameObject()), c.shown);
        EXPECT_EQ(row.m_rewardAmount.text(), c.amountText);
        // The text is read even where the widget is hidden: for coins the description is switched
        // off and must also be empty.
        EXPECT_EQ(row.m_rewardDescription->GetText(), c.description);
        // The name and the word for a livery are joined by a space here, on one line.
        if (c.type == Type::Livery) {
            EXPECT_EQ(row.m_liveryRewardDescription->GetText(), "Golden Arrow Livery");
        }
        if (c.type == Type::Driver) {
            EXPECT_EQ(NameOf(row.m_driverRarityBackground->GetSprite()), "EpicBackground");
        }
    }
    // The medal is the row without a content part. It still gets its layout, amount and
    // description, so an unknown kind leaves a usable row behind.
    EXPECT_TRUE(Logged("Unknown reward type 5"));
}

}  // namespace reward_display_test
}  // namespace pitlune
