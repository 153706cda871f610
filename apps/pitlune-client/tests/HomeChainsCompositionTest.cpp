// The home chains' offer and clubs branches in the booted program on the fixture's game side:
//   - a player with current offers: the launch opens the compensation deal, which is claimed on
//     the fixture; a later launch opens today's deals (the single offers and the offer group by
//     priority, the compensation gone) in a list that marks the rows passing its middle seen,
//     whose do-not-show option hides them for a day in the save; later arrivals open the newest
//     offer still unseen, each seen once shown;
//   - a player outside a club, past the clubs' league requirement, closing a popup at home: the
//     clubs tab unlocks (the overlay's blocker on the tab, the collector's report, once);
//   - the player bar: the selected loadout's team score, no leaderboard button, not linked;
//   - a deep link arriving while the player is at home: on a quiet home it is acted on at once,
//     over a popup when the popup closes, away from home at the next arrival;
//   - the campaigns' periodic updates, stopped, run again from home's next entrance.

#include "analytics/QuarnAnalytics.h"
#include "app/content/RestService.h"
#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "features/home/module/HomeOfferPopups.h"
#include "features/home/module/HomePopups.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/Png.h"
#include "features/clubs/IClubServices.h"
#include "platform/data/FeatureFlagsManager.h"
#include "features/ftue/FTUEUI.h"
#include "features/home/whatsnew/WhatsNewPopupManager.h"
#include "backend/sync/SessionState.h"
#include "features/home/chains/HomePopupChains.h"
#include "features/home/screen/GameHomeScreen.h"
#include "features/home/screen/HomePopupButtons.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "app/QZEventCode.h"
#include "features/store/offers/OffersManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/home/deeplinks/DeepLinkProcessor.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/platform_services/module/MarketingRow.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/data/marketing/QuarnCampaigns.h"
#include "platform/data/marketing/SuiteRemoteConfig.h"
#include "testing/marketing/CampaignsFixture.h"
#include "foundation/EventRouter.h"
#include "platform/http/HttpTransport.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <optional>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace pitlune::client {
namespace {

std::string HccIso(std::time_t at) {
    char text[32];
    std::tm utc{};
    gmtime_r(&at, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A systemic offer open for a day, paying coins; free of both currencies it is a compensation.
nlohmann::json HccOffer(const std::string& id, int64_t coins, int64_t cash, int64_t priority, const char* group, std::time_t now) {
    return {{"id", id}, {"version", 1}, {"name", "Offer " + id}, {"description", nullptr}, {"type", 3},
            {"analyticsCategory", "home"}, {"maxClaims", 1}, {"softCurrency1Cost", coins}, {"hardCurrency1Cost", cash},
            {"duration", 1440}, {"startDate", HccIso(now - 3600)}, {"expiryDate", HccIso(now + 86400)}, {"priority", priority},
            {"isKilled", false}, {"iap", nullptr}, {"cooldown", 0}, {"claimCooldown", 0}, {"triggerEvent", "home_event"},
            {"storeId", nullptr},
            {"rewards", nlohmann::json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", 500}, {"displayIcon", nullptr}}})},
            {"primaryRewardIndex", 0}, {"badgeText", nullptr}, {"nonDiscountedCost", 0}, {"buttonText", nullptr},
            {"buttonIcon", nullptr}, {"buttonBackground", nullptr}, {"groupId", group != nullptr ? nlohmann::json(group) : nlohmann::json()},
            {"offerDetails", nullptr}};
}

ClientOutcome HccBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                      const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out,
                      const std::string& caFile = {}, const std::function<void(ClientParties&)>& prepare = {}) {
    boot_rig::FolderBoot boot;
    boot.caFile = caFile;
    boot.parties = prepare;
    return boot_rig::BootOnFolder(fixture, data, play, out, boot);
}

// Frames on the shared loop until `done` holds: at most `seconds` of game time; while an exchange
// of the game's is on its way, game time stands, so a fixture slowed by a loaded machine costs none.
boot_rig::FramesRun HccRunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, double seconds = 10.0) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = seconds});
}

template <typename T>
T* HccOpenPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

bool HccShown(const kiln::GameObject* object) { return object != nullptr && object->IsActiveInHierarchy(); }

// A finger on the screen at `from` moved to `to` (fractions of the screen, from its lower left)
// over ten frames, held there until the list it dragged has come to rest, then lifted.
void HccDrag(kiln::HeadlessHost& host, kiln::Vector2 from, kiln::Vector2 to) {
    const kiln::Screen& screen = host.GetEngine().GetScreen();
    const kiln::Vector2 size{static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())};
    const auto touch = [&](float t, kiln::TouchPhase phase) {
        kiln::Touch finger;
        finger.fingerId = 0;
        finger.position = {(from.x + (to.x - from.x) * t) * size.x, (from.y + (to.y - from.y) * t) * size.y};
        finger.phase = phase;
        host.GetEngine().GetInput().SetTouches({finger});
        host.RunFrames(1, 30.0);
    };
    touch(0.0f, kiln::TouchPhase::Began);
    for (int step = 1; step <= 10; ++step) touch(static_cast<float>(step) / 10.0f, kiln::TouchPhase::Moved);
    for (int frame = 0; frame < 15; ++frame) touch(1.0f, kiln::TouchPhase::Stationary);
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(15, 30.0);
}

// Home again: another screen, then the home screen, whose entrance runs the arrival chain.
void HccArriveAgain(kiln::HeadlessHost& host) {
    QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
    host.RunFrames(5, 30.0);
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
}

struct HccOffersSeen {
    bool reached = false;
    // The launch: the compensation deal, its back press, its claim.
    std::string compensationShown;
    bool compensationLayout = false, closeHidden = false, backKept = false, claimedClosed = false;
    std::string stackAfterClaim;  // the screens and popups shown once the claim's wait ended
    std::optional<kiln::CaptureImage> compensationPicture;
    // Today's deals.
    std::vector<std::string> rowNames, rowPrices;
    std::vector<bool> rowBuyable;
    std::string title;
    std::optional<kiln::CaptureImage> dealsPicture;
    // Whether the highest and the lowest single offer were still new once the list was laid out
    // (the first row near its middle, the last one below it) and after a drag to the list's end.
    std::vector<bool> newBeforeDrag, newAfterDrag;
    bool doNotShowOffered = false, highlightAfterToggle = false;
    int32_t offerAmount = -1;
    base::DateTime hiddenUntil, serverTimeAtClose;
    // The newest offers at the later arrivals.
    std::vector<std::string> newest;
    bool backClosedNewest = false;
    std::string chainLog;
};

TEST(HomeChainsCompositionTest, APlayersOffersOpenTheCompensationTodaysDealsAndTheNewestOfferInTurn) {
    // The program's own game rows: the store manager, whose purchase flow claims the offers, is
    // one of them.
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    const nlohmann::json offers = nlohmann::json::array({
        HccOffer("home-comp", 0, 0, 1, nullptr, now),
        HccOffer("home-deal-low", 100, 0, 10, nullptr, now),
        HccOffer("home-deal-high", 0, 20, 30, nullptr, now),
        HccOffer("home-pack-1", 50, 0, 20, "home-pack", now),
        HccOffer("home-pack-2", 60, 0, 20, "home-pack", now),
    });
    nlohmann::json receipts = nlohmann::json::array();
    for (const auto& offer : offers) {
        // Triggered moments ago: new to the player.
        receipts.push_back({{"offerId", offer["id"]}, {"triggeredDate", HccIso(now - 20)}, {"numTimesClaimed", 0}, {"offer", offer},
                            {"lastClaimDate", nullptr}});
    }
    fixture.SetSyncSection("offerReceipts", receipts.dump());
    fixture.SetOffers(nlohmann::ordered_json::parse(offers.dump()));
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-offers-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    HccOffersSeen seen;
    HccBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        seen.reached = true;
        QuarnScreenManager* screens = Game::ScreenManager();
        const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
        ASSERT_NE(chains, nullptr);
        // The fixture's server flags leave game-currency purchases off, and a claim goes through
        // the same purchase flow as a purchase.
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);

        // The launch: the compensation deal, claimed (not dismissed) on the fixture.
        UIHomeNewSpecialOfferPopup* special = nullptr;
        ASSERT_TRUE(HccRunUntil(host, [&] { return (special = HccOpenPopup<UIHomeNewSpecialOfferPopup>(PopupNames::NewSpecialOfferPopup)) != nullptr; }));
        seen.compensationShown = special->m_offerName->GetText();
        seen.compensationLayout = special->Behaviour()->CurrentLayout() == store::UINewSpecialOfferPopup::Layout::Compensation;
        seen.closeHidden = !HccShown(&special->m_closeButton->GetGameObject());
        special->OnBackButton();
        host.RunFrames(10, 30.0);
        seen.backKept = HccOpenPopup<UIHomeNewSpecialOfferPopup>(PopupNames::NewSpecialOfferPopup) != nullptr;
        // The popup over the home screen, captured as a PNG and read back.
        std::filesystem::create_directories(data / "pngs");
        std::string specialError;
        const std::filesystem::path specialPng = data / "pngs" / "NewSpecialOfferPopup.png";
        if (kiln::WritePng(host.Capture(), specialPng, &specialError)) seen.compensationPicture = kiln::ReadPng(specialPng, &specialError);
        special->m_buyButton->onClick.Invoke();
        seen.claimedClosed = HccRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        for (const std::string& shown : HeadlessClientScene::ScreenStack(*screens)) seen.stackAfterClaim += shown + " ";
        host.RunFrames(2, 30.0);

        // A later launch: today's deals, the claimed compensation no longer among the offers.
        HomePopupChains::HasJustLaunchedApp = true;
        HccArriveAgain(host);
        UIHomeOffersPopup* deals = nullptr;
        ASSERT_TRUE(HccRunUntil(host, [&] { return (deals = HccOpenPopup<UIHomeOffersPopup>(PopupNames::HomeScreenOffersPopup)) != nullptr; }));
        host.RunFrames(2, 30.0);
        for (std::size_t slot = 0; slot < UIHomeOffersPopup::k_rowSlots; ++slot) {
            if (!HccShown(deals->m_rowPanels[slot])) continue;
            seen.rowNames.push_back(deals->m_rowNames[slot]->GetText());
            seen.rowPrices.push_back(deals->m_rowPrices[slot]->GetText());
            seen.rowBuyable.push_back(HccShown(&deals->m_rowBuyButtons[slot]->GetGameObject()));
        }
        seen.title = deals->m_titleLabel->GetText();
        // The popup over the home screen, captured as a PNG and read back.
        const std::filesystem::path png = data / "pngs" / "HomeScreenOffersPopup.png";
        std::string pngError;
        if (kiln::WritePng(host.Capture(), png, &pngError)) seen.dealsPicture = kiln::ReadPng(png, &pngError);
        seen.offerAmount = deals->m_sizeAnimatorObject->GetInteger("OfferAmount");
        // The list marks the rows near its middle seen as it is laid out and as it moves.
        const auto* offers = dynamic_cast<const store::OffersManager*>(Game::OffersManager());
        ASSERT_NE(offers, nullptr);
        const auto stillNew = [offers] {
            std::vector<bool> flags;
            for (const char* id : {"home-deal-high", "home-deal-low"}) {
                const auto receipt = offers->GetValidOfferById(id);
                flags.push_back(receipt != nullptr && receipt->IsNew);
            }
            return flags;
        };
        seen.newBeforeDrag = stillNew();
        HccDrag(host, {0.5f, 0.40f}, {0.5f, 0.75f});
        seen.newAfterDrag = stillNew();
        seen.doNotShowOffered = HccShown(deals->m_doNotShowContainerObject) && !HccShown(deals->m_doNotShowHighlightObject);
        deals->m_doNotShowButton->onClick.Invoke();
        seen.highlightAfterToggle = HccShown(deals->m_doNotShowHighlightObject);
        seen.serverTimeAtClose = Game::ServerTime();
        deals->m_closeButton->onClick.Invoke();
        ASSERT_TRUE(HccRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }));
        if (const Save* save = SaveManager::Current()) seen.hiddenUntil = save->m_offerPopupHiddenUntil;

        // Later arrivals: the newest offer each time, seen once shown; back closes a normal offer.
        for (int arrival = 0; arrival < 2; ++arrival) {
            HccArriveAgain(host);
            special = nullptr;
            if (!HccRunUntil(host, [&] { return (special = HccOpenPopup<UIHomeNewSpecialOfferPopup>(PopupNames::NewSpecialOfferPopup)) != nullptr; }))
                break;
            host.RunFrames(2, 30.0);
            seen.newest.push_back(special->m_offerName->GetText());
            special->OnBackButton();
            seen.backClosedNewest = HccRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
            if (!seen.backClosedNewest) break;
        }
        for (const std::string& line : chains->Log()) seen.chainLog += line + "; ";
    }, out);
    std::vector<std::string> claims;
    for (const testing::RecordedRequest& request : fixture.Requests()) {
        if (request.path != "api/game/claimofferv3") continue;
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        claims.push_back(body.is_object() ? body.value("offerId", std::string()) : std::string("(unreadable)"));
    }
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(seen.reached) << out.str();
    EXPECT_EQ(seen.compensationShown, "Offer home-comp") << seen.chainLog;
    EXPECT_TRUE(seen.compensationLayout);
    EXPECT_TRUE(seen.closeHidden);
    ASSERT_TRUE(seen.compensationPicture);
    const auto at = [](const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
        const kiln::Color32 found = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                             static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
        const kiln::Color32 want = kiln::ToColor32(colour);
        return std::abs(found.r - want.r) <= 2 && std::abs(found.g - want.g) <= 2 && std::abs(found.b - want.b) <= 2;
    };
    EXPECT_TRUE(at(*seen.compensationPicture, 0.1f, 0.5f, HomeOfferPopupColours::SpecialOffer)) << "the backdrop";
    EXPECT_TRUE(at(*seen.compensationPicture, 0.5f, 0.34f, HomeOfferPopupColours::Buy)) << "the claim button";
    EXPECT_TRUE(at(*seen.compensationPicture, 0.86f, 0.89f, HomeOfferPopupColours::SpecialOffer)) << "no close button";
    EXPECT_TRUE(seen.backKept) << "a compensation deal takes the back press";
    EXPECT_TRUE(seen.claimedClosed) << seen.stackAfterClaim << "\n" << out.str();
    EXPECT_EQ(claims, std::vector<std::string>{"home-comp"});
    // Highest priority first; the group's row shows its first offer and its counter, no buy.
    EXPECT_EQ(seen.rowNames, (std::vector<std::string>{"Offer home-deal-high", "Offer home-pack-1", "Offer home-deal-low"})) << seen.chainLog;
    EXPECT_EQ(seen.rowPrices.size(), 3u);
    if (seen.rowPrices.size() == 3u) {
        EXPECT_EQ(seen.rowPrices[0], "20");
        EXPECT_EQ(seen.rowPrices[2], "100");
    }
    EXPECT_EQ(seen.rowBuyable, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(seen.title, "Today's offers") << "the English text of TODAYS_OFFERS";
    EXPECT_EQ(seen.offerAmount, 3);
    ASSERT_TRUE(seen.dealsPicture);
    const auto is = [&image = *seen.dealsPicture](float x, float y, kiln::Color colour) {
        const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                          static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
        const kiln::Color32 want = kiln::ToColor32(colour);
        return std::abs(at.r - want.r) <= 2 && std::abs(at.g - want.g) <= 2 && std::abs(at.b - want.b) <= 2;
    };
    EXPECT_TRUE(is(0.06f, 0.5f, HomeOfferPopupColours::DailyDeals)) << "the backdrop";
    EXPECT_TRUE(is(0.11f, 0.68f, HomeOfferPopupColours::Row)) << "the first row";
    EXPECT_TRUE(is(0.76f, 0.68f, HomeOfferPopupColours::Buy)) << "the first row's buy button";
    EXPECT_TRUE(is(0.15f, 0.56f, HomeOfferPopupColours::DailyDeals)) << "between the first two rows";
    EXPECT_TRUE(is(0.15f, 0.25f, HomeOfferPopupColours::DailyDeals)) << "the third row is clipped below the list";
    EXPECT_EQ(seen.newBeforeDrag, (std::vector<bool>{false, true})) << "the row below the list's middle is not seen yet";
    EXPECT_EQ(seen.newAfterDrag, (std::vector<bool>{false, false})) << "the drag brought the last row to the middle";
    EXPECT_TRUE(seen.doNotShowOffered);
    EXPECT_TRUE(seen.highlightAfterToggle);
    const double hiddenFor = (seen.hiddenUntil - seen.serverTimeAtClose).TotalHours();
    EXPECT_NEAR(hiddenFor, 24.0, 0.1) << "today's deals hidden for a day";
    // The one offer no view has marked seen (the group's second), once: shown, it is seen, and
    // the next arrival finds no new offer.
    EXPECT_EQ(seen.newest, (std::vector<std::string>{"Offer home-pack-2"})) << seen.chainLog;
    EXPECT_TRUE(seen.backClosedNewest);
}

TEST(HomeChainsCompositionTest, APlayerOutsideAClubClosingAPopupAtHomeUnlocksTheClubsTab) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const auto clubs = testing::FixtureClubRest::Latest();
    ASSERT_TRUE(clubs);
    clubs->NoStartingClub();
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-clubs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, outsideClub = false, requirement = false, closed = false, unlocked = false, blocker = false;
    std::string chainLog;
    HccBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, true);
        const auto* state = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        outsideClub = state != nullptr && !state->IsUserInClub();
        const SessionState* session = Game::BackendSessionState();
        requirement = session != nullptr && session->HasReachedClubsLeagueRequirement();
        if (Save* save = SaveManager::Current()) save->m_hasOpenedClubsFirstTime = false;
        const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
        ASSERT_NE(chains, nullptr);
        ASSERT_TRUE(HccRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }));
        WhatsNewNadiraPopupData line;
        line.TextLocKey = "GENERAL_BUTTON_OK";
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::WhatsNewUpdatePopup), EventParameter(line)}));
        UIHomeWhatsNewNarratorPopup* narrator = nullptr;
        ASSERT_TRUE(HccRunUntil(host, [&] {
            return (narrator = HccOpenPopup<UIHomeWhatsNewNarratorPopup>(PopupNames::WhatsNewUpdatePopup)) != nullptr;
        }));
        narrator->m_closeButton->onClick.Invoke();
        closed = HccRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        host.RunFrames(2, 30.0);
        const auto* bottomBar = dynamic_cast<const UIBottomBar*>(screens->GetOverlay(OverlayNames::BottomBar));
        unlocked = bottomBar != nullptr && bottomBar->ClubsUnlockedThisSession();
        const FirstRunRow* firstRun = ComposedFirstRun();
        const FTUEUI* overlay = firstRun != nullptr ? firstRun->Overlay() : nullptr;
        blocker = overlay != nullptr && overlay->IsShowingInputBlockerOutsideFTUE;
        for (const std::string& entry : chains->Log()) chainLog += entry + "; ";
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(outsideClub) << "the fixture holds the player in no club";
    ASSERT_TRUE(requirement) << "the player is past the clubs' league requirement";
    EXPECT_TRUE(closed);
    EXPECT_NE(chainLog.find("closed WhatsNewUpdatePopup; clubs unlock animation"), std::string::npos) << chainLog;
    EXPECT_TRUE(unlocked) << chainLog;
    EXPECT_TRUE(blocker) << "the first-run overlay's blocker points at the clubs tab";
    int reports = 0;
    for (const auto& [name, payload] : productAnalytics.Events()) reports += name == "Club.Unlocked" ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

// The player bar over the home screen in the booted program reads the game's rows: the team score is
// the card manager's score of the selected loadout, and the account is not linked to the social
// network. The fixture's player is past the easy races, but the fixture's content names no
// division the league knows (every index is outside 0 to 12), so the leaderboard button stays
// hidden.
TEST(HomeChainsCompositionTest, ThePlayerBarShowsTheSelectedLoadoutsTeamScoreAndNoLeaderboardWithoutKnownDivisions) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-bar-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, loggedIn = true, leaderboardShown = false, scoreShown = false;
    std::optional<int64_t> expected;
    std::string scoreText;
    PlayerBarState state;
    HccBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* home = screens != nullptr ? dynamic_cast<UIHomeScreen*>(screens->CurrentScreen()) : nullptr;
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(HomePopupButtonHooks::Hooks().playerBar);
        // What lands after the first screen is drawn at the next profile change.
        host.RunFrames(5, 30.0);
        EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
        reached = true;
        state = HomePopupButtonHooks::Hooks().playerBar();
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        if (loadouts != nullptr && cards != nullptr && loadouts->SelectedLoadout() != nullptr)
            expected = cards->GetTeamScore(loadouts->SelectedLoadout()->Data);
        auto* playerBar = dynamic_cast<UIPlayerBar*>(screens->GetOverlay(OverlayNames::PlayerBar));
        ASSERT_NE(playerBar, nullptr);
        ASSERT_TRUE(playerBar->IsOpen()) << "the player bar is open over the home screen";
        const HomePlayerBarWidgets& bar = playerBar->m_widgets;
        loggedIn = bar.buttonAnimator->GetBool("IsLoggedIn");
        leaderboardShown = HccShown(bar.leaderboardButton);
        scoreShown = HccShown(&bar.teamScore->GetGameObject());
        scoreText = bar.teamScore->GetText();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(expected) << "the program holds a selected loadout";
    EXPECT_EQ(state.teamScore, expected);
    EXPECT_TRUE(scoreShown);
    EXPECT_EQ(scoreText, std::to_string(*expected));
    EXPECT_TRUE(state.firstEasyRaceCompleted);
    EXPECT_FALSE(state.leaderboardDivisions);
    EXPECT_FALSE(leaderboardShown);
    EXPECT_FALSE(state.socialAssociated);
    EXPECT_FALSE(loggedIn);
}

ScreenNames HccCurrentScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->IsOpen() ? current->ScreenName() : ScreenNames::None;
}

// A store link arriving while the player is at home: the table of where home is when it arrives,
// and what the player sees (the store screen) at once or only after something else happens.
TEST(HomeChainsCompositionTest, ADeepLinkArrivingAtHomeOpensTheStoreOnAQuietHomeAndWaitsOtherwise) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-link-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    enum class Where { Quiet, UnderAPopup, Away };
    struct Case {
        const char* name;
        Where where;
    };
    struct Seen {
        const char* name = "";
        bool storeAtOnce = false, heldAtOnce = false, storeAfter = false;
        std::string chainLog;
    };
    const std::vector<Case> cases = {{"a quiet home", Where::Quiet}, {"home under a popup", Where::UnderAPopup}, {"away from home", Where::Away}};
    std::vector<Seen> seen(cases.size());
    bool reached = false;
    HccBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
        const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
        ASSERT_NE(links, nullptr);
        ASSERT_NE(chains, nullptr);
        reached = true;
        for (std::size_t index = 0; index < cases.size(); ++index) {
            const Case& c = cases[index];
            Seen& r = seen[index];
            r.name = c.name;
            SCOPED_TRACE(c.name);
            // Home, quiet: the launch's popups closed.
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            ASSERT_TRUE(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::HomeScreen; }));
            host.RunFrames(5, 30.0);
            screens->CloseAllPopups();
            ASSERT_TRUE(HccRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }));
            host.RunFrames(2, 30.0);
            UIHomeWhatsNewNarratorPopup* narrator = nullptr;
            if (c.where == Where::UnderAPopup) {
                WhatsNewNadiraPopupData line;
                line.TextLocKey = "GENERAL_BUTTON_OK";
                EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(EventParameterArray{
                                                                                  EventParameter(PopupNames::WhatsNewUpdatePopup), EventParameter(line)}));
                ASSERT_TRUE(HccRunUntil(host, [&] {
                    return (narrator = HccOpenPopup<UIHomeWhatsNewNarratorPopup>(PopupNames::WhatsNewUpdatePopup)) != nullptr;
                }));
            } else if (c.where == Where::Away) {
                QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
                ASSERT_TRUE(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::SpinnerScreen; }));
            }
            // The link arrives (the platform hands its data to the processor, which announces it).
            ASSERT_TRUE(links->TryProcessDeepLinkData(deeplinks::DeepLinkData{{"DeepLinkAction", "GotoStore"}, {"StoreSection", "SpecialOffer"}}));
            r.storeAtOnce = static_cast<bool>(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::StoreScreen; }, 5.0));
            r.heldAtOnce = links->HasCachedAction();
            // What ends the wait: the popup closing, or the next arrival at home.
            if (narrator != nullptr) narrator->m_closeButton->onClick.Invoke();
            if (c.where == Where::Away) QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            r.storeAfter = static_cast<bool>(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::StoreScreen; }));
            for (const std::string& line : chains->Log()) r.chainLog += line + "; ";
        }
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    const auto& [quiet, popup, away] = std::tie(seen[0], seen[1], seen[2]);
    EXPECT_TRUE(quiet.storeAtOnce) << quiet.chainLog;
    EXPECT_FALSE(quiet.heldAtOnce) << "the link was acted on, not kept for a later check";
    EXPECT_NE(quiet.chainLog.find("deep link received"), std::string::npos) << quiet.chainLog;
    for (const Seen* waited : {&popup, &away}) {
        SCOPED_TRACE(waited->name);
        EXPECT_FALSE(waited->storeAtOnce) << waited->chainLog;
        EXPECT_TRUE(waited->heldAtOnce);
        EXPECT_TRUE(waited->storeAfter) << waited->chainLog;
    }
}

// The campaigns' periodic updates, stopped while the player was elsewhere, run again from the
// next entrance of the home screen; a running manager is left as it is.
TEST(HomeChainsCompositionTest, HomesEntranceStartsTheStoppedCampaignUpdatesAgain) {
    const std::string credential = "user:home-campaigns";
    testing::CampaignsFixture campaigns(credential);
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-campaigns-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const auto whole = [](const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string bundle = (data / "ca-bundle.pem").string();
    std::ofstream(bundle) << whole(fixture.CaFile()) << whole(campaigns.CaFile());
    PlatformDataServices* dataServices = nullptr;
    std::ostringstream out;
    using State = marketing::QZCampaignManager::State;
    std::optional<State> started, stopped, away, atHome, again;
    HccBoot(fixture, data / "client", [&](kiln::HeadlessHost& host) {
        ASSERT_NE(dataServices, nullptr);
        // The boot gives the user details the backend's user id after the login; the fixture's
        // tokens carry none, so the test gives the id the login would have.
        if (UserDetails::UserId().empty() && Game::UserDetails() != nullptr) Game::UserDetails()->SetId("player-7");
        const auto manager = [&] { return dataServices->CampaignManager()->Manager(); };
        const auto state = [&]() -> std::optional<State> {
            return manager() != nullptr ? std::optional<State>(manager()->CurrentState()) : std::nullopt;
        };
        HccRunUntil(host, [&] { return state() == State::Running; }, 30.0);
        started = state();
        if (started != State::Running) return;
        QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        ASSERT_TRUE(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::SpinnerScreen; }));
        manager()->StopUpdatingCampaigns();
        stopped = state();
        host.RunFrames(10, 30.0);
        away = state();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ASSERT_TRUE(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::HomeScreen; }));
        atHome = state();
        // Home again with the updates running: they go on.
        HccArriveAgain(host);
        ASSERT_TRUE(HccRunUntil(host, [] { return HccCurrentScreen() == ScreenNames::HomeScreen; }));
        again = state();
    }, out, bundle, [&](ClientParties& parties) {
        dataServices = dynamic_cast<PlatformDataServices*>(parties.data);
        if (dataServices == nullptr) return;
        auto remote = std::make_shared<marketing::ScriptedSuiteRemoteConfig>(marketing::ScriptedSuiteRemoteConfig::Values{{"QPCampaign_Home", "h1"}});
        dataServices->CampaignManager()->Deploy({marketing::QZQuarnCampaignsSettings(campaigns.Origin(), credential), remote});
    });
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(started, State::Running) << "the campaigns started after the login\n" << out.str();
    EXPECT_EQ(stopped, State::Stopped);
    EXPECT_EQ(away, State::Stopped) << "nothing elsewhere starts them";
    EXPECT_EQ(atHome, State::Running) << "home's entrance started them again";
    EXPECT_EQ(again, State::Running);
}

}  // namespace
}  // namespace pitlune::client
