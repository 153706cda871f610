// The spinner's reward popup (what each prize shows, and a crate prize handed to the crate
// opening on the claim) and its drop-rate popup (one row per slot of the wheel, in the sorted
// order, filled afresh at each opening), over the reward display's world.
#include "features/crates/ui/SpinnerPopups.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "features/crates/CrateManager.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/collection/ui/testing/ScreenRoot.h"
#include "features/crates/ui/tests/RewardWorld.h"
#include "ui/core/QuarnAnimatedUI.h"

namespace pitlune {
namespace reward_display_test {

struct RecordedClaim {
    std::string crateId, openSource, openSourceInfo;
    std::size_t rewards = 0;
    bool divisionBonus = false, cardEvents = false;
};

struct ClaimRecorder final : ICrateAnalytics {
    void CrateClaimed(const Crate* crate, const crates::CrateRewardsData& rewards, const std::string& openSource,
                      const std::string& openSourceInfo, bool shouldFireCrateCardEvents, const std::string&) override {
        claims.push_back({crate ? crate->GUID() : "", openSource, openSourceInfo, rewards.Rewards ? rewards.Rewards->size() : 0,
                          rewards.HasDivisionBonus, shouldFireCrateCardEvents});
    }
    void CurrencyGiven(RewardData::Type, int64_t, const std::string&, const std::string&) override {}
    void CashCurrencyGivenBuffedRate(int64_t, const std::string&, const std::string&, int32_t, int64_t) override {}
    void CurrencySpent(int64_t, const std::string&) override {}
    std::vector<RecordedClaim> claims;
};

struct SpinnerPopupWorld : RewardWorld {
    ClaimRecorder analytics;
    std::vector<std::pair<PopupNames, std::shared_ptr<QuarnPopupData>>> opened;

    template <class Popup>
    Popup& MakePopup(PopupNames name) {
        return testing::MakePopupRoot<Popup>(world.GetEngine(), name);
    }
    UISpinnerRewardPopup& RewardPopup() {
        auto& popup = MakePopup<UISpinnerRewardPopup>(PopupNames::SpinnerRewardPopup);
        kiln::GameObject& root = popup.GetGameObject();
        popup.m_rewardTitle = Widget<QuarnTextPro>(root, "Title");
        popup.m_normalBG = Part(root, "NormalBG");
        popup.m_goldBG = Part(root, "GoldBG");
        popup.m_boostRewardObject = Part(root, "Boost");
        popup.m_boostRewardIcon = Widget<QuarnImage>(*popup.m_boostRewardObject, "Icon");
        popup.m_crateRewardObject = Part(root, "Crate");
        popup.m_crateRewardIcon = Widget<QuarnImage>(*popup.m_crateRewardObject, "Icon");
        popup.m_coinsRewardObject = Part(root, "Coins");
        popup.m_coinsRewardTextObject = Part(root, "CoinsText");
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
        popup.m_services.openPopup = [this](PopupNames name, std::shared_ptr<QuarnPopupData> data) {
            opened.emplace_back(name, std::move(data));
        };
        popup.m_services.analytics = &analytics;
        root.SetActive(true);
        world.RunFrame();
        return popup;
    }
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
    struct Case {
        bool gold;
        Type type;
        const char* item;
        int64_t amount;
        Names shown;
    };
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
        UISpinnerRewardPopup& popup = RewardPopup();
        popup.RefreshContent(Won(c.gold, c.type, c.item, c.amount));
        EXPECT_EQ(Shown(popup.GetGameObject()), c.shown);
        if (c.type == Type::HardCurrency) {
            EXPECT_EQ(popup.m_bucksValueText->GetText(), "250");
        }
        if (c.type == Type::SoftCurrency) {
            EXPECT_EQ(popup.m_coinsValueText->GetText(), "12,500");
        }
        if (c.type == Type::Boost && c.item == std::string("nitro")) {
            EXPECT_EQ(popup.m_rewardTitle->GetText(), "BOOSTS_OFFER_ITEM_TITLE");
            EXPECT_EQ(NameOf(popup.m_boostRewardIcon->GetSprite()), "nitro_icon");
        }
        if (c.type == Type::Crate) {
            EXPECT_EQ(popup.m_rewardTitle->GetText(), CrateName("gold") + " crate");
        }
        if (c.type == Type::DoubleCoinsPowerUp) {
            EXPECT_EQ(popup.m_powerUpTimeText->GetText(), "1h Double coins");
            EXPECT_EQ(NameOf(popup.m_powerUpIcon->GetSprite()), "double_coins");
        }
    }
    EXPECT_TRUE(Logged("Missing parsing behaviour for type 5"));

    UISpinnerRewardPopup& empty = RewardPopup();
    empty.RefreshContent(ScreenPayload(std::make_shared<UISpinnerRewardPopupData>(false, nullptr, UISpinnerRewardPopupData::Rewards{})));
    EXPECT_EQ(Shown(empty.GetGameObject()), Names{"NormalBG"});
    empty.ClaimReward();
    EXPECT_TRUE(opened.empty());
}

// Claiming a crate prize closes the popup, opens the crate opening with the spin's contents and
// the crate's look, and reports the claim from the spinner; other prizes and unknown crates
// open nothing; the back button claims too.
TEST_F(SpinnerPopupWorld, ClaimingACratePrizeOpensTheCrateWithTheSpinsContents) {
    UISpinnerRewardPopup& popup = RewardPopup();
    popup.RefreshContent(Won(false, Type::Crate, "gold", 1,
                             {std::make_shared<RewardData>(Type::SoftCurrency, "", 300),
                              std::make_shared<RewardData>(Type::Driver, "hamer", 2)}));
    ASSERT_TRUE(popup.IsOpen());
    popup.ClaimReward();
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, PopupNames::OpenCratePopup);
    const auto payload = std::dynamic_pointer_cast<UIOpenCratePopup::Data>(opened[0].second);
    ASSERT_TRUE(payload);
    ASSERT_EQ(payload->Rewards().size(), 1u);
    ASSERT_EQ(payload->Rewards()[0]->Rewards->size(), 2u);
    EXPECT_EQ((*payload->Rewards()[0]->Rewards)[1]->ItemGuid, "hamer");
    EXPECT_TRUE(payload->Rewards()[0]->HasDivisionBonus);
    EXPECT_EQ(payload->Visuals(), std::vector<CrateVisualInformation>{crates.at("gold")->VisualInformation()});
    EXPECT_EQ(payload->IncreasedBucksDropChance(), 0);
    EXPECT_FALSE(payload->OnHasTransitionedOut());
    ASSERT_EQ(analytics.claims.size(), 1u);
    EXPECT_EQ(analytics.claims[0].crateId, "gold");
    EXPECT_EQ(analytics.claims[0].openSource, "Spinner");
    EXPECT_EQ(analytics.claims[0].openSourceInfo, "Spinner");
    EXPECT_EQ(analytics.claims[0].rewards, 2u);
    EXPECT_TRUE(analytics.claims[0].cardEvents);

    for (const char* item : {"lost", ""}) {
        SCOPED_TRACE(item);
        UISpinnerRewardPopup& other = RewardPopup();
        other.RefreshContent(*item ? Won(false, Type::Crate, item, 1) : Won(true, Type::HardCurrency, "", 250));
        other.OnBackButton();
        EXPECT_FALSE(other.IsOpen());
    }
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(analytics.claims.size(), 1u);
}

struct DropRateWorld : SpinnerPopupWorld {
    std::map<bool, store::SpinnerDefinition> wheels;  // by gold
    std::vector<std::pair<bool, int32_t>> asked;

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
        object.SetActive(false);
        return row;
    }
    UISpinnerDropRatePopup& DropRates() {
        auto& popup = MakePopup<UISpinnerDropRatePopup>(PopupNames::SpinDropRatePopup);
        kiln::GameObject& root = popup.GetGameObject();
        popup.m_dropRateItemTemplate = &RowTemplate(root);
        popup.m_dropRateItemsContainer = Part(root, "List");
        popup.m_services.highestSeriesReached = [] { return 4; };
        popup.m_services.spinDefinition = [this](bool gold, int32_t series) {
            asked.emplace_back(gold, series);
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
        for (const auto& row : popup.Rows()) texts.push_back(row->m_itemName->GetText() + " | " + row->m_itemPercentageDrop->GetText());
        return texts;
    }
};

// Each opening asks for the wheel of the spin kind at the player's series and lists its twelve
// slots afresh in the sorted order; each row names its prize, shows its icon and ends in "%";
// a missing wheel leaves the list empty.
TEST_F(DropRateWorld, EachOpeningListsTheWheelsSlotsAfreshInSortedOrder) {
    store::SpinnerDefinition free;
    free.SpinnerSlotRewards = {Slot(30, Type::SoftCurrency, "", 1500), Slot(20, Type::SoftCurrency, "", 2500),
                               Slot(10, Type::HardCurrency, "", 5),   Slot(8, Type::Boost, "nitro", 2),
                               Slot(6, Type::Boost, "gone", 1),       Slot(5, Type::Driver, "hamer", 1),
                               Slot(5, Type::Crate, "gold", 1),       Slot(4, Type::Crate, "lost", 1),
                               Slot(4, Type::DoubleCoinsPowerUp, "", 3660), Slot(3, Type::LegacyPoints, "", 20),
                               Slot(3, Type::LegacyPoints, "", 40),   store::SpinnerSlotReward{2, nullptr}};
    wheels[false] = free;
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
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        popup.CloseImmediate(false);
        popup.RefreshContent(ScreenPayload(std::make_shared<UISpinnerDropRatePopupData>(true)));
        popup.OpenImmediate(true);
        EXPECT_EQ(asked.back(), (std::pair<bool, int32_t>{false, 4}));
        EXPECT_EQ(Texts(popup), expected);
        EXPECT_EQ(popup.m_dropRateItemsContainer->GetChildCount(), 12u);
    }
    const auto& boostRow = *popup.Rows()[3];
    EXPECT_TRUE(boostRow.m_boostIcon->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(boostRow.m_coinsIcon->GetGameObject().IsActiveSelf());
    EXPECT_EQ(NameOf(boostRow.m_boostIcon->GetSprite()), "nitro_icon");
    EXPECT_TRUE(popup.Rows()[8]->m_powerUpIcon->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(Logged("Reward for Spinner Drop Rate Item is not set for type of 3"));

    popup.CloseImmediate(false);
    popup.RefreshContent(ScreenPayload(std::make_shared<UISpinnerDropRatePopupData>(false)));
    popup.OpenImmediate(true);
    EXPECT_EQ(asked.back(), (std::pair<bool, int32_t>{true, 4}));
    EXPECT_TRUE(popup.Rows().empty());
    EXPECT_EQ(popup.m_dropRateItemsContainer->GetChildCount(), 0u);
}

}  // namespace reward_display_test
}  // namespace pitlune
