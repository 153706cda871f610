// The card popup's CC store purchase and the profile popup's hall of fame button in the booted
// program against the fixture backend, on the virtual clock. A purchase confirmed in the card
// popup's CC store mode is one request for the shown card, and once its reply has arrived the
// game's collector is sent the CC store purchase and the card award, with one copy for a card
// not held before and the card's copies-after-unlock for one held; a refused purchase reports
// nothing. The first purchase starts from the card's tile in the CC store's series asset screen,
// whose buy button opens the popup in the CC store mode. The popup's event-featuring banner shows
// while the card is buffed, with the buff and the hold prompt; the loadout challenge's banner
// stays hidden for a card no challenge asks for. The hall of fame button closes the profile popup and opens the hall of fame of the
// profile on show at the player's previous season, its headers in the shipped English texts.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/home/module/HomePopups.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/sync/SessionState.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Selectable.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/store/ui/StoreCardWidgets.h"
#include "ui/widgets/QuarnText.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/season/module/HallOfFameScreens.h"
#include "features/season/module/SeasonCCStoreScreens.h"
#include "features/season/SeasonScoreCalculator.h"
#include "sim/race/CarStats.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "wire/core/messages/CardMessages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr const char* kCpsPlayer = "7a1c3e5f-2b4d-4f60-8a9b-0c1d2e3f4a5b";
constexpr const char* kCpsOtherPlayer = "3f2e1d0c-9b8a-4765-9432-10fedcba9876";

template <class T>
T* CpsPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

bool CpsLoadingOpen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(PopupNames::LoadingPopup);
}

// The booted program with the game side of the fixture; `play` runs at the first screen.
class CpsRig {
public:
    CpsRig() {
        backend.SetClaims(nlohmann::json{{"userId", kCpsPlayer}});
        backend.EnableGameSide();
    }
    testing::FixtureBackend backend;

    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        return boot_rig::BootOnFixture(backend, "pitlune-client-card-store-fame", play, text);
    }

    // A purchase reply: the player's profile as the server holds it with that balance, and the
    // card's new record.
    void ScriptPurchase(int64_t balance, const std::string& cardId, int32_t amount) {
        nlohmann::ordered_json user = backend.Profile(kCpsPlayer);
        user["softCurrency2"] = balance;
        nlohmann::ordered_json reply;
        reply["user"] = user;
        reply["cardRecord"] = {{"level", 0}, {"amount", amount}, {"cardId", cardId}};
        testing::ScriptedReply scripted;
        scripted.body = testing::FixtureBackend::WithSessionNonce(reply.dump(), testing::FixtureBackend::MakeNonce());
        backend.Script("api/game/ccpurchase_v2", scripted);
    }
};

// The analytics events of one name among those the product provider was sent, from `from` on.
std::vector<Quarn::Analytics::EventParameters> CpsEvents(const Quarn::Analytics::InspectedProviderEvents& provider, const std::string& name,
                                                        std::size_t from) {
    std::vector<Quarn::Analytics::EventParameters> named;
    const auto events = provider.Events();
    for (std::size_t i = from; i < events.size(); ++i)
        if (events[i].first == name) named.push_back(events[i].second);
    return named;
}

// One confirmed purchase as the test saw it.
struct CpsPurchase {
    bool viaTile = false, tileFound = false;
    std::size_t tilesShown = 0;
    std::string why;
    bool ownedBefore = false;
    bool purchaseButtonShown = false;
    bool loadingClosed = false;
    std::string body;  // the request's
    std::vector<Quarn::Analytics::EventParameters> purchases, awards;
};

struct CpsStoreRun {
    std::string error;
    std::string cardId, cardName, rarity, type;
    int32_t series = 0, price = 0, copiesAfterUnlock = 0;
    bool buttonHiddenOutsideTheStore = false;
    std::vector<CpsPurchase> purchases;  // not held (from its tile), then held, then refused
    // The bonus banners of the card buffed by 7.5 %, then unbuffed.
    bool eventBannerShown = false, ctaShown = false, challengeBannerShown = true, eventBannerUnbuffed = true;
    // The stats the buff boosts (each stat and its mode), buffed and not, and the card's kind's stats.
    std::map<ECarStat, Palette::StatBoostMode> boostModes, boostModesUnbuffed{{ECarStat::Speed, Palette::StatBoostMode::None}};
    std::vector<ECarStat> kindStats;
    std::string eventLabel, cta, expectedEventLabel, expectedCta;
};

CpsStoreRun PlayCardPopupPurchases() {
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    CpsRig rig;
    CpsStoreRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            SessionState* session = Game::BackendSessionState();
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            if (session == nullptr || cards == nullptr) {
                run.error = "no session or cards";
                return;
            }
            // The content's cards are of season 1: a card of a series of that season not held yet.
            rig.backend.SetProfileValue(kCpsPlayer, "season", 1);
            session->UserSeason = 1;
            std::shared_ptr<Card> card;
            int32_t cardSeries = 0;
            for (int32_t s = 1; s <= 12 && !card; ++s)
                for (const auto& candidate : CCStoreAssetCards(1, s))
                    if (!card) card = candidate, cardSeries = s;
            if (!card) {
                run.error = "no CC store card in season 1";
                return;
            }
            run.cardId = card->GUID;
            // The player holds nothing, so the card is bought first unheld, then held.
            auto deck = std::make_shared<CardDeckDTO>();
            deck->drivers.emplace();
            deck->carparts.emplace();
            cards->SetDeckFromServer(deck);
            run.cardName = card->Name;
            run.rarity = RarityName(card->CardRarity);
            run.type = card->CardType == Card::Type::Driver ? "Driver" : "CarPart";
            run.series = card->Series;
            run.price = card->CCStorePrice;
            run.copiesAfterUnlock = card->CCAmountAfterUnlock;

            const auto open = [&](CardDisplayMode mode) -> UIGameCardStatsPopup* {
                auto data = std::make_shared<CardPopupData>();
                data->SetPlayerOwnedCard(*cards, card->GUID);
                data->DisplayMode = mode;
                QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
                UIGameCardStatsPopup* popup = nullptr;
                boot_rig::RunUntil(host, [&] { return (popup = CpsPopup<UIGameCardStatsPopup>(PopupNames::CardStatsPopup)) != nullptr; });
                return popup;
            };
            const auto close = [&] {
                QuarnScreenManager::ClosePopup(PopupNames::CardStatsPopup);
                boot_rig::RunUntil(host, [] { return CpsPopup<UIGameCardStatsPopup>(PopupNames::CardStatsPopup) == nullptr; });
            };
            // Outside the store's modes the popup offers no purchase.
            if (UIGameCardStatsPopup* popup = open(CardDisplayMode::None)) {
                run.buttonHiddenOutsideTheStore = !popup->m_purchaseButton->GetGameObject().IsActiveSelf();
                close();
            }
            // The card's tile in its series' asset screen: its buy button opens the popup.
            const auto openFromTile = [&](CpsPurchase& seen) -> UIGameCardStatsPopup* {
                // The boot's later replies may bring another season's profile back: the card's season again.
                session->UserSeason = 1;
                QuarnScreenManager::GoToScreen(ScreenNames::CCStoreAssetScreen, std::make_shared<UICCStoreAssetScreenData>(cardSeries));
                UIGameCCStoreAssetScreen* screen = nullptr;
                boot_rig::RunUntil(host, [&] {
                    return (screen = dynamic_cast<UIGameCCStoreAssetScreen*>(Game::ScreenManager()->CurrentScreen())) != nullptr;
                });
                if (screen == nullptr || screen->m_cardPanel == nullptr) return nullptr;
                boot_rig::RunFor(host, 0.2);
                seen.tilesShown = screen->m_cardPanel->GetComponentsInChildren<UICCStoreItemCard>(true).size();
                seen.why = "series " + std::to_string(screen->HasData() ? screen->Data()->Series : -1) + " (asked " + std::to_string(cardSeries) +
                           "), shown " + std::to_string(screen->ShownCards().size()) + ", refreshes " + std::to_string(screen->Refreshes()) +
                           ", season " + std::to_string(Game::BackendSessionState()->UserSeason) + ", listed " +
                           std::to_string(CCStoreAssetCards(Game::BackendSessionState()->UserSeason, cardSeries).size());
                for (UICCStoreItemCard* tile : screen->m_cardPanel->GetComponentsInChildren<UICCStoreItemCard>(true)) {
                    if (!tile->ShownCard() || tile->ShownCard()->GUID != card->GUID || tile->m_buyButton.Get() == nullptr) continue;
                    auto* buy = tile->m_buyButton.Get()->GetComponent<kiln::Button>();
                    if (buy == nullptr) continue;
                    seen.tileFound = true;
                    buy->onClick.Invoke();
                    break;
                }
                UIGameCardStatsPopup* popup = nullptr;
                boot_rig::RunUntil(host, [&] { return (popup = CpsPopup<UIGameCardStatsPopup>(PopupNames::CardStatsPopup)) != nullptr; },
                                   boot_rig::FrameBudget{3.0});
                return popup;
            };
            const auto purchase = [&](bool refused, bool viaTile) {
                CpsPurchase seen;
                seen.viaTile = viaTile;
                seen.ownedBefore = cards->DoesOwnCard(card->GUID);
                if (refused) {
                    testing::ScriptedReply refusal;
                    refusal.status = 400;
                    refusal.body = R"({"message":"refused"})";
                    rig.backend.Script("api/game/ccpurchase_v2", refusal);
                } else {
                    rig.ScriptPurchase(session->CCPoints + 50, card->GUID, seen.ownedBefore ? 1 + run.copiesAfterUnlock : 1);
                }
                UIGameCardStatsPopup* popup = viaTile ? openFromTile(seen) : open(CardDisplayMode::CCStoreItem);
                if (popup == nullptr) {
                    run.purchases.push_back(seen);
                    return;
                }
                seen.purchaseButtonShown = popup->m_purchaseButton->GetGameObject().IsActiveSelf();
                const std::size_t eventsBefore = productAnalytics.Events().size();
                const std::size_t requestsBefore = rig.backend.RequestsTo("api/game/ccpurchase_v2").size();
                popup->m_purchaseButton->onClick.Invoke();
                seen.loadingClosed = boot_rig::RunUntil(host, [&] {
                    return !CpsLoadingOpen() && rig.backend.RequestsTo("api/game/ccpurchase_v2").size() > requestsBefore && boot_rig::BackendIdle();
                });
                boot_rig::RunFor(host, 0.2);
                const auto requests = rig.backend.RequestsTo("api/game/ccpurchase_v2");
                if (requests.size() > requestsBefore) seen.body = requests.back().body;
                seen.purchases = CpsEvents(productAnalytics, "CC.Store.Purchase", eventsBefore);
                seen.awards = CpsEvents(productAnalytics, "Card.Get", eventsBefore);
                Game::ScreenManager()->CloseAllPopups();
                boot_rig::RunFor(host, 0.2);
                run.purchases.push_back(std::move(seen));
            };
            purchase(false, true);
            purchase(false, false);
            purchase(true, false);

            // The bonus banners: the event's buff of the card, then none.
            const std::shared_ptr<Card> shown = cards->GetCard(card->GUID, cards->GetCardRecordLevel(card->GUID));
            if (!shown) {
                run.error = "no card at the player's level";
                return;
            }
            shown->SetBuffPercentage(7.5f);
            run.kindStats = CardStatFlagExtensions::ConvertToStats(shown->CardType == Card::Type::Driver ? DriverStats::GetIncludedStats()
                                                                                                          : ComponentStats::GetIncludedStats());
            run.expectedEventLabel = Game::Localise("BOOSTED_STATS_MESSAGE", {"7.5"});
            run.expectedCta = Game::Localise("BOOSTED_STATS_HOLD");
            if (UIGameCardStatsPopup* popup = open(CardDisplayMode::None)) {
                run.eventBannerShown = popup->m_eventFeaturingBanner != nullptr && popup->m_eventFeaturingBanner->IsActiveSelf();
                run.challengeBannerShown = popup->m_loadoutChallengeBanner != nullptr && popup->m_loadoutChallengeBanner->IsActiveSelf();
                run.boostModes = popup->StatBoostModes();
                if (const UIEventStatBoostLabel* label = popup->m_eventFeaturingLabel) {
                    if (label->m_label != nullptr) run.eventLabel = label->m_label->GetText();
                    if (label->m_ctaText != nullptr) {
                        run.cta = label->m_ctaText->GetText();
                        run.ctaShown = label->m_ctaText->GetGameObject().IsActiveSelf();
                    }
                }
                close();
            }
            shown->SetBuffPercentage(0.0f);
            if (UIGameCardStatsPopup* popup = open(CardDisplayMode::None)) {
                run.eventBannerUnbuffed = popup->m_eventFeaturingBanner != nullptr && popup->m_eventFeaturingBanner->IsActiveSelf();
                run.boostModesUnbuffed = popup->StatBoostModes();
                close();
            }
        },
        text);
    if (exitCode != 0 && run.error.empty()) run.error = "exit " + std::to_string(exitCode) + ": " + text.substr(0, 2000);
    return run;
}

// The card popup in the CC store mode buys the shown card through the game's store: one request
// naming the card, then the purchase and the card award on the collector, with what the purchase
// brought by whether the card was held before it; a refused purchase reports neither.
// One booted run serves the purchase and the banner tests.
const CpsStoreRun& CardPopupRun() {
    static const CpsStoreRun run = PlayCardPopupPurchases();
    return run;
}

TEST(ProgramCardPopupCCStore, APurchaseConfirmedInThePopupIsBoughtAndReportedWithWhatItBrought) {
    const CpsStoreRun& run = CardPopupRun();
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_TRUE(run.buttonHiddenOutsideTheStore);
    ASSERT_EQ(run.purchases.size(), 3u);
    struct Case {
        const char* what;
        bool ownedBefore, refused;
        int32_t amount;
    };
    const Case cases[] = {{"a card not held", false, false, 1},
                          {"the same card, now held", true, false, run.copiesAfterUnlock},
                          {"a refused purchase", true, true, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CpsPurchase& seen = run.purchases[i];
        SCOPED_TRACE(c.what);
        if (seen.viaTile) {
            EXPECT_TRUE(seen.tileFound) << "no tile of the card among the " << seen.tilesShown << " of its series' asset screen: " << seen.why;
        }
        EXPECT_EQ(seen.ownedBefore, c.ownedBefore);
        EXPECT_TRUE(seen.purchaseButtonShown);
        EXPECT_TRUE(seen.loadingClosed);
        ASSERT_FALSE(seen.body.empty()) << "no purchase request";
        EXPECT_EQ(nlohmann::json::parse(seen.body).value("cardId", std::string()), run.cardId);
        if (c.refused) {
            EXPECT_TRUE(seen.purchases.empty());
            EXPECT_TRUE(seen.awards.empty());
            continue;
        }
        ASSERT_EQ(seen.purchases.size(), 1u);
        const auto& bought = seen.purchases.front();
        EXPECT_EQ(bought.value("AssetName", std::string()), run.cardName);
        EXPECT_EQ(bought.value("Number", -1), c.amount);
        EXPECT_EQ(bought.value("CC.Cost", -1), run.price);
        EXPECT_EQ(bought.value("Rarity", std::string()), run.rarity);
        EXPECT_EQ(bought.value("Type", std::string()), run.type);
        EXPECT_EQ(bought.value("Series", -1), run.series);
        ASSERT_EQ(seen.awards.size(), 1u);
        const auto& award = seen.awards.front();
        EXPECT_EQ(award.value("CardID", std::string()), run.cardId);
        EXPECT_EQ(award.value("Number", -1), c.amount);
        EXPECT_EQ(award.value("Source", std::string()), "CC.Store");
    }
}

// A card the race weekend in force buffs shows the event-featuring banner with its buff and the
// prompt to hold for the boosted stats, and every stat of the card's kind takes the featured
// boost; without the buff the banner is hidden and no stat is boosted. No loadout challenge asks
// for the card, so its banner stays hidden.
TEST(ProgramCardPopupCCStore, TheEventFeaturingBannerFollowsTheCardsBuff) {
    const CpsStoreRun& run = CardPopupRun();
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_TRUE(run.eventBannerShown);
    EXPECT_EQ(run.eventLabel, run.expectedEventLabel);
    EXPECT_TRUE(run.ctaShown);
    EXPECT_EQ(run.cta, run.expectedCta);
    EXPECT_FALSE(run.challengeBannerShown);
    EXPECT_FALSE(run.eventBannerUnbuffed);
    // The buff boosts every stat of the card's kind, and nothing else; unbuffed, no stat.
    ASSERT_FALSE(run.kindStats.empty());
    std::map<ECarStat, Palette::StatBoostMode> expected;
    for (const ECarStat stat : run.kindStats) expected[stat] = Palette::StatBoostMode::FeaturedAssetBoost;
    EXPECT_EQ(run.boostModes, expected);
    EXPECT_TRUE(run.boostModesUnbuffed.empty());
}

// The profile popup's hall of fame button: the profile popup closes and the hall of fame opens for
// the profile on show (another player's), asking the backend for that player's previous season;
// the drivers list's header reads "<year> Drivers" from the shipped texts.
TEST(ProgramProfileHallOfFame, TheButtonOpensTheHallOfFameOfTheProfileOnShow) {
    CpsRig rig;
    testing::ScriptedReply stats;
    stats.body = nlohmann::ordered_json{{"stats", {{"racesCompleted", 3}, {"racesWon", 1}}}}.dump();
    rig.backend.Script("api/game/stats", stats);
    std::string error, text, expectedPath, expectedHeader, header;
    bool buttonShown = false, profileClosed = false, fameShown = false, requested = false;
    std::string fameProfileName;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            SessionState* session = Game::BackendSessionState();
            if (session == nullptr) {
                error = "no session";
                return;
            }
            rig.backend.SetProfileValue(kCpsPlayer, "season", 2);
            session->UserSeason = 2;
            // Boot replies still on their way may bring the sample's season back: the season is
            // set again just before the press.
            expectedPath = "api/game/halloffame/" + std::string(kCpsOtherPlayer) + "/" + std::to_string(session->PreviousUserSeason());
            expectedHeader = SeasonScoreCalculator::FullYearFromSeason(session->PreviousUserSeason()) + " Drivers";
            testing::ScriptedReply inventory;
            const nlohmann::ordered_json empty{{"drivers", nlohmann::ordered_json::array()},
                                               {"carparts", nlohmann::ordered_json::array()},
                                               {"medals", nlohmann::ordered_json::array()}};
            inventory.body = testing::FixtureBackend::WithSessionNonce(empty.dump(), testing::FixtureBackend::MakeNonce());
            rig.backend.Script(expectedPath, inventory);
            PlayerProfileData other;
            other.m_quarnId = base::Guid::Parse(kCpsOtherPlayer);
            other.m_displayName = "Fame Rival";
            other.m_region = "eu";
            QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                          std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{other},
                                                                                     PlayerProfilePopupState::OtherProfile));
            UIPlayerProfilePopup* profile = nullptr;
            if (!boot_rig::RunUntil(host, [&] { return (profile = CpsPopup<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; })) {
                error = "no profile popup";
                return;
            }
            boot_rig::RunFor(host, 0.3);
            buttonShown = profile->m_hallOfFameButton != nullptr && profile->m_hallOfFameButton->GetGameObject().IsActiveInHierarchy();
            if (!buttonShown) return;
            session->UserSeason = 2;
            profile->m_hallOfFameButton->onClick.Invoke();
            UIGameHallOfFamePopup* fame = nullptr;
            fameShown = boot_rig::RunUntil(host, [&] { return (fame = CpsPopup<UIGameHallOfFamePopup>(PopupNames::HallOfFame)) != nullptr; });
            profileClosed = boot_rig::RunUntil(host, [] { return CpsPopup<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) == nullptr; });
            requested = boot_rig::RunUntil(host, [&] { return !rig.backend.RequestsTo(expectedPath).empty(); });
            if (fame == nullptr) return;
            if (fame->m_playerNameLabel != nullptr) fameProfileName = fame->m_playerNameLabel->GetText();
            // The drivers list's header in the shipped English texts, with the season's year.
            boot_rig::RunUntil(host, [&] { return fame->m_driversList->m_header->GetText() == expectedHeader; });
            header = fame->m_driversList->m_header->GetText();
        },
        text);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(exitCode, 0) << text.substr(0, 2000);
    EXPECT_TRUE(buttonShown);
    EXPECT_TRUE(fameShown);
    EXPECT_TRUE(profileClosed);
    EXPECT_TRUE(requested) << expectedPath;
    EXPECT_NE(fameProfileName.find("Fame Rival"), std::string::npos) << fameProfileName;
    EXPECT_EQ(header, expectedHeader);
}

}  // namespace
}  // namespace pitlune::client
