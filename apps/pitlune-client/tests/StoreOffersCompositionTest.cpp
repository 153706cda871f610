// The store page's offers in the booted program on the fixture's game side: a cash pack with a
// bonus offer running sells the offer when tapped, through the offers' purchase flow, as the
// backend's offer claim:
//   - the claim names the offer and the currency it costs, the offer's reward and price reach
//     the player's balances, the offer counts the purchase and leaves the offer lists;
//   - an offer holding a driver, tapped while the season's score hub is open, first asks the
//     cards confirmation: rejected, nothing is sent; confirmed with its toggle on, the claim goes
//     out and the season is recorded in the save, so the next such offer asks nothing;
//   - an offer of the page's own offers section asks the coins confirmation when its buy button is
//     tapped: a "no" sends nothing; a "yes" claims it, charges its price and pays its reward.

#include "app/game/Game.h"
#include "app/game/ScreenManagerPopups.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/store/module/StoreScreenWiring.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/crates/module/CrateInfoPopupView.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/StoreOffersFixture.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/HeadlessHost.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"
#include "features/store/ui/PreSeasonConfirmPopup.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// A driver of the fixture's content catalogue (an offer naming an unknown driver is not valid).
constexpr const char* kSocDriver = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";

// Boots on the virtual clock and runs `play` at the first screen, with the program's game rows
// (the store and offers managers) and game-currency purchases on (the fixture's server flags
// leave them off).
void SocBoot(testing::FixtureBackend& fixture, const std::string& prefix, const std::function<void(kiln::HeadlessHost&)>& play,
             std::ostringstream& out) {
    const std::filesystem::path data = boot_rig::FreshDataFolder(prefix);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        if (auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager()))
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        play(host);
        return ClientPlay{};
    };
    std::ostringstream err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    out << err.str() << "\nexit " << outcome.exitCode << " " << outcome.message;
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
}

boot_rig::FramesRun SocRunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, double seconds = 15.0) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = seconds});
}

bool SocPopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup);
}

store::OffersManager* SocOffers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// The store screen opened with its sections built from the ready store manager.
bool SocOpenStorePage(kiln::HeadlessHost& host) {
    auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    if (manager == nullptr || !SocRunUntil(host, [manager] { return manager->IsReady(); })) return false;
    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
    return static_cast<bool>(SocRunUntil(host, [] { return StorePageOfGame().Shown() && StorePageOfGame().Page() != nullptr; }));
}

// Taps the card of the cash pack `id` on the store page; false when the page shows no such pack.
bool SocTapPack(const std::string& id) {
    const store::UIStoreScreen* page = StorePageOfGame().Page();
    if (page == nullptr) return false;
    for (std::size_t i = 0; i < page->premiumCurrency.Count(); ++i) {
        if (page->premiumCurrency.Item(i)->Id != id) continue;
        page->premiumCurrency.OnClickPurchase(i);
        return true;
    }
    return false;
}

// Opens the store at a section, as the game's ways into the store do, and taps the section's first
// card by its control path; why it could not be tapped, or empty.
std::string SocTapCard(kiln::HeadlessHost& host, QuarnScreenManager& screens, StoreSection section) {
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    SocRunUntil(host, [] { return !StorePageOfGame().Shown(); });
    auto data = std::make_shared<UIStoreScreenData>();
    data->m_section = section;
    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen, data);
    const std::string name = pitlune::ToString(section) + "Item0";
    std::string path;
    SocRunUntil(host, [&] { return !(path = rendered::TappablePathTo(host, screens, name)).empty(); });
    if (path.empty()) return "no tappable " + name;
    boot_rig::RunFor(host, 1.0);  // the page's move done, and the player's taps come apart
    return tappaths::TapPath(host, screens, path, 30.0);
}

// The claims the fixture received, as "offer id/currency type".
std::vector<std::string> SocClaims(const testing::FixtureBackend& fixture) {
    std::vector<std::string> claims;
    for (const testing::RecordedRequest& request : fixture.RequestsTo("api/game/claimofferv3")) {
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        claims.push_back(body.is_object() ? body.value("offerId", std::string()) + "/" + body.value("currencyType", std::string())
                                          : std::string("(unreadable)"));
    }
    return claims;
}

TEST(StoreOffersCompositionTest, ACashPacksBonusOfferTappedOnTheStorePageIsClaimedAndLeavesTheOfferLists) {
    constexpr int64_t kPrice = 100, kBonusCash = 25;
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    SocServe(fixture, {"store-cash-pack"},
             nlohmann::json::array({SocBonusOffer("store-bonus", "store-cash-pack", kPrice, nlohmann::json::array({SocReward(1, "", kBonusCash)}), now)}),
             now);
    struct Seen {
        bool page = false, bonusShown = false, tapped = false, answered = false, bonusAfter = true, inListsAfter = true;
        int64_t softBefore = 0, softAfter = 0, hardBefore = 0, hardAfter = 0;
        int32_t purchasedBefore = -1, purchasedAfter = -1;
    } seen;
    std::ostringstream out;
    SocBoot(fixture, "pitlune-client-store-offers-", [&](kiln::HeadlessHost& host) {
        store::OffersManager* offers = SocOffers();
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        const SessionState* session = Game::BackendSessionState();
        if (offers == nullptr || manager == nullptr || session == nullptr) return;
        seen.page = SocOpenStorePage(host);
        if (!seen.page) return;
        const auto pack = manager->GetItemById("store-cash-pack");
        const auto bonus = pack != nullptr ? offers->CheckForBonus(pack.get()) : nullptr;
        seen.bonusShown = bonus != nullptr && bonus->OfferId() == "store-bonus";
        if (!seen.bonusShown) return;
        seen.purchasedBefore = bonus->Offer->NumberPurchased;
        seen.softBefore = session->SoftCurrency;
        seen.hardBefore = session->PremiumCurrency;
        seen.tapped = SocTapPack("store-cash-pack");
        seen.answered = SocRunUntil(host, [&] { return !SocClaims(fixture).empty() && !SocPopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.softAfter = session->SoftCurrency;
        seen.hardAfter = session->PremiumCurrency;
        seen.purchasedAfter = bonus->Offer->NumberPurchased;
        seen.bonusAfter = offers->CheckForBonus(pack.get()) != nullptr;
        seen.inListsAfter = false;
        for (const auto& receipt : offers->GetCurrentOffers(store::OffersManager::OfferFilter::BucksOffers))
            seen.inListsAfter = seen.inListsAfter || receipt->OfferId() == "store-bonus";
    }, out);
    ASSERT_TRUE(seen.page) << out.str();
    ASSERT_TRUE(seen.bonusShown) << "the pack's bonus offer runs";
    ASSERT_TRUE(seen.tapped) << "the page shows the pack";
    EXPECT_TRUE(seen.answered) << out.str();
    EXPECT_EQ(SocClaims(fixture), std::vector<std::string>{"store-bonus/softCurrency"});
    EXPECT_TRUE(fixture.RequestsTo("api/game/purchasestoreentry").empty()) << "the offer is no store entry";
    EXPECT_EQ(seen.softAfter, seen.softBefore - kPrice);
    EXPECT_EQ(seen.hardAfter, seen.hardBefore + kBonusCash) << "the offer's reward";
    EXPECT_EQ(seen.purchasedBefore, 0);
    EXPECT_EQ(seen.purchasedAfter, 1);
    EXPECT_FALSE(seen.bonusAfter) << "claimed to its limit, the offer no longer rides on the pack";
    EXPECT_FALSE(seen.inListsAfter);
}

// The open store page follows a purchase: a cash pack limited to one, tapped and bought, shows
// "Sold out" on its card in place of its price, without leaving the page.
TEST(StoreOffersCompositionTest, APackBoughtToItsLimitShowsSoldOutOnTheOpenStorePage) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    nlohmann::ordered_json pack = SocPack("store-last-pack");
    pack["maxAmount"] = 1;
    fixture.SetStoreEntries(nlohmann::ordered_json::array({pack}));
    const std::string card = "Canvas/Page/Content/PremiumCurrencySection/Items/PremiumCurrencyItem0";
    struct Seen {
        bool page = false, tapped = false, answered = false, priceBefore = false, soldOutBefore = true, priceAfter = true;
        std::string soldOutText;
        int32_t bought = -1;
    } seen;
    std::ostringstream out;
    SocBoot(fixture, "pitlune-client-store-sold-out-", [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        seen.page = SocOpenStorePage(host);
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (!seen.page || manager == nullptr || screens == nullptr || screens->CurrentScreen() == nullptr) return;
        const kiln::GameObject& screen = screens->CurrentScreen()->GetGameObject();
        SocRunUntil(host, [&] { return screen.FindChild(card + "/Price") != nullptr; });
        seen.priceBefore = screen.FindChild(card + "/Price") != nullptr;
        seen.soldOutBefore = screen.FindChild(card + "/SoldOut") != nullptr;
        seen.tapped = SocTapPack("store-last-pack");
        seen.answered = SocRunUntil(host, [&] {
            return !fixture.RequestsTo("api/game/purchasestoreentry").empty() && !SocPopupOpen(PopupNames::LoadingPopup) &&
                   screen.FindChild(card + "/SoldOut") != nullptr;
        });
        seen.bought = manager->GetItemById("store-last-pack") ? manager->GetItemById("store-last-pack")->NumberPurchased : -1;
        seen.priceAfter = screen.FindChild(card + "/Price") != nullptr;
        if (const kiln::GameObject* soldOut = screen.FindChild(card + "/SoldOut")) {
            if (const auto* text = soldOut->GetComponent<QuarnText>()) seen.soldOutText = text->GetText();
        }
    }, out);
    ASSERT_TRUE(seen.page) << out.str();
    EXPECT_TRUE(seen.priceBefore) << "the pack shows its price";
    EXPECT_FALSE(seen.soldOutBefore);
    ASSERT_TRUE(seen.tapped) << "the page shows the pack";
    EXPECT_TRUE(seen.answered) << out.str();
    EXPECT_EQ(seen.bought, 1);
    EXPECT_FALSE(seen.priceAfter) << "the bought-up pack has no price to show";
    EXPECT_EQ(seen.soldOutText, "Sold out");
}

// Each tap of the store page's card, crate and boost entries opens the popup its kind names with
// the payload that popup reads: the card popup in store-item mode on the entry's card; the
// crate's information popup in store mode on the entry's crate with the drop rates' source; the
// boost offer on the entry's boost.
TEST(StoreOffersCompositionTest, TheStorePagesCardCrateAndBoostTapsOpenTheirPopupsWithTheirPayloads) {
    // A crate and a boost of the fixture's content catalogue.
    constexpr const char* kCrate = "kerb-46142";
    constexpr const char* kBoost = "slick-94207";
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto entry = [](const std::string& id, int type, const std::string& item) {
        return nlohmann::ordered_json{{"id", id}, {"type", type}, {"softCurrencyPrice", 100}, {"hardCurrencyPrice", 0},
                                      {"amount", 1}, {"itemId", item}, {"maxAmount", 3}, {"numberPurchased", 0}};
    };
    fixture.SetStoreEntries(nlohmann::ordered_json::array(
        {entry("tap-card", 4, kSocDriver), entry("tap-crate", 6, kCrate), entry("tap-boost", 3, kBoost)}));
    struct Seen {
        bool page = false, cardOpen = false, storeMode = false, crateOpen = false, crateStore = false, crateRates = false,
             boostOpen = false, crateForSale = false, crateClosedAfterPurchase = false;
        std::string card, crate, boost, purchaseTap = "not tapped", purchasedEntry;
        std::vector<std::string> tapped;  // why a card's tap could not be made, or empty
    } seen;
    std::ostringstream out;
    SocBoot(fixture, "pitlune-client-store-taps-", [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        QuarnScreenManager* screens = Game::ScreenManager();
        seen.page = SocOpenStorePage(host);
        const store::UIStoreScreen* page = StorePageOfGame().Page();
        if (!seen.page || manager == nullptr || screens == nullptr || page == nullptr) return;
        const auto popupOf = [screens]<class T>(PopupNames name, T*) -> T* {
            auto* popup = screens->IsPopupOpen(name) ? dynamic_cast<T*>(screens->GetPopup(name)) : nullptr;
            return popup != nullptr && popup->IsOpen() ? popup : nullptr;
        };
        seen.tapped.push_back(SocTapCard(host, *screens, StoreSection::Cards));
        UIGameCardStatsPopup* cardPopup = nullptr;
        seen.cardOpen = SocRunUntil(host, [&] { return (cardPopup = popupOf(PopupNames::CardStatsPopup, cardPopup)) != nullptr; });
        if (cardPopup != nullptr && cardPopup->Data()) {
            seen.card = cardPopup->Data()->Card() ? cardPopup->Data()->Card()->GUID : std::string();
            seen.storeMode = cardPopup->Data()->DisplayMode == CardDisplayMode::StoreItem;
        }
        screens->CloseAllPopups();
        SocRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });

        seen.tapped.push_back(SocTapCard(host, *screens, StoreSection::Crates));
        UIGameCrateInfoPopup* cratePopup = nullptr;
        seen.crateOpen = SocRunUntil(host, [&] { return (cratePopup = popupOf(PopupNames::CrateInfoPopup, cratePopup)) != nullptr; });
        if (cratePopup != nullptr && cratePopup->Data()) {
            seen.crate = cratePopup->Data()->CrateID;
            seen.crateStore = cratePopup->Data()->PopupType == UICrateInfoPopup::PopupType::Store;
            seen.crateRates = cratePopup->Data()->HasCrateDropRatesProvider();
            // The crate is for sale in the popup: its purchase buys the entry and closes it.
            seen.crateForSale = cratePopup->m_purchaseButton != nullptr && cratePopup->m_purchaseButton->GetGameObject().IsActiveInHierarchy();
            if (seen.crateForSale) seen.purchaseTap = tappaths::TapPath(host, *screens, "CrateInfoPopup/PurchaseButton", 30.0);
            SocRunUntil(host, [&] { return !fixture.RequestsTo("api/game/purchasestoreentry").empty() && !screens->IsPopupOpen(PopupNames::CrateInfoPopup); });
            const auto purchases = fixture.RequestsTo("api/game/purchasestoreentry");
            if (!purchases.empty()) seen.purchasedEntry = nlohmann::json::parse(purchases.back().body, nullptr, false).value("storeEntryId", std::string());
            seen.crateClosedAfterPurchase = !screens->IsPopupOpen(PopupNames::CrateInfoPopup);
        }
        screens->CloseAllPopups();
        SocRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });

        seen.tapped.push_back(SocTapCard(host, *screens, StoreSection::Boosts));
        UIBoostOfferPopup* boostPopup = nullptr;
        seen.boostOpen = SocRunUntil(host, [&] { return (boostPopup = popupOf(PopupNames::BoostOfferPopup, boostPopup)) != nullptr; });
        if (boostPopup != nullptr) {
            const auto& data = static_cast<const QuarnScreenBaseOf<UIBoostOfferPopupData>*>(boostPopup)->Data();
            if (data) seen.boost = data->BoostId;
        }
        screens->CloseAllPopups();
    }, out);
    ASSERT_TRUE(seen.page) << out.str();
    EXPECT_EQ(seen.tapped, (std::vector<std::string>{"", "", ""})) << "each section's first card is tappable";
    EXPECT_TRUE(seen.cardOpen) << out.str();
    EXPECT_EQ(seen.card, kSocDriver);
    EXPECT_TRUE(seen.storeMode);
    EXPECT_TRUE(seen.crateOpen) << out.str();
    EXPECT_EQ(seen.crate, kCrate);
    EXPECT_TRUE(seen.crateStore);
    EXPECT_TRUE(seen.crateRates);
    EXPECT_TRUE(seen.crateForSale) << "the store's crate is offered for sale";
    EXPECT_EQ(seen.purchaseTap, "");
    EXPECT_EQ(seen.purchasedEntry, "tap-crate");
    EXPECT_TRUE(seen.crateClosedAfterPurchase);
    EXPECT_TRUE(seen.boostOpen) << out.str();
    EXPECT_EQ(seen.boost, kBoost);
}

TEST(StoreOffersCompositionTest, ABonusOfferHoldingADriverAsksTheCardsConfirmationOnceASeasonInTheScoreHub) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    const nlohmann::json driver = nlohmann::json::array({SocReward(3, kSocDriver, 1)});
    SocServe(fixture, {"store-pack-a", "store-pack-b"},
             nlohmann::json::array({SocBonusOffer("store-driver-a", "store-pack-a", 10, driver, now),
                                    SocBonusOffer("store-driver-b", "store-pack-b", 10, driver, now)}),
             now);
    struct Seen {
        bool page = false, asked = false, driversText = false, rejected = false, askedAgain = false, toggleOff = false,
             claimedAfterConfirm = false, askedForSecond = true, secondClaimed = false;
        std::vector<std::string> claimsAfterReject, claimsAfterConfirm;
        int32_t year = 0, recorded = -1;
    } seen;
    std::ostringstream out;
    SocBoot(fixture, "pitlune-client-store-offers-season-", [&](kiln::HeadlessHost& host) {
        auto* season = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (season == nullptr || save == nullptr) return;
        seen.page = SocOpenStorePage(host);
        if (!seen.page) return;
        // The score hub opens and the next season is announced; the cards confirmation was never silenced.
        auto current = std::make_shared<SeasonDTO>();
        current->index = Game::BackendSessionState()->UserSeason;
        current->seasonStage = static_cast<int32_t>(SeasonStage::ScoreHubOpen);
        auto next = std::make_shared<SeasonDTO>();
        next->index = Game::BackendSessionState()->UserSeason + 1;
        season->SetFromSyncResponse(current, next);
        seen.year = Game::Instance()->HighestAnnouncedSeasonYear();
        save->m_preSeasonConfirmCardsPopupShown = 0;
        const auto popup = [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            auto* open = screens != nullptr
                             ? dynamic_cast<store::UIPreSeasonConfirmPopup*>(screens->GetPopupIfOpen(PopupNames::PreSeasonConfrimPopup))
                             : nullptr;
            return open != nullptr && open->IsOpen() ? open : nullptr;
        };

        SocTapPack("store-pack-a");
        seen.asked = SocRunUntil(host, [&] { return popup() != nullptr; });
        if (!seen.asked) return;
        seen.driversText = popup()->m_driversText.Get()->IsActiveSelf() && !popup()->m_coinsText.Get()->IsActiveSelf();
        popup()->Cancel(nullptr);
        seen.rejected = SocRunUntil(host, [] { return !SocPopupOpen(PopupNames::PreSeasonConfrimPopup); });
        boot_rig::RunFor(host, 1.0);
        seen.claimsAfterReject = SocClaims(fixture);

        SocTapPack("store-pack-a");
        seen.askedAgain = SocRunUntil(host, [&] { return popup() != nullptr; });
        if (!seen.askedAgain) return;
        seen.toggleOff = !popup()->m_doNotShowAgain.Get()->GetIsOn();
        popup()->m_doNotShowAgain.Get()->SetIsOn(true);
        popup()->Confirm(nullptr);
        seen.claimedAfterConfirm = SocRunUntil(host, [&] { return !SocClaims(fixture).empty() && !SocPopupOpen(PopupNames::LoadingPopup); });
        seen.claimsAfterConfirm = SocClaims(fixture);
        seen.recorded = save->m_preSeasonConfirmCardsPopupShown;

        // Silenced for the season: the next driver offer is claimed without asking.
        int asks = 0;
        SocTapPack("store-pack-b");
        seen.secondClaimed = SocRunUntil(host, [&] {
            asks += popup() != nullptr ? 1 : 0;
            return SocClaims(fixture).size() >= 2 && !SocPopupOpen(PopupNames::LoadingPopup);
        });
        seen.askedForSecond = asks > 0;
    }, out);
    ASSERT_TRUE(seen.page) << out.str();
    ASSERT_GT(seen.year, 0);
    ASSERT_TRUE(seen.asked) << "the driver offer asks first";
    EXPECT_TRUE(seen.driversText);
    EXPECT_TRUE(seen.rejected);
    EXPECT_TRUE(seen.claimsAfterReject.empty()) << "a rejection sends nothing";
    ASSERT_TRUE(seen.askedAgain);
    EXPECT_TRUE(seen.toggleOff);
    EXPECT_TRUE(seen.claimedAfterConfirm) << out.str();
    EXPECT_EQ(seen.claimsAfterConfirm, std::vector<std::string>{"store-driver-a/softCurrency"});
    EXPECT_EQ(seen.recorded, seen.year);
    EXPECT_TRUE(seen.secondClaimed);
    EXPECT_FALSE(seen.askedForSecond) << "asked once for the season";
    EXPECT_EQ(SocClaims(fixture), (std::vector<std::string>{"store-driver-a/softCurrency", "store-driver-b/softCurrency"}));
}

// The page's offers section shows a store offer (no pack, no group); its buy button asks the
// purchase confirmation in coins, then claims the offer through the offers' purchase flow. The
// offer is reported shown when the page opens, started at each tap and completed once, with the
// source "Store" and its widget's place.
TEST(StoreOffersCompositionTest, AnOfferOfTheOffersSectionIsClaimedAfterTheCoinsConfirmation) {
    constexpr int64_t kPrice = 120, kRewardCash = 30;
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    nlohmann::json offer = SocBonusOffer("store-special", "", kPrice, nlohmann::json::array({SocReward(1, "", kRewardCash)}), now);
    offer["storeId"] = nullptr;
    SocServe(fixture, {"store-cash-pack"}, nlohmann::json::array({offer}), now);
    struct Seen {
        bool page = false, shown = false, asked = false, declined = false, askedAgain = false, answered = false;
        std::vector<std::string> claimsAfterNo;
        int64_t softBefore = 0, softAfter = 0, hardBefore = 0, hardAfter = 0;
        int32_t position = 0;                 // the offer's widget's place + 1
        std::vector<std::string> reports;     // the offers' analytics of the store offer, in order
    } seen;
    std::ostringstream out;
    SocBoot(fixture, "pitlune-client-store-offers-section-", [&](kiln::HeadlessHost& host) {
        const SessionState* session = Game::BackendSessionState();
        if (session == nullptr) return;
        // The offers' analytics hooks record what the page reports of the store offer.
        auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        if (offers == nullptr) return;
        const auto record = [&seen](const char* what, const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement) {
            if (receipt.OfferId() != "store-special" || placement.source != "Store") return;
            seen.reports.push_back(std::string(what) + " at " + std::to_string(placement.position));
        };
        store::StoreAnalyticsHooks hooks;
        hooks.offerShown = [record](const store::OfferReceipt& r, const store::OfferPlacementInfo& p) { record("shown", r, p); };
        hooks.offerPurchaseStarted = [record](const store::OfferReceipt& r, const store::OfferPlacementInfo& p,
                                              const store::MiniStorePurchaseTrigger*) { record("started", r, p); };
        hooks.offerPurchaseCompleted = [record](const store::OfferReceipt& r, const store::OfferPlacementInfo& p,
                                                const store::MiniStorePurchaseTrigger*) { record("completed", r, p); };
        offers->SetAnalyticsHooks(std::move(hooks));
        seen.page = SocOpenStorePage(host);
        if (!seen.page) return;
        const store::UIStoreScreen* page = StorePageOfGame().Page();
        std::size_t widget = page->offers.Widgets().size();
        for (std::size_t i = 0; i < page->offers.Widgets().size(); ++i) {
            const auto& receipts = page->offers.Widgets()[i].receipts;
            if (!receipts.empty() && receipts.front() && receipts.front()->OfferId() == "store-special") widget = i;
        }
        seen.shown = widget < page->offers.Widgets().size();
        if (!seen.shown) return;
        seen.position = page->offers.Widgets()[widget].index + 1;
        // The coins confirmation is the yes/no notice; the player answers it by its buttons.
        const auto confirmation = [] { return boot_rig::NoticeShown(); };
        const auto answer = [&](bool yes) { boot_rig::TapNotice(host, yes); };
        // The arrival's offer popups first (the store offer is one of the home's offers too).
        Game::ScreenManager()->CloseAllPopups();
        SocRunUntil(host, [] { return !Game::ScreenManager()->IsAnyPopupOpen(); });
        seen.softBefore = session->SoftCurrency;
        seen.hardBefore = session->PremiumCurrency;

        page->offers.OnClickPurchase(widget);
        seen.asked = SocRunUntil(host, [&] { return confirmation() != nullptr; });
        if (!seen.asked) return;
        answer(false);
        seen.declined = SocRunUntil(host, [] { return !SocPopupOpen(PopupNames::YesNoPopup); });
        boot_rig::RunFor(host, 1.0);
        seen.claimsAfterNo = SocClaims(fixture);

        page->offers.OnClickPurchase(widget);
        seen.askedAgain = SocRunUntil(host, [&] { return confirmation() != nullptr; });
        if (!seen.askedAgain) return;
        answer(true);
        seen.answered = SocRunUntil(host, [&] { return !SocClaims(fixture).empty() && !SocPopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.softAfter = session->SoftCurrency;
        seen.hardAfter = session->PremiumCurrency;
    }, out);
    ASSERT_TRUE(seen.page) << out.str();
    ASSERT_TRUE(seen.shown) << "the offers section shows the store offer";
    ASSERT_TRUE(seen.asked) << "the coins confirmation opens";
    EXPECT_TRUE(seen.declined);
    EXPECT_TRUE(seen.claimsAfterNo.empty()) << "a no sends nothing";
    ASSERT_TRUE(seen.askedAgain);
    EXPECT_TRUE(seen.answered) << out.str();
    EXPECT_EQ(SocClaims(fixture), std::vector<std::string>{"store-special/softCurrency"});
    EXPECT_EQ(seen.softAfter, seen.softBefore - kPrice);
    EXPECT_EQ(seen.hardAfter, seen.hardBefore + kRewardCash) << "the offer's reward";
    // Shown once as the page opened, started at each tap, completed once, always at its place.
    const std::string at = " at " + std::to_string(seen.position);
    EXPECT_EQ(seen.reports, (std::vector<std::string>{"shown" + at, "started" + at, "started" + at, "completed" + at}));
}

}  // namespace
}  // namespace pitlune::client
