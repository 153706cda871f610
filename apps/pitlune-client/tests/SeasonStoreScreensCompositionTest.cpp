// The CC store's hub, series asset screen and overlays, the hall of fame popup and the perks
// widget in the booted program against the fixture backend, on the virtual clock. The store's
// balance and cards follow the purchase replies (never a local deduction), leaving the hub with
// nothing left opens the season refresh complete popup, the hall of fame lists the catalogue of
// a season against the player's inventory of that season, steps seasons with one request per
// season and reports every tab view but the first after showing. Each screen is captured as a
// PNG and its backdrop read back.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "features/home/module/FirstScreen.h"
#include "backend/sync/SessionState.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Png.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/season/module/HallOfFameScreens.h"
#include "features/season/module/LeagueScreens.h"
#include "features/season/module/SeasonCCStoreScreens.h"
#include "features/season/module/SeasonRefreshScreens.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "ui/widgets/testing/ScopedWidgetPalette.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/WidgetServices.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/ui/SeasonCCStore.h"
#include "features/store/ui/StoreCardWidgets.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// One id serves the session claims, the profile edits, the hall of fame path and the profile that
// opens that popup. They have to agree, or a scripted reply would sit under a path the client
// never asks for.
constexpr const char* kSssPlayer = "5d2e8a41-3c7b-4e90-8f12-6a4b3c2d1e07";

// The captures' folder: PITLUNE_CAPTURE_DIR when set (kept), else a temporary one (removed).
struct SssCaptures {
    // An empty PITLUNE_CAPTURE_DIR counts as unset. The process id in the temporary folder's name
    // keeps test processes running at the same time out of each other's captures, since the
    // destructor deletes the whole folder.
    SssCaptures() {
        const char* kept = std::getenv("PITLUNE_CAPTURE_DIR");
        keep = kept != nullptr && *kept != '\0';
        folder = keep ? std::filesystem::path(kept) : std::filesystem::temp_directory_path() / ("pitlune-season-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    // A folder given by the environment stays, together with whatever it held before; the
    // temporary one goes with its contents.
    ~SssCaptures() {
        if (!keep) std::filesystem::remove_all(folder);
    }
    // The frame as a PNG, read back: the colour at a point given in shares of the width and
    // height from the bottom left; none when the capture failed.
    std::optional<kiln::Color32> Capture(kiln::HeadlessHost& host, const std::string& name, float x, float y, std::string& error) {
        // The frame goes through the file and back rather than being read from memory, so writing
        // and reading the PNG are exercised too. A failure of either leaves its reason in error,
        // which the callers pass as run.error and the tests compare with "".
        const std::string file = (folder / (name + ".png")).string();
        if (!kiln::WritePng(host.Capture(), file, &error)) return std::nullopt;
        const std::optional<kiln::CaptureImage> read = kiln::ReadPng(file, &error);
        if (!read) return std::nullopt;
        // Rows are stored from the top while y counts from the bottom, hence the flip. On a 1280
        // by 720 frame x 0.5 and y 0.05 give column 640 and row 720 - 1 - 36 = 683. Both shares
        // must be at least 0 and below 1: x = 1 would give column 1280 and y = 1 row -1.
        const auto px = static_cast<int32_t>(x * static_cast<float>(read->width));
        const auto py = read->height - 1 - static_cast<int32_t>(y * static_cast<float>(read->height));
        // Four bytes a pixel, row after row: pixel (640, 683) starts at byte (683 * 1280 + 640) *
        // 4.
        const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(read->width) + static_cast<std::size_t>(px)) * 4;
        return kiln::Color32{read->rgba[at], read->rgba[at + 1], read->rgba[at + 2], read->rgba[at + 3]};
    }
    bool keep = false;
    std::filesystem::path folder;
};

// A label's localisation parameters, joined by spaces.
template <class Label>
std::string SssParams(const Label* label) {
    // Parameters "20" and "7" read as "20 7". A null label and a label without parameters both
    // give an empty string, so a caller cannot tell them apart by the result.
    std::string joined;
    if (label == nullptr || !label->GetLocalisationParams()) return joined;
    for (const std::string& p : *label->GetLocalisationParams()) joined += (joined.empty() ? "" : " ") + p;
    return joined;
}

// Alpha is not compared, and each colour channel may be off by 3. An expected share of 0.08 is
// about 20 of 255, so 17 to 23 pass. A capture that failed counts as not near, which makes the
// backdrop check fail instead of crash.
bool SssNear(std::optional<kiln::Color32> seen, kiln::Color expected) {
    if (!seen) return false;
    const kiln::Color32 want = kiln::ToColor32(expected);
    return std::abs(seen->r - want.r) <= 3 && std::abs(seen->g - want.g) <= 3 && std::abs(seen->b - want.b) <= 3;
}

// Null until the current screen is both of type T and open, so it can be polled frame by frame: a
// test learns that the screen is ready and gets its pointer in one step. A pointer from an earlier
// call should not be relied on after the program has moved to another screen.
template <class T>
T* SssScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<T*>(screens->CurrentScreen()) : nullptr;
    return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

// Looks the overlay up by its name instead of asking for the current one, as it lies beside the
// screen. A wrong type and a closed overlay both read as null.
template <class T>
T* SssOverlay(OverlayNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* overlay = screens != nullptr ? dynamic_cast<T*>(screens->GetOverlay(name)) : nullptr;
    return overlay != nullptr && overlay->IsOpen() ? overlay : nullptr;
}

// The same reading for a popup: null covers a missing manager, another type and a popup that
// exists but is closed.
template <class T>
T* SssPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* popup = screens != nullptr ? dynamic_cast<T*>(screens->GetPopup(name)) : nullptr;
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

// False also before the popup has opened. A wait for the end of a purchase therefore pairs it with
// the number of requests seen; alone it could be satisfied on the very first frame.
bool SssLoadingOpen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(PopupNames::LoadingPopup);
}

// The booted program with the game side of the fixture; the play runs at the first screen.
class SssRig {
public:
    // The claims carry the same user id that the profile edits below use, and both settings are
    // made before Boot starts the program.
    SssRig() {
        backend.SetClaims(nlohmann::json{{"userId", kSssPlayer}});
        backend.EnableGameSide();
    }
    // Public because the plays script replies on it and count its requests while the program runs.
    // It belongs to the rig, so the rig has to live until Boot has returned.
    testing::FixtureBackend backend;

    // The play runs inside this call and its captures by reference are filled when it returns.
    // Pointers to screens must not leave the play; the run structs carry plain values out instead.
    // A nonzero result comes with its explanation in text.
    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        return boot_rig::BootOnFixture(backend, "pitlune-client-season-store", play, text);
    }

    // The player in that season (the content's cards are of season 1): on the server, whose
    // replies carry the profile from now on, and in the session the boot's replies filled.
    void InSeason(SessionState& session, int32_t season) {
        // Both sides are needed. With the session alone the next reply carrying a profile would
        // put the old season back; with the server alone the session would keep the old season
        // until such a reply came.
        backend.SetProfileValue(kSssPlayer, "season", season);
        session.UserSeason = season;
    }

    // A purchase reply: the player's profile as the server holds it with that balance, and the
    // card's new record.
    void ScriptPurchase(int64_t balance, const std::string& cardId, int32_t amount) {
        // A copy of the profile is changed, so the rest of the user stays as the server has it and
        // the fixture's own record keeps its balance. Call this ahead of the purchase it is to
        // answer; the store play scripts a fresh reply before each of its three purchases.
        nlohmann::ordered_json user = backend.Profile(kSssPlayer);
        user["softCurrency2"] = balance;
        nlohmann::ordered_json reply;
        reply["user"] = user;
        reply["cardRecord"] = {{"level", 0}, {"amount", amount}, {"cardId", cardId}};
        testing::ScriptedReply scripted;
        scripted.body = testing::FixtureBackend::WithSessionNonce(reply.dump(), testing::FixtureBackend::MakeNonce());
        backend.Script("api/game/ccpurchase_v2", scripted);
    }
};

// Fills the store's key from a catalogue card, so a play can buy without going through a tile. The
// enums travel as their integer values, the form the key's fields take.
CCStoreCard SssStoreCard(const Card& card) {
    CCStoreCard key;
    key.guid = card.GUID;
    key.name = card.Name;
    key.rarity = static_cast<int32_t>(card.CardRarity);
    key.cardType = static_cast<int32_t>(card.CardType);
    key.series = card.Series;
    key.ccStorePrice = card.CCStorePrice;
    key.ccAmountAfterUnlock = card.CCAmountAfterUnlock;
    return key;
}

// Everything here is copied out during the play, as the checks run after the program has ended.
// The starting values are ones the checks reject, so a step that was never reached fails its
// check: false for what should be shown, equal refresh counts where the second must be greater.
struct SssStoreRun {
    std::string error;
    // The hub.
    bool hubShown = false, pointsOverlay = false, mainOverlay = false;
    std::string hubTitleParams, expectedYear, pointsAtHub, balanceAtHub;
    bool hubBackdrop = false;
    // The asset screen.
    int32_t series = 0;
    bool assetShown = false, assetBackdrop = false;
    std::string seriesNameKey;
    std::vector<std::pair<int32_t, int32_t>> shownOrder;  // rarity, card type
    // Counts the tiles switched on in the card panel, to be compared with the number of cards in
    // shownOrder.
    std::size_t tilesActive = 0;
    std::string firstTilePrice, firstTileName;
    float parallaxX = 0.0f;
    // A purchase.
    std::vector<std::string> purchaseBodies;
    bool loadingClosed = false;
    int32_t refreshesBefore = 0, refreshesAfter = 0;
    std::string pointsAfter;
    // The value -1 differs from the balance expected after the purchase, which is the hub's
    // balance plus 777.
    int64_t balanceAfter = -1;
    // A failed purchase.
    std::string pointsAfterFailure;
    bool loadingClosedAfterFailure = false;
    // Back from the hub.
    std::vector<PopupNames> popupsAskedWithPoints, popupsAskedWithoutPoints;
};

// The steps build on each other: a purchase that succeeds, one that is refused, then one that
// leaves a balance of 0. The fixture's request list is never cleared, so the waits look for one,
// two and three requests in turn; a purchase added in between shifts the later counts.
SssStoreRun PlayStore() {
    SssRig rig;
    SssCaptures captures;
    SssStoreRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            // Declared before the subscription that writes to it, so it is destroyed after it and
            // no event can reach a dead list.
            std::vector<PopupNames> asked;
            RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
                // The pointer form of any_cast gives null for an event whose payload is of another
                // type, which is then passed over instead of throwing.
                if (const auto* name = std::any_cast<PopupNames>(&p)) asked.push_back(*name);
            }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
            SessionState* session = Game::BackendSessionState();
            // The casts go from what Game hands out to the concrete classes. A service that is
            // absent and one of another class both come out null and end the play with a message.
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            auto* store = dynamic_cast<SeasonCCStore*>(Game::SeasonCCStore());
            if (session == nullptr || cards == nullptr || store == nullptr) {
                run.error = "no session, cards or store";
                return;
            }
            rig.InSeason(*session, 1);
            // This value holds if the hub never opens. Once it is open the year is computed again,
            // since the season may have changed while frames ran.
            run.expectedYear = SeasonScoreCalculator::FullYearFromSeason(session->UserSeason);
            QuarnScreenManager::GoToScreen(ScreenNames::CCStoreHubScreen);
            UIGameCCStoreHubScreen* hub = nullptr;
            // The predicate also assigns hub, so after a successful wait the pointer is the one
            // that was seen open. On a timeout the play ends here and the test stops at its check
            // of hubShown.
            run.hubShown = boot_rig::RunUntil(host, [&] { return (hub = SssScreen<UIGameCCStoreHubScreen>()) != nullptr; });
            if (!run.hubShown) return;
            // Taken again right when the hub is up: a late boot reply can move UserSeason during
            // the wait, and the title is to be compared with the season it was made from.
            run.expectedYear = SeasonScoreCalculator::FullYearFromSeason(session->UserSeason);
            // Half a second of virtual time lets the overlays open and the screen settle before
            // anything is read or captured.
            boot_rig::RunFor(host, 0.5);
            // The boot's later replies may bring the sample's season back.
            rig.InSeason(*session, 1);
            run.hubTitleParams = SssParams(hub->m_titleLabel);
            auto* points = SssOverlay<UIGameCCPointsOverlay>(OverlayNames::CCPointsOverlay);
            run.pointsOverlay = points != nullptr;
            run.mainOverlay = SssOverlay<UIGameCCStoreMainOverlay>(OverlayNames::CCStoreMainOverlay) != nullptr;
            run.pointsAtHub = points != nullptr ? points->m_pointsLabel->GetText() : "";
            // Compared as text with the label, so the overlay has to print the bare number: 1234
            // as "1234", without a separator.
            run.balanceAtHub = std::to_string(session->CCPoints);
            // Reads the middle of the frame close to its bottom edge. The point has to lie on bare
            // backdrop; a widget moved there would put its own colour into the check.
            run.hubBackdrop = SssNear(captures.Capture(host, "CCStoreHubScreen", 0.5f, 0.05f, run.error), {0.08f, 0.16f, 0.12f, 1.0f});

            // The first series with cards this season.
            for (int32_t s = 1; s <= 12 && run.series == 0; ++s) {
                // Series count from 1 and run.series stays 0 until one is found, which also ends
                // the loop. Searching keeps the test independent of which series the sample
                // content fills.
                if (!CCStoreAssetCards(session->UserSeason, s).empty()) run.series = s;
            }
            if (run.series == 0) {
                run.error = "no series has cards in season " + std::to_string(session->UserSeason);
                return;
            }
            // Series 1 has button 0, hence the minus 1. The series is at least 1 here because of
            // the return above, so the index cannot wrap.
            hub->m_seriesButtons[static_cast<std::size_t>(run.series - 1)]->onClick.Invoke();
            UIGameCCStoreAssetScreen* asset = nullptr;
            run.assetShown = boot_rig::RunUntil(host, [&] { return (asset = SssScreen<UIGameCCStoreAssetScreen>()) != nullptr; });
            if (!run.assetShown) return;
            boot_rig::RunFor(host, 0.5);
            run.seriesNameKey = asset->m_seriesName->KeyText();
            // Keeps the order of the screen's own list as pairs of rarity and card type; the test
            // checks the sorting on these pairs after the program has ended.
            for (const auto& card : asset->ShownCards()) run.shownOrder.emplace_back(static_cast<int32_t>(card->CardRarity), static_cast<int32_t>(card->CardType));
            kiln::Transform& panel = asset->m_cardPanel->GetTransform();
            for (std::size_t i = 0; i < panel.GetChildCount(); ++i) {
                kiln::GameObject& tile = panel.GetChild(i).GetGameObject();
                // The panel may hold tiles that are switched off. Counting them would make the
                // number of tiles differ from the number of cards shown.
                if (!tile.IsActiveSelf()) continue;
                ++run.tilesActive;
                // The count has just been raised, so 1 marks the first active tile even when
                // inactive ones come before it in the panel.
                if (run.tilesActive == 1) {
                    auto* item = tile.GetComponent<UICCStoreItemCard>();
                    run.firstTilePrice = item != nullptr && item->m_price.Get() != nullptr ? item->m_price->GetText() : "";
                    auto* name = tile.GetComponentInChildren<QuarnText>();
                    run.firstTileName = name != nullptr ? name->GetText() : "";
                }
            }
            // The parallax follows half the content's position.
            asset->m_content->GetTransform().SetLocalPosition({40.0f, 0.0f, 0.0f});
            // One frame has to run for the screen to carry the content's new position over to the
            // parallax layer: 40 gives 20.
            host.RunFrames(1, 30.0);
            run.parallaxX = asset->m_parallax->GetTransform().GetLocalPosition().x;
            // Back to the start before the capture, so that the picture shows the screen
            // unscrolled.
            asset->m_content->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
            host.RunFrames(1, 30.0);
            run.assetBackdrop = SssNear(captures.Capture(host, "CCStoreAssetScreen", 0.5f, 0.02f, run.error), {0.10f, 0.12f, 0.20f, 1.0f});

            // A purchase: the balance and the cards come from the reply, which gives a balance no
            // local deduction would (the price is not taken off).
            const std::shared_ptr<Card> bought = asset->ShownCards().front();
            // A purchase that raises the balance is something no deduction could produce. With
            // 1000 points the reply says 1777; a client that worked the balance out itself would
            // show 1000 less the price.
            const int64_t replyBalance = session->CCPoints + 777;
            rig.ScriptPurchase(replyBalance, bought->GUID, 3);
            // Read before buying, since a rebuild of the list can only be told from the difference
            // between two counts.
            run.refreshesBefore = asset->Refreshes();
            store->BuyCCStoreItem(SssStoreCard(*bought));
            // Three conditions together: the request was made, the backend is idle again, and the
            // loading popup is gone. The popup's absence alone would hold before the purchase had
            // got under way, and the request alone would not mean that the reply was in.
            run.loadingClosed = boot_rig::RunUntil(host, [&] {
                return !SssLoadingOpen() && !rig.backend.RequestsTo("api/game/ccpurchase_v2").empty() && boot_rig::BackendIdle();
            });
            boot_rig::RunFor(host, 0.2);
            run.refreshesAfter = asset->Refreshes();
            for (const auto& request : rig.backend.RequestsTo("api/game/ccpurchase_v2")) run.purchaseBodies.push_back(request.body);
            // The overlay is looked up again after the purchase, so a closed one gives an empty
            // text and fails the comparison with the balance.
            points = SssOverlay<UIGameCCPointsOverlay>(OverlayNames::CCPointsOverlay);
            run.pointsAfter = points != nullptr ? points->m_pointsLabel->GetText() : "";
            run.balanceAfter = session->CCPoints;

            // A refused purchase changes nothing.
            testing::ScriptedReply refusal;
            // The refusal is scripted on the same path and used by the second purchase. Its body
            // holds neither a user nor a card record, so there is no new balance to take over.
            refusal.status = 400;
            refusal.body = R"({"message":"refused"})";
            rig.backend.Script("api/game/ccpurchase_v2", refusal);
            store->BuyCCStoreItem(SssStoreCard(*bought));
            run.loadingClosedAfterFailure = boot_rig::RunUntil(host, [&] {
                // The count includes the earlier purchase, so 2 means that the refused request has
                // been sent as well.
                return !SssLoadingOpen() && rig.backend.RequestsTo("api/game/ccpurchase_v2").size() == 2 && boot_rig::BackendIdle();
            });
            boot_rig::RunFor(host, 0.2);
            // Closes any popup the refusal opened, so that none lies over the hub in the next
            // part.
            Game::ScreenManager()->CloseAllPopups();
            boot_rig::RunFor(host, 0.2);
            run.pointsAfterFailure = points != nullptr ? points->m_pointsLabel->GetText() : "";

            // Back from the hub with points left: no popup; with none left: the refresh complete popup.
            QuarnScreenManager::GoToScreen(ScreenNames::CCStoreHubScreen);
            // Assigns hub anew: the program has been on the asset screen since the pointer was
            // last set.
            boot_rig::RunUntil(host, [&] { return (hub = SssScreen<UIGameCCStoreHubScreen>()) != nullptr; });
            boot_rig::RunFor(host, 0.3);
            // Emptied just before the press, so the list holds what the way out of the hub asks
            // for and not the popups of the purchases before it.
            asked.clear();
            hub->m_backButton->onClick.Invoke();
            boot_rig::RunFor(host, 0.5);
            run.popupsAskedWithPoints = asked;
            // A balance of 0 is the case that should bring up the refresh complete popup. The
            // amount goes from 3 to 4 as this is one more of the same card.
            rig.ScriptPurchase(0, bought->GUID, 4);
            store->BuyCCStoreItem(SssStoreCard(*bought));
            boot_rig::RunUntil(host, [&] {
                return !SssLoadingOpen() && rig.backend.RequestsTo("api/game/ccpurchase_v2").size() == 3 && boot_rig::BackendIdle();
            });
            QuarnScreenManager::GoToScreen(ScreenNames::CCStoreHubScreen);
            boot_rig::RunUntil(host, [&] { return (hub = SssScreen<UIGameCCStoreHubScreen>()) != nullptr; });
            boot_rig::RunFor(host, 0.3);
            // Cleared again, because the third purchase falls between the two presses of the back
            // button.
            asked.clear();
            hub->m_backButton->onClick.Invoke();
            boot_rig::RunFor(host, 0.5);
            run.popupsAskedWithoutPoints = asked;
        },
        text);
    // A message set inside the play comes first, being nearer to the cause. The program's text is
    // cut at 2000 characters to keep the failure readable.
    if (exitCode != 0 && run.error.empty()) run.error = "exit " + std::to_string(exitCode) + ": " + text.substr(0, 2000);
    return run;
}

TEST(SeasonStoreScreensComposition, TheCCStoreShowsTheSeriesCardsAndTheRepliesBalance) {
    const SssStoreRun run = PlayStore();
    // Checked before anything else, as the other fields hold starting values when the play ended
    // early and their failures would hide the reason.
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.hubShown);
    EXPECT_TRUE(run.pointsOverlay);
    EXPECT_TRUE(run.mainOverlay);
    // Searches for the year instead of comparing the whole string, so further title parameters
    // would not break the check.
    EXPECT_NE(run.hubTitleParams.find(run.expectedYear), std::string::npos) << run.hubTitleParams;
    EXPECT_EQ(run.pointsAtHub, run.balanceAtHub);
    EXPECT_TRUE(run.hubBackdrop);

    ASSERT_TRUE(run.assetShown);
    EXPECT_NE(run.seriesNameKey.find("CCSTORE_SERIES_ASSETS_" + std::to_string(run.series)), std::string::npos) << run.seriesNameKey;
    ASSERT_FALSE(run.shownOrder.empty());
    EXPECT_EQ(run.tilesActive, run.shownOrder.size());
    // Compares neighbours. The pairs (3, 1), (3, 0), (2, 1) pass; (2, 1) followed by (3, 0) fails.
    // Two cards with equal rarity and type pass in either order, so nothing is asserted about how
    // ties are sorted.
    for (std::size_t i = 1; i < run.shownOrder.size(); ++i) {
        // Rarity, highest first; within one rarity drivers before car parts.
        EXPECT_TRUE(run.shownOrder[i - 1].first > run.shownOrder[i].first ||
                    (run.shownOrder[i - 1].first == run.shownOrder[i].first && run.shownOrder[i - 1].second >= run.shownOrder[i].second))
            << i;
    }
    EXPECT_FALSE(run.firstTilePrice.empty());
    EXPECT_FALSE(run.firstTileName.empty());
    EXPECT_FLOAT_EQ(run.parallaxX, 20.0f);
    EXPECT_TRUE(run.assetBackdrop);

    ASSERT_GE(run.purchaseBodies.size(), 1u);
    EXPECT_NE(run.purchaseBodies[0].find("\"cardId\""), std::string::npos) << run.purchaseBodies[0];
    EXPECT_TRUE(run.loadingClosed);
    EXPECT_GT(run.refreshesAfter, run.refreshesBefore) << "the cards changed: the list is rebuilt";
    EXPECT_EQ(run.pointsAfter, std::to_string(run.balanceAfter));
    EXPECT_EQ(run.balanceAfter, std::stoll(run.balanceAtHub) + 777) << "the reply's balance, not a local deduction";

    EXPECT_TRUE(run.loadingClosedAfterFailure);
    // Both texts come from the same label, before and after the refusal. Equality shows that the
    // price was not taken off while the request was on its way and then left off.
    EXPECT_EQ(run.pointsAfterFailure, run.pointsAfter);

    // Looks for one popup in the list, as leaving the hub may ask for others too.
    const auto asked = [](const std::vector<PopupNames>& list) {
        return std::find(list.begin(), list.end(), PopupNames::SeasonRefreshCompletePopup) != list.end();
    };
    EXPECT_FALSE(asked(run.popupsAskedWithPoints));
    EXPECT_TRUE(asked(run.popupsAskedWithoutPoints));
}

// --- the hall of fame ---------------------------------------------------------------------------

struct SssFameRun {
    // Starting values oppose the expected ones where they can: componentsOn starts true because
    // the test wants it false, and the content height starts at -1, which no list has.
    std::string error;
    int32_t season = -1;
    bool shown = false;
    std::vector<std::string> reportsBeforeReply;
    std::vector<std::string> reportsAfterReply;
    std::string year;
    bool driversOn = false, componentsOn = true, driversTabActive = false;
    std::size_t catalogueDrivers = 0;
    std::string heldLabel, maxLabel;
    std::size_t viewsShown = 0, locksShown = 0;
    float driversContentHeight = -1.0f;
    bool backdrop = false;
    std::string medalsHeld, medalsMax;
    bool medalsOn = false;
    std::vector<std::string> reportsAfterMedals;
    // Running totals of hall of fame requests, read at three moments. The test looks at their
    // differences, so requests made earlier in the play do not matter.
    std::size_t requestsBeforeStepping = 0, requestsAfterBack = 0, requestsAfterForward = 0;
    std::string yearAfterBack, yearAfterForward;
    std::string tabAfterStepping;
};

SssFameRun PlayHallOfFame() {
    SssRig rig;
    SssCaptures captures;
    SssFameRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            SessionState* session = Game::BackendSessionState();
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            if (session == nullptr || cards == nullptr) {
                run.error = "no session or cards";
                return;
            }
            rig.InSeason(*session, 2);
            // The season comes from the session instead of being written out, and the scripted
            // path, the medals, the catalogue and the expected year all follow from it.
            run.season = session->PreviousUserSeason();
            run.year = SeasonScoreCalculator::FullYearFromSeason(run.season);
            // The player's inventory of that season: the first two catalogue drivers and two medals.
            auto drivers = cards->GetUniqueDriversExcludingLegendaryAndTestDrivers(run.season);
            // The first query leaves the legendary drivers out, so they are fetched separately and
            // appended. The popup's maximum is checked against the sum of both.
            const auto legendary = cards->GetUniqueLegendaryDrivers(run.season);
            drivers.insert(drivers.end(), legendary.begin(), legendary.end());
            run.catalogueDrivers = drivers.size();
            nlohmann::ordered_json reply;
            reply["drivers"] = nlohmann::ordered_json::array();
            // With fewer than two drivers in the catalogue the loop stops early instead of reading
            // past the end, and the test then reports the short catalogue itself.
            for (std::size_t i = 0; i < std::min<std::size_t>(2, drivers.size()); ++i) {
                reply["drivers"].push_back({{"level", 4}, {"amount", 1}, {"cardId", drivers[i]->GUID}});
            }
            reply["carparts"] = nlohmann::ordered_json::array();
            // Two medals for the season. Their list shows the number held against itself, so the
            // test expects "2" and "/2" where the drivers show 2 of the whole catalogue.
            reply["medals"] = nlohmann::ordered_json::array(
                {{{"grandPrixId", "gp-1"}, {"season", run.season}, {"difficulty", 1}, {"tier", 2}, {"icon", "Theme"}, {"dateAwarded", "2026-03-01T10:00:00Z"}},
                 {{"grandPrixId", "gp-2"}, {"season", run.season}, {"difficulty", 2}, {"tier", 0}, {"icon", "Theme"}, {"dateAwarded", "2026-04-01T10:00:00Z"}}});
            // Built from the player's id and the season exactly as the client requests it; the
            // wait below for a request to this path depends on the match.
            const std::string path = "api/game/halloffame/" + std::string(kSssPlayer) + "/" + std::to_string(run.season);
            testing::ScriptedReply held;
            held.body = testing::FixtureBackend::WithSessionNonce(reply.dump(), testing::FixtureBackend::MakeNonce());
            // The fixture keeps this reply back until ReleaseHeld. That opens a stretch in which
            // the popup is up without its inventory, and there the test can see that no view is
            // reported yet.
            held.hold = true;
            rig.backend.Script(path, held);

            PlayerProfileData profile;
            // The popup shows the profile it is given. This one has the signed-in player's id,
            // which is also the id in the scripted path.
            profile.m_quarnId = base::Guid::Parse(kSssPlayer);
            profile.m_displayName = "Fame Player";
            OpenHallOfFame(profile);
            UIGameHallOfFamePopup* popup = nullptr;
            // Goes to the waits up to ReleaseHeld and to none after it. During that stretch the
            // inventory request stays unanswered on purpose.
            boot_rig::FrameBudget quick;
            quick.holdSeconds = 0.5;
            run.shown = boot_rig::RunUntil(host, [&] { return (popup = SssPopup<UIGameHallOfFamePopup>(PopupNames::HallOfFame)) != nullptr; }, quick);
            if (!run.shown) return;
            boot_rig::RunFor(host, 0.3, quick);
            run.reportsBeforeReply = popup->ViewReports();
            // The reply is let go once the request is held at the fixture.
            boot_rig::RunUntil(host, [&] { return !rig.backend.RequestsTo(path).empty(); }, quick);
            boot_rig::RunFor(host, 0.2, quick);
            // Replaces the first reading with one taken while the request is known to be waiting
            // at the fixture. An empty list at this point covers the whole time before the reply.
            run.reportsBeforeReply = popup->ViewReports();
            rig.backend.ReleaseHeld();
            // The first report is the sign that the reply has arrived and been handled; the list
            // was empty up to the release.
            boot_rig::RunUntil(host, [&] { return !popup->ViewReports().empty(); });
            // With the loading popup shut, the capture further down shows the hall of fame itself.
            Game::ScreenManager()->ClosePopup(PopupNames::LoadingPopup);
            boot_rig::RunFor(host, 0.3);
            run.reportsAfterReply = popup->ViewReports();
            run.driversOn = popup->m_driversTabButtonAnimator->GetBool(std::string_view("On"));
            run.componentsOn = popup->m_componentsTabButtonAnimator->GetBool(std::string_view("On"));
            run.driversTabActive = popup->m_driversTab->IsActiveSelf();
            run.heldLabel = popup->m_driversList->m_numOfItemsLabel->GetText();
            run.maxLabel = popup->m_driversList->m_maxNumOfItemsLabel->GetText();
            // The list may hold empty entries and views that are switched off. Neither counts as
            // shown, so the number can be compared directly with the catalogue.
            for (UIGameHallOfFameItemView* view : popup->m_driversList->Views()) {
                if (view == nullptr || !view->GetGameObject().IsActiveSelf()) continue;
                ++run.viewsShown;
                auto* component = dynamic_cast<UIGameHallOfFameComponentView*>(view);
                // A visible lock marks a driver the inventory lacks. Two of the drivers are held,
                // so a catalogue of 7 should show 5 locks.
                if (component != nullptr && component->m_lockOverlay->IsActiveSelf()) ++run.locksShown;
            }
            run.driversContentHeight = popup->m_driversList->ContentHeight();
            run.backdrop = SssNear(captures.Capture(host, "HallOfFameDrivers", 0.5f, 0.09f, run.error), {0.08f, 0.08f, 0.12f, 1.0f});

            popup->m_medalsTabButton->onClick.Invoke();
            boot_rig::RunFor(host, 0.2);
            run.medalsOn = popup->m_medalsTabButtonAnimator->GetBool(std::string_view("On"));
            run.medalsHeld = popup->m_medalsList->m_numOfItemsLabel->GetText();
            run.medalsMax = popup->m_medalsList->m_maxNumOfItemsLabel->GetText();
            // Read before the components tab is pressed below, as that press could add another
            // entry to the list the test compares in full.
            run.reportsAfterMedals = popup->ViewReports();
            captures.Capture(host, "HallOfFameMedals", 0.5f, 0.5f, run.error);
            popup->m_componentsTabButton->onClick.Invoke();
            boot_rig::RunFor(host, 0.2);
            captures.Capture(host, "HallOfFameComponents", 0.5f, 0.5f, run.error);

            // A season back and forward again: one request for the season before, none for the cached one.
            popup->m_driversTabButton->onClick.Invoke();
            // Counts requests for any player and season: rfind with position 0 matches at the
            // start of the path and nowhere else. That way a request for an unexpected season is
            // caught as well.
            const auto fameRequests = [&rig] {
                std::size_t n = 0;
                for (const auto& r : rig.backend.Requests()) n += r.path.rfind("api/game/halloffame/", 0) == 0 ? 1 : 0;
                return n;
            };
            run.requestsBeforeStepping = fameRequests();
            // Season 0 has none before it. The test skips its checks of the stepping under the
            // same condition, so the two must be changed together.
            if (run.season > 0) {
                popup->OnPreviousSeason();
                // The year label changing is the sign that the step is done. The season before is
                // not scripted here, so the fixture answers it from its own data.
                boot_rig::RunUntil(host, [&] { return popup->m_seasonYearLabel->GetText() == SeasonScoreCalculator::FullYearFromSeason(run.season - 1); });
                Game::ScreenManager()->ClosePopup(PopupNames::LoadingPopup);
                boot_rig::RunFor(host, 0.2);
                run.requestsAfterBack = fameRequests();
                run.yearAfterBack = popup->m_seasonYearLabel->GetText();
                // Returns to the season shown first. The count should stay as it was: for example
                // 1 before stepping, 2 after the step back and still 2 after this one.
                popup->OnNextSeason();
                boot_rig::RunFor(host, 0.5);
                run.requestsAfterForward = fameRequests();
                run.yearAfterForward = popup->m_seasonYearLabel->GetText();
            }
            // The drivers tab was pressed before stepping, so this shows that changing the season
            // does not switch tabs.
            run.tabAfterStepping = popup->CurrentTab() == UIGameHallOfFamePopup::Tab::Drivers ? "Drivers" : "other";
        },
        text);
    if (exitCode != 0 && run.error.empty()) run.error = "exit " + std::to_string(exitCode) + ": " + text.substr(0, 2000);
    return run;
}

TEST(SeasonStoreScreensComposition, TheHallOfFameListsTheSeasonAgainstTheInventoryAndReportsAfterItArrives) {
    const SssFameRun run = PlayHallOfFame();
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.shown);
    EXPECT_TRUE(run.reportsBeforeReply.empty()) << "the refresh on showing is not reported";
    // Exactly one entry: showing the popup adds none, and the arrival of the inventory adds the
    // drivers view with its year.
    EXPECT_EQ(run.reportsAfterReply, std::vector<std::string>{run.year + " Drivers"});
    EXPECT_TRUE(run.driversOn);
    EXPECT_FALSE(run.componentsOn);
    EXPECT_TRUE(run.driversTabActive);
    // Has to stop the test here. The number of locks is compared with catalogueDrivers - 2, which
    // is unsigned and would wrap to a huge value for a smaller catalogue.
    ASSERT_GE(run.catalogueDrivers, 2u) << "season " << run.season;
    EXPECT_EQ(run.heldLabel, "2");
    EXPECT_EQ(run.maxLabel, "/" + std::to_string(run.catalogueDrivers));
    EXPECT_EQ(run.viewsShown, run.catalogueDrivers);
    EXPECT_EQ(run.locksShown, run.catalogueDrivers - 2);
    // Three columns of 90 high, 8 apart.
    const auto rows = static_cast<float>((run.catalogueDrivers + 2) / 3);
    // Adding 2 before dividing by 3 rounds the rows up: 7 drivers give 9 / 3 = 3 rows. Their
    // height is 3 * 90 for the rows plus 2 * 8 for the gaps, 286 in all, with no gap after the
    // last row.
    EXPECT_FLOAT_EQ(run.driversContentHeight, 90.0f * rows + 8.0f * (rows - 1.0f));
    EXPECT_TRUE(run.backdrop);

    EXPECT_TRUE(run.medalsOn);
    EXPECT_EQ(run.medalsHeld, "2");
    EXPECT_EQ(run.medalsMax, "/2");
    EXPECT_EQ(run.reportsAfterMedals, (std::vector<std::string>{run.year + " Drivers", run.year + " Medals"}));

    if (run.season > 0) {
        EXPECT_EQ(run.requestsAfterBack, run.requestsBeforeStepping + 1);
        EXPECT_EQ(run.yearAfterBack, SeasonScoreCalculator::FullYearFromSeason(run.season - 1));
        EXPECT_EQ(run.requestsAfterForward, run.requestsAfterBack) << "the season shown before is cached";
        EXPECT_EQ(run.yearAfterForward, run.year);
    }
    EXPECT_EQ(run.tabAfterStepping, "Drivers");
}

// --- the perks widget ---------------------------------------------------------------------------

TEST(SeasonStoreScreensComposition, ThePerksWidgetShowsOnePerkWithItsValue) {
    SssRig rig;
    std::string error;
    // One snapshot of the widget: the three animator switches and the parameters of the Bucks
    // label. The label is watched through every step to see that other perks leave it alone.
    struct Seen {
        bool assets, bucks, reputation;
        std::string bucksParam;
    };
    std::vector<Seen> seen;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            QuarnScreenBase* screen = Game::ScreenManager()->CurrentScreen();
            if (screen == nullptr) {
                error = "no screen";
                return;
            }
            // The widget is built onto the object of whatever screen is open, so the test needs a
            // booted program but no particular screen.
            UIPerksWidget widget = BuildPerksWidget(screen->GetGameObject());
            // Index 1 of the perk labels belongs to Bucks, as the "15" given to that perk is
            // looked for there.
            const auto look = [&widget] {
                return Seen{widget.m_perksAnimator->GetBool(std::string_view("Assets")), widget.m_perksAnimator->GetBool(std::string_view("Bucks")),
                            widget.m_perksAnimator->GetBool(std::string_view("Reputation")), SssParams(widget.m_perkLabels[1].m_label)};
            };
            widget.ShowPerk(UIPerksWidget::Perk::Bucks, "15");
            host.RunFrames(1, 30.0);
            // Only this first reading follows a frame. The later ones come straight after the
            // call, so the switches have to be set by the call itself and not by a later update.
            seen.push_back(look());
            // A second perk is shown without hiding the first. Bucks must go off by itself, and
            // its label must keep "15" and not take the "20".
            widget.ShowPerk(UIPerksWidget::Perk::Assets, "20");
            seen.push_back(look());
            widget.HidePerks();
            seen.push_back(look());
            // Turns a perk on first, so that Reset has something to clear; after HidePerks alone
            // its effect could not be seen.
            widget.ShowPerk(UIPerksWidget::Perk::Reputation, "5");
            widget.Reset();
            seen.push_back(look());
        },
        error);
    ASSERT_EQ(exitCode, 0) << error;
    // Guards the indexing below. A play that ended early for want of a screen leaves the list
    // empty and stops here.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(!seen[0].assets && seen[0].bucks && !seen[0].reputation);
    EXPECT_NE(seen[0].bucksParam.find("15"), std::string::npos) << seen[0].bucksParam;
    EXPECT_TRUE(seen[1].assets && !seen[1].bucks && !seen[1].reputation);
    EXPECT_NE(seen[1].bucksParam.find("15"), std::string::npos) << "only the shown perk's label takes the value";
    EXPECT_TRUE(!seen[2].assets && !seen[2].bucks && !seen[2].reputation);
    EXPECT_TRUE(!seen[3].assets && !seen[3].bucks && !seen[3].reputation);
}


// --- the season refresh screens -----------------------------------------------------------------

// What the reward screen showed for one set of cached season rewards.
struct SssRewardSeen {
    // The screen's widgets copied into plain values, one set per case. The object stays at its
    // starting values when the screen never opened, and the test stops at shown.
    bool shown = false;
    bool ccShown = false;
    std::string ccText;
    std::string scoreKey, scoreParams;
    std::string milestoneKey, milestoneParams;
    bool reductionShown = false;
    std::string reductionTimer, reductionParams;
    bool frameShown = false;
    std::string frameNameKey, frameParams;
    bool crateShown = false;
    std::string crateNameKey, crateNameParams, crateParams;
};

std::string SssKeyOf(const QuarnText* label) { return label != nullptr ? label->KeyText() : ""; }

// The content with three season milestones: "M1" at 10 %, "M2" at 40 %, "M3" at 80 %, whose crate
// time reductions last 3, 7 and 14 days.
std::string SssMilestonesContent() {
    nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
    // The thresholds place the scores used below: 5 reaches none, 10 meets the first exactly, 45.5
    // lies between the second and the third, 95 is past all three.
    const int required[] = {10, 40, 80};
    const int period[] = {3, 7, 14};
    for (int i = 0; i < 3; ++i) {
        // Each milestone earns 10 points and the total runs along with it: 10, 20, 30. The periods
        // differ so that the period on the screen tells which milestone was picked.
        milestones.push_back({{"seasonScorePercentRequired", required[i]}, {"milestoneName", "M" + std::to_string(i + 1)},
                              {"ccPointsEarned", 10}, {"crateTimeReductionPercent", 20}, {"crateTimeReductionPeriod", period[i]},
                              {"crateId", nullptr}, {"profileFramePaletteID", ""}, {"totalCCPointsEarned", 10 * (i + 1)}});
    }
    // In the JSON library's brace lists, pairs that start with a string become an object, so the
    // two maps turn into keys and values. The ladder steps hold bare numbers and become arrays.
    const nlohmann::ordered_json config = {{"CoinsToCCPointsMap", {{"0", 5}, {"1000", 10}}},
                                           {"CoinsToCCPointsStringsMap", {{"0", 5}, {"1K", 10}}},
                                           {"MedalValues", {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}}},
                                           {"HighestGrandPrixEventPositionValues", {{1.0, 2.0}}},
                                           {"WinsLadderSteps", {1, 5}},
                                           {"RacesLadderSteps", {1, 10}},
                                           {"SeasonMilestoneList", milestones}};
    // Takes the sample content and sets this one value in it, so the catalogue the test relies on,
    // such as its crates, stays available.
    return testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                      "seasonRefreshConfig", config.dump());
}

// The reward screen over each set of cached rewards in turn (the results screen between them),
// then the results screen on a 16:9 landscape screen and on a tall phone screen, and its confirm:
// the reward screen exactly when the cached score reaches a milestone of the configuration
// (whatever milestone crates or saved milestone index the save holds), home from the settings'
// replay.
TEST(SeasonStoreScreensComposition, TheSeasonRefreshScreensShowTheCachedRewardsRowsAndTheSeasonsYear) {
    // Declared before the rig, so the rows are in place when the program boots and are still there
    // when the rig is destroyed.
    const boot_rig::ProgramRows rows;  // the season score calculator's row among them
    SssRig rig;
    testing::ScriptedReply content;
    content.body = SssMilestonesContent();
    // Scripted before the boot, with the same answer for eight requests, as the content may be
    // fetched more than once. Running out would bring back content without these milestones.
    rig.backend.ScriptTimes("api/content/latest_v2", 8, content);
    std::string error, text;
    // Mixes input and expectation: percent, reduction, frame and crate are written into the cached
    // rewards, while milestone and period are what the screen should make of the percent.
    struct Case {
        const char* name;
        float percent;
        std::string milestone;   // the milestone that percent reaches, with its reduction period
        int32_t period;
        float reduction;
        std::string frame;       // "known": the palette's frame added for the test
        std::string crate;       // the first milestone crate: "known" to the crate manager, "unknown", or none
    };
    // With 45.5 the thresholds 10 and 40 are reached and 80 is not, hence "M2" and 7 days. The
    // third case has a reduction but a score of 5, so the screen shows the reduction with a period
    // of 0.
    const std::vector<Case> cases = {
        {"everything", 45.5f, "M2", 7, 20.0f, "known", "known"},
        {"nothing earned", 5.0f, "", 0, 0.0f, "", ""},
        {"a reduction without milestone, a blank frame", 5.0f, "", 0, 12.9f, "   ", ""},
        {"a frame the palette lacks, a crate the manager lacks", 95.0f, "M3", 14, 30.0f, "no-such-frame", "unknown"},
    };
    std::vector<SssRewardSeen> seen;
    std::string year, crateName, unknownCrateName;
    // Optional, so that a title never read differs from a title without parameters. Either one
    // fails the comparison with the year.
    std::optional<std::string> titleParams;
    float landscapeFov = 0.0f, designersFov = 0.0f, tallFov = 0.0f;
    struct Confirm {
        const char* name;
        float percent;
        bool crate;                      // a milestone crate received
        int32_t savedMilestoneIndex;     // the save's last season milestone index
        bool fromReplay;                 // opened by the settings' replay button
        bool reached;                    // the cached rewards read as a milestone reached
        // The screen the confirm leads to; not pressed where it would start the narrator chain
        // (home with the chain: the season change-over test walks that road).
        const char* next;
    };
    // The second row shows that a received crate and a saved index do not make a milestone, the
    // fourth that a score equal to the threshold does. The last one reaches a milestone but goes
    // home, because it was opened from the settings.
    const std::vector<Confirm> confirms = {
        {"a score reaching M2, no crate received", 45.5f, false, -1, false, true, "SeasonRefreshCompleteRewardScreen"},
        {"a score below M1 with a milestone crate and a saved index", 5.0f, true, 1, false, false, nullptr},
        {"a score zeroed as the hub was open", 0.0f, false, -1, false, false, nullptr},
        {"exactly M1's score", 10.0f, false, -1, false, true, "SeasonRefreshCompleteRewardScreen"},
        {"the settings' replay with a milestone reached", 95.0f, true, 2, true, true, "HomeScreen"},
    };
    std::vector<bool> readReached;
    std::vector<std::string> confirmedTo;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            SessionState* session = Game::BackendSessionState();
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            const auto* calculator = dynamic_cast<const SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            if (session == nullptr || save == nullptr || calculator == nullptr || crates == nullptr) {
                error = "no session, save, calculator or crates";
                return;
            }
            // The designers' palette with one profile frame, for this play only (the program
            // loads none).
            Palette palette;
            // The first name is the one the rewards of the "known" case refer to; the last string
            // is the localisation key the screen is expected to show for it.
            palette.PlayerFrames.push_back({"season-frame", nullptr, nullptr, "SEASON_FRAME_NAME"});
            // Refers to the palette above, which is declared first and so outlives it.
            ScopedWidgetPalette withPalette(palette);
            // Without the scripted milestones the percentages in the cases would be measured
            // against other thresholds, so the play stops with a clear message.
            if (calculator->MilestoneDataList().size() != 3) {
                error = "the content's milestones did not arrive";
                return;
            }
            // A crate of the sample content's catalogue.
            const std::shared_ptr<Crate> knownCrate = crates->GetCrate("kerb-46142");
            if (knownCrate == nullptr) {
                error = "no crate kerb-46142 in the catalogue";
                return;
            }
            // Worked out during the play, while the game's localisation is loaded, and kept as
            // text for the checks after the program has ended.
            crateName = CrateExtensions::GetLocalisedName(knownCrate.get(), CrateType::Standard);
            // In the game's localisation, as the screen names it.
            unknownCrateName = CrateExtensions::GetLocalisedName(nullptr, CrateType::Standard);
            for (const Case& c : cases) {
                nlohmann::json rewards = {{"MilestonePercentage", c.percent}, {"CrateReductionTime", c.reduction},
                                          {"Frame", c.frame == "known" ? std::string("season-frame") : c.frame}, {"CCPoints", 345},
                                          {"NewStarterCards", nlohmann::json::array()},
                                          {"MilestoneCratesReceived", nlohmann::json::array()}};
                // For "unknown" a crate is still listed, under an id the manager has no entry for.
                // The reward must then be shown with a fallback name, not left out.
                if (!c.crate.empty()) {
                    rewards["MilestoneCratesReceived"].push_back(
                        {{"GUID", c.crate == "known" ? knownCrate->GUID() : std::string("no-such-crate")}, {"Rewards", nlohmann::json::array()}});
                }
                // Written before the screen is opened, as its widgets are filled from the cached
                // rewards on the way in.
                save->CachedSeasonRewards = base::JsonText::FromTrustedText(rewards.dump());
                QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteRewardScreen);
                UIGameSeasonRefreshRewardScreen* screen = nullptr;
                SssRewardSeen look;
                look.shown = boot_rig::RunUntil(host, [&] { return (screen = SssScreen<UIGameSeasonRefreshRewardScreen>()) != nullptr; });
                if (look.shown) {
                    look.ccShown = screen->m_ccPointsReward->IsActiveSelf();
                    look.ccText = screen->m_ccPointsText->GetText();
                    look.scoreKey = SssKeyOf(screen->m_seasonScoreText);
                    look.scoreParams = SssParams(screen->m_seasonScoreText);
                    look.milestoneKey = SssKeyOf(screen->m_milestoneName);
                    look.milestoneParams = SssParams(screen->m_milestoneName);
                    look.reductionShown = screen->m_crateReductionReward->IsActiveSelf();
                    look.reductionTimer = screen->m_crateTimerText->GetText();
                    look.reductionParams = SssParams(screen->m_crateReductionPercentSubText);
                    look.frameShown = screen->m_frameReward->IsActiveSelf();
                    look.frameNameKey = SssKeyOf(screen->m_frameNameText);
                    look.frameParams = SssParams(screen->m_frameDescriptionText);
                    look.crateShown = screen->m_crateReward->IsActiveSelf();
                    look.crateNameKey = SssKeyOf(screen->m_crateNameText);
                    look.crateNameParams = SssParams(screen->m_crateNameText);
                    look.crateParams = SssParams(screen->m_crateDescriptionText);
                }
                // Added even when the screen did not open, so that seen and cases keep the same
                // index and the failure is reported under the right case.
                seen.push_back(look);
                // The results screen between two showings, so the next one opens afresh.
                QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteScreen);
                boot_rig::RunUntil(host, [&] { return SssScreen<UIGameSeasonRefreshCompleteScreen>() != nullptr; });
            }
            year = SeasonScoreCalculator::FullYearFromSeason(session->UserSeason);

            // The results screen: the year in its title; the camera's view kept on 16:9, widened on
            // a screen 2340 high and 1080 wide.
            UIGameSeasonRefreshCompleteScreen* results = SssScreen<UIGameSeasonRefreshCompleteScreen>();
            if (results == nullptr) {
                error = "no results screen";
                return;
            }
            titleParams = SssParams(results->m_seasonTitleLabel);
            landscapeFov = results->m_virtualCamera.FieldOfView;
            // A newly made camera carries the default field of view, so the test does not repeat
            // that number.
            designersFov = kiln::VirtualCamera("designers").FieldOfView;
            kiln::Screen& device = results->GetEngine().GetScreen();
            // The size is kept here and restored after the tall reading, so the confirms below run
            // on the original screen.
            const int width = device.GetWidth(), height = device.GetHeight();
            // The size changes while the results screen is open. Going to the reward screen and
            // back opens it anew, and the view is read from that fresh opening.
            device.SetSize(1080, 2340);
            QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteRewardScreen);
            boot_rig::RunUntil(host, [&] { return SssScreen<UIGameSeasonRefreshRewardScreen>() != nullptr; });
            QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteScreen);
            boot_rig::RunUntil(host, [&] { return (results = SssScreen<UIGameSeasonRefreshCompleteScreen>()) != nullptr; });
            // A screen that did not open gives 0, which the expected 48.75 rejects.
            tallFov = results != nullptr ? results->m_virtualCamera.FieldOfView : 0.0f;
            device.SetSize(width, height);

            // The results screen's confirm over each cached score.
            const int32_t savedIndex = save->LastSeasonMilestoneIndex;
            for (const Confirm& c : confirms) {
                nlohmann::json rewards = {{"MilestonePercentage", c.percent}, {"CrateReductionTime", 0.0}, {"Frame", ""}, {"CCPoints", 0},
                                          {"NewStarterCards", nlohmann::json::array()},
                                          {"MilestoneCratesReceived", nlohmann::json::array()}};
                if (c.crate) rewards["MilestoneCratesReceived"].push_back({{"GUID", knownCrate->GUID()}, {"Rewards", nlohmann::json::array()}});
                // Tells the results screen whether it was opened by the settings' replay. The flag
                // belongs to the opening and not to the save, so it is passed along with each
                // visit.
                auto data = std::make_shared<SeasonRefreshCompleteScreenData>();
                data->m_openedFromSettingsReplay = c.fromReplay;
                QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteScreen, std::move(data));
                results = nullptr;
                // A failed opening adds to confirmedTo but not to readReached. The two lengths
                // then differ, and the size checks after the play catch it.
                if (!boot_rig::RunUntil(host, [&] { return (results = SssScreen<UIGameSeasonRefreshCompleteScreen>()) != nullptr; })) {
                    confirmedTo.emplace_back("<no results screen>");
                    continue;
                }
                // The save as the change-over left it, read by the confirm.
                save->CachedSeasonRewards = base::JsonText::FromTrustedText(rewards.dump());
                save->LastSeasonMilestoneIndex = c.savedMilestoneIndex;
                // Reads the save through the function itself, apart from the press below. A wrong
                // reading and a wrong road can thus be told apart. No view at all counts as no
                // milestone reached.
                const std::optional<SeasonRefreshRewardsView> view = ReadCachedSeasonRewards(*save);
                readReached.push_back(view.has_value() && view->milestoneReached);
                if (c.next == nullptr) {
                    // An empty entry holds the place of a confirm that is not pressed, matching
                    // the "" the test compares with when next is null.
                    confirmedTo.emplace_back();
                    continue;
                }
                results->ConfirmResults();
                std::string next = "<stayed>";
                // Waits for an open screen other than the results screen; one still opening does
                // not count yet. If none comes, "<stayed>" remains and shows in the failure
                // message.
                boot_rig::RunUntil(host, [&] {
                    const QuarnScreenBase* now = Game::ScreenManager()->CurrentScreen();
                    if (now == nullptr || now == results || !now->IsOpen()) return false;
                    next = std::string(UIEnumName(now->ScreenName()));
                    return true;
                });
                confirmedTo.push_back(next);
            }
            // Puts the index back to the value it had before the confirms and empties the cached
            // rewards, so the shutdown does not run with the last case's data.
            save->LastSeasonMilestoneIndex = savedIndex;
            save->CachedSeasonRewards = base::JsonText();
        },
        text);
    ASSERT_EQ(exitCode, 0) << text;
    ASSERT_EQ(error, "");
    // Has to stop the test on a mismatch, because the loop reads both lists by the same index.
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const SssRewardSeen& look = seen[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(look.shown);
        const bool milestone = !c.milestone.empty();
        EXPECT_TRUE(look.ccShown);
        EXPECT_EQ(look.ccText, "345");
        EXPECT_EQ(look.scoreKey, "SEASON_CHANGE_CONGRATULATIONS");
        EXPECT_EQ(look.scoreParams, SeasonScoreCalculator::GetPercentFromFloatProgress(c.percent));
        EXPECT_EQ(look.milestoneKey, milestone ? "SEASON_SCORE_MILESTONE_TIER" : "SEASON_CHANGE_NO_MILESTONE");
        EXPECT_EQ(look.milestoneParams, c.milestone);
        EXPECT_EQ(look.reductionShown, c.reduction > 0.0f);
        if (c.reduction > 0.0f) {
            // The cast drops the fraction instead of rounding: 12.9 reads as "-12%" on the timer,
            // and the parameters are "12 0" since no milestone gives a period.
            const std::string whole = std::to_string(static_cast<int>(c.reduction));
            EXPECT_EQ(look.reductionTimer, "-" + whole + "%");
            // Without a milestone reached the period reads 0.
            EXPECT_EQ(look.reductionParams, whole + " " + std::to_string(c.period));
        }
        // A blank name and a name the palette lacks both leave the frame hidden, so no empty frame
        // row is shown.
        EXPECT_EQ(look.frameShown, c.frame == "known");
        if (c.frame == "known") {
            EXPECT_EQ(look.frameNameKey, "SEASON_FRAME_NAME");
            EXPECT_EQ(look.frameParams, year);
        }
        EXPECT_EQ(look.crateShown, !c.crate.empty());
        if (!c.crate.empty()) {
            EXPECT_EQ(look.crateNameKey, "CRATE_TYPE_LABEL");
            EXPECT_EQ(look.crateParams, year);
            // A crate the manager lacks is named as a standard crate.
            EXPECT_EQ(look.crateNameParams, c.crate == "known" ? crateName : unknownCrateName);
        }
    }
    EXPECT_EQ(titleParams, year);
    EXPECT_FLOAT_EQ(landscapeFov, designersFov) << "16:9 and wider keep the designers' view";
    // The view grows with height over width: 2340 / 1080 is about 2.167, times 22.5 gives 48.75.
    EXPECT_FLOAT_EQ(tallFov, 2340.0f / 1080.0f * 22.5f);
    ASSERT_EQ(confirmedTo.size(), confirms.size());
    ASSERT_EQ(readReached.size(), confirms.size());
    for (std::size_t i = 0; i < confirms.size(); ++i) {
        EXPECT_EQ(readReached[i], confirms[i].reached) << confirms[i].name;
        // A null next must not be turned into a string, so it is replaced by the empty text that
        // the play stored for it.
        EXPECT_EQ(confirmedTo[i], confirms[i].next != nullptr ? confirms[i].next : "") << confirms[i].name;
    }
}

}  // namespace
}  // namespace pitlune::client
