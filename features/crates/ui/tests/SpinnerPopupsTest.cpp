// The spinner's reward popup (what each prize shows, and a crate prize handed to the crate
// opening on the claim), its drop-rate popup (one row per slot of the wheel, in the sorted
// order, filled afresh at each opening), the ring's prize tiles and the entry panel, over the
// reward display's world.
#include "features/crates/ui/SpinnerPopups.h"
#include "features/crates/ui/SpinnerPrizeItems.h"

#include "app/QZEventCode.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "features/crates/CrateManager.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/crates/ui/tests/RewardWorld.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/testing/ScreenRoot.h"

namespace pitlune {
namespace reward_display_test {

// The values are copied out of the call and no crate pointer is kept, so an entry stays readable
// whatever later happens to the crate or its rewards.
struct RecordedClaim {
    std::string crateId, openSource, openSourceInfo;
    std::size_t rewards = 0;
    bool divisionBonus = false, cardEvents = false;
};

// Keeps crate claims and drops the currency calls, so the size of claims counts CrateClaimed calls
// alone and an exact count in a test is not disturbed by currency reports.
struct ClaimRecorder final : ICrateAnalytics {
    void CrateClaimed(const Crate* crate, const crates::CrateRewardsData& rewards, const std::string& openSource,
                      const std::string& openSourceInfo, bool shouldFireCrateCardEvents, const std::string&) override {
        // A null crate is recorded with an empty id and a null reward list as 0 rewards, so a bad
        // call shows up as a failed comparison and not as a crash inside the recorder.
        claims.push_back({crate ? crate->GUID() : "", openSource, openSourceInfo, rewards.Rewards ? rewards.Rewards->size() : 0,
                          rewards.HasDivisionBonus, shouldFireCrateCardEvents});
    }
    void CurrencyGiven(RewardData::Type, int64_t, const std::string&, const std::string&) override {}
    void CashCurrencyGivenBuffedRate(int64_t, const std::string&, const std::string&, int32_t, int64_t) override {}
    void CurrencySpent(int64_t, const std::string&) override {}
    std::vector<RecordedClaim> claims;
};

// Each reward popup built in a test reports to the same analytics and the same opened list. Counts
// therefore add up over all popups of that test, which lets a later check prove that a further
// claim added nothing.
struct SpinnerPopupWorld : RewardWorld {
    ClaimRecorder analytics;
    std::vector<std::pair<PopupNames, std::shared_ptr<QuarnPopupData>>> opened;

    template <class Popup>
    Popup& MakePopup(PopupNames name) {
        return testing::MakePopupRoot<Popup>(world.GetEngine(), name);
    }
    // Builds a new popup on each call, with its parts as children of the root. The names given
    // here, and the order in which the parts are made, are what the expected lists of the tests
    // are compared with, so renaming or moving a part means changing those lists too.
    UISpinnerRewardPopup& RewardPopup() {
        auto& popup = MakePopup<UISpinnerRewardPopup>(PopupNames::SpinnerRewardPopup);
        kiln::GameObject& root = popup.GetGameObject();
        popup.m_rewardTitle = Widget<QuarnTextPro>(root, "Title");
        popup.m_normalBG = Part(root, "NormalBG");
        popup.m_goldBG = Part(root, "GoldBG");
        popup.m_boostRewardObject = Part(root, "Boost");
        // The icon hangs under the Boost part and not under the root, so the expected lists name
        // the part and never its icon. The crate and power-up icons are nested the same way.
        popup.m_boostRewardIcon = Widget<QuarnImage>(*popup.m_boostRewardObject, "Icon");
        popup.m_crateRewardObject = Part(root, "Crate");
        popup.m_crateRewardIcon = Widget<QuarnImage>(*popup.m_crateRewardObject, "Icon");
        popup.m_coinsRewardObject = Part(root, "Coins");
        popup.m_coinsRewardTextObject = Part(root, "CoinsText");
        // The text component sits on the very object that the popup switches on and off, so one
        // part name in the expected list covers both the object and its text. Bucks, power-up and
        // legacy points follow the same pattern.
        popup.m_coinsValueText = &popup.m_coinsRewardTextObject->AddComponent<QuarnTextPro>();
        popup.m_bucksRewardObject = Part(root, "Bucks");
        popup.m_bucksRewardTextObject = Part(root, "BucksText");
        popup.m_bucksValueText = &popup.m_bucksRewardTextObject->AddComponent<QuarnTextPro>();
        popup.m_powerUpRewardObject = Part(root, "PowerUp");
        popup.m_powerUpIcon = Widget<QuarnImage>(*popup.m_powerUpRewardObject, "Icon");
        popup.m_powerUpRewardTextObject = Part(root, "PowerUpText");
        popup.m_powerUpTimeText = &popup.m_powerUpRewardTextObject->AddComponent<QuarnTextPro>();
        popup.m_legacyPointsRewardObject = Part(root, "Legacy");
        popup.m_legacyPointsRewardTextObject = Part(root, "LegacyText");
        popup.m_legacyPointsValueText = &popup.m_legacyPointsRewardTextObject->AddComponent<QuarnTextPro>();
        // Records the request and builds no second popup. The shared pointer is moved into the
        // list, so the payload stays alive for the test to take apart after the reward popup has
        // closed.
        popup.m_services.openPopup = [this](PopupNames name, std::shared_ptr<QuarnPopupData> data) {
            opened.emplace_back(name, std::move(data));
        };
        popup.m_services.analytics = &analytics;
        // Activation comes after all fields and services are set, so code that runs on activation
        // or in the first frame finds them in place.
        root.SetActive(true);
        world.RunFrame();
        return popup;
    }
    // Wraps one prize in the payload that RefreshContent takes. The contents are the rewards
    // inside a won crate; they stay empty for the prizes where a test looks only at the display.
    static EventParameter Won(bool gold, Type type, const char* item, int64_t amount,
                              UISpinnerRewardPopupData::Rewards contents = {}) {
        return ScreenPayload(std::make_shared<UISpinnerRewardPopupData>(
            gold, std::make_shared<RewardData>(type, item, amount), std::move(contents)));
    }
};

// What each prize shows: the background of the spin kind, the prize's object, its value or time
// text and its title; a prize kind without a rule is logged and shows the background alone.
TEST_F(SpinnerPopupWorld, TheRewardPopupShowsThePrizeOfEachKind) {
    using Names = std::vector<std::string>;
    // The shown names stand in the order in which RewardPopup makes its parts: Title first, then
    // the backgrounds, then the prize objects. A right set of names in another order would fail
    // the comparison.
    struct Case {
        bool gold;
        Type type;
        const char* item;
        int64_t amount;
        Names shown;
    };
    // The two boosts differ only in their item: a known one sets the title, an unknown one still
    // shows the Boost object but leaves the title hidden. Currencies and power-ups show no title
    // either, as their value or time text speaks for them.
    const std::vector<Case> cases{
        {true, Type::HardCurrency, "", 250, {"GoldBG", "Bucks", "BucksText"}},
        {false, Type::SoftCurrency, "", 12500, {"NormalBG", "Coins", "CoinsText"}},
        {false, Type::LegacyPoints, "", 40, {"NormalBG", "Legacy", "LegacyText"}},
        {false, Type::Boost, "nitro", 3, {"Title", "NormalBG", "Boost"}},
        {false, Type::Boost, "unknown-boost", 3, {"NormalBG", "Boost"}},
        {true, Type::Crate, "gold", 1, {"Title", "GoldBG", "Crate"}},
        {false, Type::DoubleCoinsPowerUp, "", 3600, {"NormalBG", "PowerUp", "PowerUpText"}},
        {false, Type::Medal, "", 1, {"NormalBG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.type));
        // A fresh popup for each case keeps parts shown by the previous prize out of the next
        // list.
        UISpinnerRewardPopup& popup = RewardPopup();
        popup.RefreshContent(Won(c.gold, c.type, c.item, c.amount));
        EXPECT_EQ(Shown(popup.GetGameObject()), c.shown);
        if (c.type == Type::HardCurrency) {
            EXPECT_EQ(popup.m_bucksValueText->GetText(), "250");
        }
        if (c.type == Type::SoftCurrency) {
            // The popup groups the digits, so 12500 reads 12,500. The ring's tiles shorten such
            // amounts instead, for example 1500 to 1.5K.
            EXPECT_EQ(popup.m_coinsValueText->GetText(), "12,500");
        }
        // The item is a C string, so one side is made a std::string to compare the characters;
        // comparing two char pointers would compare addresses.
        if (c.type == Type::Boost && c.item == std::string("nitro")) {
            EXPECT_EQ(popup.m_rewardTitle->GetText(), "BOOSTS_OFFER_ITEM_TITLE");
            EXPECT_EQ(NameOf(popup.m_boostRewardIcon->GetSprite()), "nitro_icon");
        }
        if (c.type == Type::Crate) {
            EXPECT_EQ(popup.m_rewardTitle->GetText(), CrateName("gold") + " crate");
        }
        if (c.type == Type::DoubleCoinsPowerUp) {
            // The amount of a power-up is a duration in seconds: 3600 becomes 1h, followed by the
            // name of the power-up.
            EXPECT_EQ(popup.m_powerUpTimeText->GetText(), "1h Double coins");
            EXPECT_EQ(NameOf(popup.m_powerUpIcon->GetSprite()), "double_coins");
        }
    }
    // This comes from the Medal case, the one kind in the table that shows no prize object. The
    // message holds the numeric value of the reward type, so renumbering the enum would change the
    // expected text.
    EXPECT_TRUE(Logged("Missing parsing behaviour for type 5"));

    UISpinnerRewardPopup& empty = RewardPopup();
    // A null reward must be accepted: the background still follows the spin kind, and no prize
    // object appears.
    empty.RefreshContent(ScreenPayload(std::make_shared<UISpinnerRewardPopupData>(false, nullptr, UISpinnerRewardPopupData::Rewards{})));
    EXPECT_EQ(Shown(empty.GetGameObject()), Names{"NormalBG"});
    empty.ClaimReward();
    // None of the popups in the loop was claimed, so an empty list proves that claiming a null
    // reward opens nothing.
    EXPECT_TRUE(opened.empty());
}

// Claiming a crate prize closes the popup, opens the crate opening with the spin's contents and
// the crate's look, and reports the claim from the spinner; other prizes and unknown crates
// open nothing; the back button claims too.
TEST_F(SpinnerPopupWorld, ClaimingACratePrizeOpensTheCrateWithTheSpinsContents) {
    UISpinnerRewardPopup& popup = RewardPopup();
    // The prize is the crate itself, while the two rewards behind it are what the spin put inside.
    // The claim has to pass these two on rather than draw new contents.
    popup.RefreshContent(Won(false, Type::Crate, "gold", 1,
                             {std::make_shared<RewardData>(Type::SoftCurrency, "", 300),
                              std::make_shared<RewardData>(Type::Driver, "hamer", 2)}));
    // Checked before the claim, so that the closed state afterwards is known to be the work of
    // ClaimReward.
    ASSERT_TRUE(popup.IsOpen());
    popup.ClaimReward();
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, PopupNames::OpenCratePopup);
    // The list holds payloads by their base type. The cast gives null for any other payload type,
    // and the assertion then ends the test before the pointer is used.
    const auto payload = std::dynamic_pointer_cast<UIOpenCratePopup::Data>(opened[0].second);
    ASSERT_TRUE(payload);
    // The outer list has one entry per crate and the inner one holds that crate's contents, hence
    // 1 and then 2.
    ASSERT_EQ(payload->Rewards().size(), 1u);
    ASSERT_EQ(payload->Rewards()[0]->Rewards->size(), 2u);
    EXPECT_EQ((*payload->Rewards()[0]->Rewards)[1]->ItemGuid, "hamer");
    // The spin's payload says nothing of a division bonus, so the flag is set on the way from the
    // claim to the crate opening.
    EXPECT_TRUE(payload->Rewards()[0]->HasDivisionBonus);
    // One look for one crate: the list of visuals has as many entries as the list of rewards
    // above.
    EXPECT_EQ(payload->Visuals(), std::vector<CrateVisualInformation>{crates.at("gold")->VisualInformation()});
    EXPECT_EQ(payload->IncreasedBucksDropChance(), 0);
    EXPECT_FALSE(payload->OnHasTransitionedOut());
    ASSERT_EQ(analytics.claims.size(), 1u);
    EXPECT_EQ(analytics.claims[0].crateId, "gold");
    EXPECT_EQ(analytics.claims[0].openSource, "Spinner");
    EXPECT_EQ(analytics.claims[0].openSourceInfo, "Spinner");
    // Counts the contents of the crate, the coins and the driver, and not the crate as a prize.
    EXPECT_EQ(analytics.claims[0].rewards, 2u);
    EXPECT_TRUE(analytics.claims[0].cardEvents);

    // The item "lost" is a crate id that the world does not know; the empty string is a marker for
    // the second case, a bucks prize of a gold spin. Both popups must close without a crate
    // opening.
    for (const char* item : {"lost", ""}) {
        SCOPED_TRACE(item);
        UISpinnerRewardPopup& other = RewardPopup();
        other.RefreshContent(*item ? Won(false, Type::Crate, item, 1) : Won(true, Type::HardCurrency, "", 250));
        other.OnBackButton();
        EXPECT_FALSE(other.IsOpen());
    }
    // Both totals still hold just the entry of the first popup, since all popups of this test
    // share the two lists.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(analytics.claims.size(), 1u);
}

// Adds the wheels that the drop-rate popup can ask for and a log of what it asked. A test fills
// wheels before the popup opens and reads the last entry of asked afterwards.
struct DropRateWorld : SpinnerPopupWorld {
    std::map<bool, store::SpinnerDefinition> wheels;  // by gold
    std::vector<std::pair<bool, int32_t>> asked;

    // Makes the row that the popup takes as the pattern for its list, with one icon for each kind
    // of prize and the two texts that Texts reads back.
    UISpinnerDropRateItem& RowTemplate(kiln::GameObject& parent) {
        kiln::GameObject& object = *Part(parent, "RowTemplate");
        auto& row = object.AddComponent<UISpinnerDropRateItem>();
        row.m_itemName = Widget<QuarnTextPro>(object, "Name");
        row.m_itemPercentageDrop = Widget<QuarnTextPro>(object, "Percentage");
        row.m_coinsIcon = Widget<QuarnImage>(object, "Coins");
        row.m_bucksIcon = Widget<QuarnImage>(object, "Bucks");
        row.m_crateIcon = Widget<QuarnImage>(object, "Crate");
        row.m_boostIcon = Widget<QuarnImage>(object, "Boost");
        row.m_powerUpIcon = Widget<QuarnImage>(object, "PowerUp");
        row.m_legacyPointsIcon = Widget<QuarnImage>(object, "Legacy");
        // The template stays inactive and is a child of the popup's root, beside the list
        // container and not in it, so it is not counted among the container's children.
        object.SetActive(false);
        return row;
    }
    UISpinnerDropRatePopup& DropRates() {
        auto& popup = MakePopup<UISpinnerDropRatePopup>(PopupNames::SpinDropRatePopup);
        kiln::GameObject& root = popup.GetGameObject();
        popup.m_dropRateItemTemplate = &RowTemplate(root);
        popup.m_dropRateItemsContainer = Part(root, "List");
        // A fixed series, so each request logged in asked must carry a 4.
        popup.m_services.highestSeriesReached = [] { return 4; };
        popup.m_services.spinDefinition = [this](bool gold, int32_t series) {
            asked.emplace_back(gold, series);
            // The map's index operator adds an empty definition for a spin kind that was never
            // set. This is how the test gets a wheel without slots for the gold spin.
            return wheels[gold];
        };
        root.SetActive(true);
        world.RunFrame();
        return popup;
    }
    static store::SpinnerSlotReward Slot(int32_t chance, Type type, const char* item, int64_t amount) {
        return {chance, std::make_shared<RewardData>(type, item, amount)};
    }
    // The name and percentage texts of the list's rows, in order.
    static std::vector<std::string> Texts(const UISpinnerDropRatePopup& popup) {
        std::vector<std::string> texts;
        // Name and chance are joined by a bar, so a row without a name still leaves a readable
        // entry, such as " | 6%" for a prize that could not be named.
        for (const auto& row : popup.Rows()) texts.push_back(row->m_itemName->GetText() + " | " + row->m_itemPercentageDrop->GetText());
        return texts;
    }
};

// Each opening asks for the wheel of the spin kind at the player's series and lists its twelve
// slots afresh in the sorted order; each row names its prize, shows its icon and ends in "%";
// a missing wheel leaves the list empty.
TEST_F(DropRateWorld, EachOpeningListsTheWheelsSlotsAfreshInSortedOrder) {
    store::SpinnerDefinition free;
    // The chances fall from 30 to 2 and add up to 100. The pairs with equal chances, at 5, 4 and
    // 3, also pin the order of ties: they are expected in the order entered here. Four slots
    // cannot be named: the unknown boost, the driver, the unknown crate and the null reward.
    free.SpinnerSlotRewards = {Slot(30, Type::SoftCurrency, "", 1500), Slot(20, Type::SoftCurrency, "", 2500),
                               Slot(10, Type::HardCurrency, "", 5),   Slot(8, Type::Boost, "nitro", 2),
                               Slot(6, Type::Boost, "gone", 1),       Slot(5, Type::Driver, "hamer", 1),
                               Slot(5, Type::Crate, "gold", 1),       Slot(4, Type::Crate, "lost", 1),
                               Slot(4, Type::DoubleCoinsPowerUp, "", 3660), Slot(3, Type::LegacyPoints, "", 20),
                               Slot(3, Type::LegacyPoints, "", 40),   store::SpinnerSlotReward{2, nullptr}};
    wheels[false] = free;
    // A slot without a usable name keeps its row and its percentage, so the list still accounts
    // for the whole wheel. The power-up row turns 3660 seconds into 1h 1m.
    const std::vector<std::string> expected{"1,500 Coins | 30%",
                                            "2,500 Coins | 20%",
                                            "5 Bucks | 10%",
                                            "x2 Nitro | 8%",
                                            " | 6%",
                                            " | 5%",
                                            "S3 " + CrateName("gold") + " crate | 5%",
                                            " | 4%",
                                            "1h 1m Double coins | 4%",
                                            "20 Legacy points | 3%",
                                            "40 Legacy points | 3%",
                                            " | 2%"};
    UISpinnerDropRatePopup& popup = DropRates();
    // The second pass is the real check for stale rows: if the first twelve were kept, the
    // container would hold 24 children.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        // Closing first makes OpenImmediate a new opening in both passes, and the rows are filled
        // at the opening.
        popup.CloseImmediate(false);
        // The flag in this payload is the opposite of gold: true leads to a request with gold
        // false, as the next check shows, and the false further down leads to a request with gold
        // true.
        popup.RefreshContent(ScreenPayload(std::make_shared<UISpinnerDropRatePopupData>(true)));
        popup.OpenImmediate(true);
        EXPECT_EQ(asked.back(), (std::pair<bool, int32_t>{false, 4}));
        EXPECT_EQ(Texts(popup), expected);
        EXPECT_EQ(popup.m_dropRateItemsContainer->GetChildCount(), 12u);
    }
    // Indices follow the expected list from zero, so row 3 is the nitro boost and row 8 the
    // power-up.
    const auto& boostRow = *popup.Rows()[3];
    EXPECT_TRUE(boostRow.m_boostIcon->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(boostRow.m_coinsIcon->GetGameObject().IsActiveSelf());
    EXPECT_EQ(NameOf(boostRow.m_boostIcon->GetSprite()), "nitro_icon");
    EXPECT_TRUE(popup.Rows()[8]->m_powerUpIcon->GetGameObject().IsActiveSelf());
    // Logged for the driver slot, a kind the row has no rule for; its row stays in the list
    // without a name.
    EXPECT_TRUE(Logged("Reward for Spinner Drop Rate Item is not set for type of 3"));

    // The gold wheel was never set, so this opening finds no slots and must also clear the twelve
    // rows of the free wheel.
    popup.CloseImmediate(false);
    popup.RefreshContent(ScreenPayload(std::make_shared<UISpinnerDropRatePopupData>(false)));
    popup.OpenImmediate(true);
    EXPECT_EQ(asked.back(), (std::pair<bool, int32_t>{true, 4}));
    EXPECT_TRUE(popup.Rows().empty());
    // Checked beside Rows because an empty row list alone would not show that the row objects have
    // left the container.
    EXPECT_EQ(popup.m_dropRateItemsContainer->GetChildCount(), 0u);
}

// Builds bare ring tiles without a popup around them; the entry panel test uses the same world.
struct PrizeTileWorld : SpinnerPopupWorld {
    UISpinnerPrizeItem& Tile() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("Tile");
        auto& tile = root.AddComponent<UISpinnerPrizeItem>();
        tile.m_crateIcon = Widget<QuarnImage>(root, "Crate");
        tile.m_bucksIcon = Widget<QuarnImage>(root, "Bucks");
        tile.m_coinsSmallIcon = Widget<QuarnImage>(root, "CoinsSmall");
        tile.m_coinsLargeIcon = Widget<QuarnImage>(root, "CoinsLarge");
        tile.m_powerUpIcon = Widget<QuarnImage>(root, "PowerUp");
        tile.m_boostIcon = Widget<QuarnImage>(root, "Boost");
        tile.m_legacyPointsIcon = Widget<QuarnImage>(root, "Legacy");
        tile.m_text = Widget<QuarnTextPro>(root, "Text");
        // A marker that SetPrize must overwrite. A case that still expects "unset" proves that the
        // tile left its text alone, which an empty text could not tell apart from a cleared one.
        tile.m_text->SetText("unset");
        return tile;
    }
};

// Each tile shows one icon by the prize (the large coins for a one-in-a-hundred slot) and its short
// text; an unknown boost or crate shows the icon without text; the debug line names the prize.
TEST_F(PrizeTileWorld, EachPrizeTileShowsItsIconAndShortText) {
    struct Case {
        int32_t chance;
        Type type;
        const char* item;
        int64_t amount;
        std::vector<std::string> shown;
        std::string text, debug;
    };
    // The slot's chance, not the amount, picks the coin icon: chance 1 gives the large coins and
    // chance 20 the small ones. Amounts are shortened, 25000 to 25K and 1500 to 1.5K. The Text
    // object stays shown even where nothing was written to it, as for the driver, which has no
    // icon at all.
    const std::vector<Case> cases{
        {1, Type::SoftCurrency, "", 25000, {"CoinsLarge", "Text"}, "25K", "25K Coins"},
        {20, Type::SoftCurrency, "", 1500, {"CoinsSmall", "Text"}, "1.5K", "1.5K Coins"},
        {10, Type::HardCurrency, "", 5, {"Bucks", "Text"}, "5", "5 Bucks"},
        {5, Type::LegacyPoints, "", 40, {"Legacy", "Text"}, "40", "40 Legacy Points"},
        {8, Type::Boost, "nitro", 3, {"Boost", "Text"}, "x3", "Nitro Boost x3"},
        {8, Type::Boost, "gone", 3, {"Boost", "Text"}, "unset", " Boost x3"},
        {5, Type::Crate, "gold", 1, {"Crate", "Text"}, "S3", ""},
        {5, Type::Crate, "lost", 1, {"Crate", "Text"}, "unset", ""},
        {4, Type::DoubleCoinsPowerUp, "", 3660, {"PowerUp", "Text"}, "1h 1m", "Double coins 1h 1m Power-up"},
        {2, Type::Driver, "hamer", 1, {"Text"}, "unset", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.type));
        UISpinnerPrizeItem& tile = Tile();
        const store::SpinnerSlotReward slot{c.chance, std::make_shared<RewardData>(c.type, c.item, c.amount)};
        tile.SetPrize(slot);
        EXPECT_EQ(Shown(tile.GetGameObject()), c.shown);
        EXPECT_EQ(tile.m_text->GetText(), c.text);
        // The crate line contains a name built by CrateName, which the constant table cannot hold,
        // so the gold crate is checked on its own after the loop.
        if (c.type != Type::Crate) {
            EXPECT_EQ(tile.Debug_GetSpinnerSlotRewardText(slot), c.debug);
        }
    }
    EXPECT_EQ(Tile().Debug_GetSpinnerSlotRewardText({5, std::make_shared<RewardData>(Type::Crate, "gold", 1)}),
              "S3 " + CrateName("gold") + " Crate");
    // The driver case leaves two different messages, one from SetPrize and one from the debug
    // line, so each of the two needs its own rule for a new kind of prize.
    EXPECT_TRUE(Logged("Missing parsing behaviour for type 3"));
    EXPECT_TRUE(Logged("Missing parsing behaviour on SlotRewardText for type 3"));
}

// The entry panel counts down to a timed free spin that lies ahead, and its badge counts the
// tickets and a due timed spin; it follows every change of the spin uses until it is destroyed.
TEST_F(PrizeTileWorld, TheEntryPanelCountsTicketsAndADueSpinAndFollowsTheirChanges) {
    base::DateTime now(2026, 3, 1, 12, 0, 0);
    WidgetServices services;
    // Installed before the timer component is made, with a server time that stands still, so
    // whether a spin lies ahead depends only on the value given to next.
    services.palette = [this] { return &palette; };
    services.serverTime = [&now] { return now; };
    WidgetServices::Install(services);
    // The largest date means that no timed spin is known, and the timer must stay hidden for it
    // although it lies ahead of now.
    base::DateTime next = base::DateTime::MaxValue;
    int32_t free = 0, gold = 0;
    bool due = false;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("SpinPanel");
    // The panel stays inactive while its fields and services are set, so the activation further
    // down finds them complete.
    root.SetActive(false);
    auto& panel = root.AddComponent<UISpinnerGameModePanel>();
    panel.m_timerObject = Part(root, "Timer");
    panel.m_timer = &panel.m_timerObject->AddComponent<CountdownTimer>();
    panel.m_spinNotification = Part(root, "Badge");
    panel.m_spinNotificationCount = &panel.m_spinNotification->AddComponent<QuarnTextPro>();
    // The services capture the local variables by reference, so each step changes what the panel
    // reads just by assigning to them.
    panel.m_services.nextFreeSpinUse = [&next] { return next; };
    panel.m_services.freeTickets = [&free] { return free; };
    panel.m_services.goldTickets = [&gold] { return gold; };
    panel.m_services.timedFreeSpinDue = [&due] { return due; };
    root.SetActive(true);
    // With no timed spin, no tickets and nothing due, activation alone must hide both parts,
    // before any event has been sent.
    EXPECT_FALSE(panel.m_timerObject->IsActiveSelf());
    EXPECT_FALSE(panel.m_spinNotification->IsActiveSelf());

    struct Step {
        int64_t secondsAhead;  // of the next timed spin; 0: none
        int32_t free, gold;
        bool due, timer, badge;
        const char* count;
    };
    // Step one lies 600 seconds ahead with 1 free and 2 gold tickets: the timer shows and the
    // badge reads 3. Step two is five seconds past and due: the timer hides and the due spin alone
    // gives 1. Step three has nothing: both hide, yet the text is still written as 0.
    for (const Step step : {Step{600, 1, 2, false, true, true, "3"}, Step{-5, 0, 0, true, false, true, "1"},
                            Step{0, 0, 0, false, false, false, "0"}}) {
        SCOPED_TRACE(step.count);
        // Zero is turned into the largest date, because adding zero seconds would mean a spin at
        // this very moment and not the absence of one.
        next = step.secondsAhead == 0 ? base::DateTime::MaxValue : now.AddSeconds(static_cast<double>(step.secondsAhead));
        free = step.free, gold = step.gold, due = step.due;
        // Assigning the variables does not tell the panel anything; it reads the services again
        // when this event arrives.
        EventRouter::Global().RouteEvent(QZEventCode::SpinnerUsesChanged);
        EXPECT_EQ(panel.m_timerObject->IsActiveSelf(), step.timer);
        EXPECT_EQ(panel.m_spinNotification->IsActiveSelf(), step.badge);
        EXPECT_EQ(panel.m_spinNotificationCount->GetText(), step.count);
    }
    // The references to root and panel must not be used from here on. The event that follows can
    // only be checked by its not reaching the destroyed panel and crashing.
    world.GetEngine().DestroyImmediate(&root);
    free = 9;
    EventRouter::Global().RouteEvent(QZEventCode::SpinnerUsesChanged);  // nothing left to refresh

    int refreshed = 0;
    SpinnerCounterEvent counter;
    // The first change comes before a callback is set and must be harmless; the second one reaches
    // the callback, hence exactly one refresh.
    counter.ChangeSpinCount();
    counter.m_screen = [&refreshed] { ++refreshed; };
    counter.ChangeSpinCount();
    EXPECT_EQ(refreshed, 1);
}

}  // namespace reward_display_test
}  // namespace pitlune
