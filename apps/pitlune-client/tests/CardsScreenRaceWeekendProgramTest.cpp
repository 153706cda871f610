// The cards screen in its race weekend mode, in the program on its embedded world, by taps only.
// The world's race weekend bans legendary cards and its lower tiers race cards up to series 4.
// From the entry-fee popup's change-loadout the cards screen shows the tier's limits in its header
// (no top bar, no bottom bar, no boosts tab), marks on both tabs every card the limits forbid and
// no other, opens the card stats popup with the restrictions on, and its back returns to the race
// weekend screen. A forbidden driver equipped by taps sends the entry-fee popup's race to the
// limitations popup, whose edit-loadout opens the same screen with its race button held until
// the loadout keeps to the limits again.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/LoadoutsRow.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// From the home screen to the entry-fee popup of the event's first race, as a player taps.
const std::vector<std::string> kToTheEntryFee = {
    "HomeScreen/RaceButton",          "GameModeScreen/RaceWeekendButton",  "RaceWeekendRulesPopup/NextButton",
    "RaceWeekendRulesPopup/NextButton", "RaceWeekendRulesPopup/NextButton", "RaceWeekendDifficultyScreen/JoinButton",
    "RaceWeekendJoinPopup/EnterButton", "RaceWeekendJoinConfirmPopup/ContinueButton", "RaceWeekendScreen/RaceButton",
};

const CardManager* Cards() { return dynamic_cast<const CardManager*>(Game::CardManager()); }

std::vector<std::string> Tappable(kiln::HeadlessHost& host) { return tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager()); }

bool IsTappable(kiln::HeadlessHost& host, const std::string& path) {
    const std::vector<std::string> controls = Tappable(host);
    return std::find(controls.begin(), controls.end(), path) != controls.end();
}

// Waits for the control as a player would (a reply, a popup's opening), then taps it; the
// failure's reason, empty when tapped.
std::string TapWhenShown(kiln::HeadlessHost& host, const std::string& path) {
    boot_rig::RunUntil(host, [&] { return IsTappable(host, path); }, boot_rig::FrameBudget{20.0});
    const std::string failure = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
    boot_rig::RunFor(host, 0.5);
    return failure.empty() ? std::string() : path + ": " + failure + " (at " + tappaths::OpenNow(*Game::ScreenManager()).Line() + ")";
}

std::string ScreenNow() { return tappaths::OpenNow(*Game::ScreenManager()).screen; }

bool OverlayOpen(OverlayNames name) { return Game::ScreenManager()->IsOverlayOpen(name); }

kiln::GameObject* OverlayObject(OverlayNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens->IsOverlayOpen(name) ? &screens->GetOverlay(name)->GetGameObject() : nullptr;
}

std::string TextAt(kiln::GameObject* root, const std::string& path) {
    kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    const QuarnText* text = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// What the world's limits forbid of a card: the mark its entry must read (empty: none).
std::string ExpectedMark(const Card& card) {
    if (card.CardRarity == Rarity::Legendary) return "Legendary: not allowed";
    return card.Series > 4 ? "Series too high" : "";
}

// Each listed card's mark against the world's limits; the mismatches, and how many cards of each
// kind were seen (so that a list that shows nothing fails).
struct MarksRead {
    std::vector<std::string> wrong;
    int forbidden = 0, allowed = 0;
};

void ReadMarks(kiln::GameObject* parent, const std::string& prefix, MarksRead& read) {
    if (parent == nullptr) return;
    for (kiln::GameObject* entry : parent->GetChildren()) {
        const std::shared_ptr<Card> card = Cards()->GetCard(entry->GetName(), 1);
        if (card == nullptr) continue;
        const std::string mark = TextAt(entry, "Restricted"), expected = ExpectedMark(*card);
        (expected.empty() ? read.allowed : read.forbidden) += 1;
        if (mark != expected) read.wrong.push_back(prefix + card->Name + " (series " + std::to_string(card->Series) + "): '" + mark + "'");
    }
}

// The drivers tab's marks, every page of the section shown.
void ReadDriverMarks(kiln::HeadlessHost& host, MarksRead& read) {
    while (IsTappable(host, "CardsScreen/PreviousPageButton")) tappaths::TapPath(host, *Game::ScreenManager(), "CardsScreen/PreviousPageButton", 30.0);
    for (int page = 0; page < 10; ++page) {
        kiln::GameObject* overlay = OverlayObject(OverlayNames::CardsScreenDriversOverlay);
        ReadMarks(overlay != nullptr ? overlay->FindChild("Canvas/Cards") : nullptr, "driver ", read);
        if (!IsTappable(host, "CardsScreen/NextPageButton")) break;
        tappaths::TapPath(host, *Game::ScreenManager(), "CardsScreen/NextPageButton", 30.0);
        boot_rig::RunFor(host, 0.2);
    }
}

// The first standard driver of the section the limits forbid (by its series), on its page.
std::string FirstForbiddenStandardDriver(kiln::HeadlessHost& host) {
    for (int page = 0; page < 10; ++page) {
        kiln::GameObject* overlay = OverlayObject(OverlayNames::CardsScreenDriversOverlay);
        kiln::GameObject* entries = overlay != nullptr ? overlay->FindChild("Canvas/Cards") : nullptr;
        for (kiln::GameObject* entry : entries != nullptr ? entries->GetChildren() : std::vector<kiln::GameObject*>{}) {
            const std::shared_ptr<Card> card = Cards()->GetCard(entry->GetName(), 1);
            if (card != nullptr && card->CardRarity != Rarity::Legendary && card->Series > 4 && Cards()->DoesOwnCard(card->GUID)) return card->GUID;
        }
        if (!IsTappable(host, "CardsScreen/NextPageButton")) break;
        tappaths::TapPath(host, *Game::ScreenManager(), "CardsScreen/NextPageButton", 30.0);
        boot_rig::RunFor(host, 0.2);
    }
    return {};
}

// Turns the drivers tab's pages from the first until the driver's entry shows; whether it does.
bool ShowDriverEntry(kiln::HeadlessHost& host, const std::string& guid) {
    while (IsTappable(host, "CardsScreen/PreviousPageButton")) tappaths::TapPath(host, *Game::ScreenManager(), "CardsScreen/PreviousPageButton", 30.0);
    for (int page = 0; page < 10 && !IsTappable(host, "CardsScreen/" + guid); ++page) {
        if (!IsTappable(host, "CardsScreen/NextPageButton")) return false;
        tappaths::TapPath(host, *Game::ScreenManager(), "CardsScreen/NextPageButton", 30.0);
        boot_rig::RunFor(host, 0.2);
    }
    return IsTappable(host, "CardsScreen/" + guid);
}

struct Seen {
    std::string failedTap;
    std::vector<std::string> screens;  // the screen after each tap
    std::string screenAtChangeLoadout;
    std::string header;
    bool topBar = true, bottomBar = true, boostsTab = true;
    bool driversTabFirst = false;
    MarksRead drivers, legendary, components;
    std::optional<bool> statsRestrictionsActive;
    bool raceButtonTappable = false;
    std::string screenAfterBack;
    // The second visit, through the limitations popup with a forbidden driver equipped.
    bool limitationsOpened = false;
    bool raceHeldWhileForbidden = false;
    bool raceFreedWhenAllowed = false;
};

Seen PlayTheCardsScreenFromTheRaceWeekend(kiln::HeadlessHost& host) {
    Seen seen;
    const auto tap = [&](const std::string& path) {
        if (!seen.failedTap.empty()) return false;
        seen.failedTap = TapWhenShown(host, path);
        seen.screens.push_back(path + " -> " + tappaths::OpenNow(*Game::ScreenManager()).Line());
        return seen.failedTap.empty();
    };
    for (const std::string& path : kToTheEntryFee)
        if (!tap(path)) return seen;
    if (!tap("RaceWeekendEntryFeePopup/ChangeLoadoutButton")) return seen;
    boot_rig::RunUntil(host, [] { return ScreenNow() == "CardsScreen" && OverlayOpen(OverlayNames::CardsScreenDriversOverlay); },
                       boot_rig::FrameBudget{10.0});
    boot_rig::RunFor(host, 0.5);
    seen.screenAtChangeLoadout = ScreenNow();
    QuarnScreenBase* screen = Game::ScreenManager()->CurrentScreen();
    seen.header = TextAt(screen != nullptr ? &screen->GetGameObject() : nullptr, "Canvas/RestrictionHeader/Text");
    seen.topBar = OverlayOpen(OverlayNames::TopBar);
    seen.bottomBar = OverlayOpen(OverlayNames::BottomBar);
    seen.boostsTab = IsTappable(host, "CardsScreen/BoostsTabButton");
    seen.driversTabFirst = OverlayOpen(OverlayNames::CardsScreenDriversOverlay) && !OverlayOpen(OverlayNames::CardsScreenComponentsOverlay);

    ReadDriverMarks(host, seen.drivers);
    if (!tap("CardsScreen/LegendaryDriversButton")) return seen;
    ReadDriverMarks(host, seen.legendary);
    if (!tap("CardsScreen/StandardDriversButton")) return seen;

    // A forbidden driver's card stats open with the restrictions on.
    const std::string forbidden = FirstForbiddenStandardDriver(host);
    if (forbidden.empty() || !tap("CardsScreen/" + forbidden)) return seen;
    if (UIGameCardStatsPopup* stats = UIGameCardStatsPopup::Shown(); stats != nullptr && stats->HasData())
        seen.statsRestrictionsActive = stats->Data()->CardRestrictionsActive;
    if (!tap("CardStatsPopup/CloseButton")) return seen;

    if (!tap("CardsScreen/ComponentsTabButton")) return seen;
    boot_rig::RunUntil(host, [] { return OverlayOpen(OverlayNames::CardsScreenComponentsOverlay); }, boot_rig::FrameBudget{5.0});
    kiln::GameObject* components = OverlayObject(OverlayNames::CardsScreenComponentsOverlay);
    for (const char* list : {"GearboxItemList", "BrakesItemList", "EngineItemList", "SuspensionItemList", "FrontWingItemList", "RearWingItemList"})
        ReadMarks(components != nullptr ? components->FindChild(std::string("Canvas/Viewport/Content/") + list) : nullptr, "component ", seen.components);
    seen.raceButtonTappable = IsTappable(host, "CardsScreen/RaceButton");

    // Back: the race weekend screen, whose race button runs again (the entry-fee popup).
    if (!tap("CardsScreen/BackButton")) return seen;
    boot_rig::RunUntil(host, [] { return ScreenNow() == "RaceWeekendScreen"; }, boot_rig::FrameBudget{10.0});
    seen.screenAfterBack = ScreenNow();

    // A forbidden driver in car 1: the race goes to the limitations popup, and its edit-loadout
    // to the cards screen, whose race button waits for an allowed driver.
    const std::string starter = rows::LoadoutInUseDriver(0);
    if (!tap("RaceWeekendEntryFeePopup/ChangeLoadoutButton")) return seen;
    boot_rig::RunUntil(host, [] { return OverlayOpen(OverlayNames::CardsScreenDriversOverlay); }, boot_rig::FrameBudget{10.0});
    boot_rig::RunFor(host, 0.5);
    if (!ShowDriverEntry(host, forbidden)) {
        seen.failedTap = "the forbidden driver's entry on the second visit";
        return seen;
    }
    if (!tap("CardsScreen/" + forbidden) || !tap("CardStatsPopup/Assign1Button")) return seen;
    boot_rig::RunUntil(host, [&] { return rows::LoadoutInUseDriver(0) == forbidden; }, boot_rig::FrameBudget{5.0});
    if (UIGameCardStatsPopup::Shown() != nullptr && !tap("CardStatsPopup/CloseButton")) return seen;
    if (!tap("CardsScreen/BackButton") || !tap("RaceWeekendEntryFeePopup/RaceButton")) return seen;
    seen.limitationsOpened = boot_rig::RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::GPLimitationsPopup); },
                                                boot_rig::FrameBudget{5.0});
    if (!tap("GPLimitationsPopup/EditLoadoutButton")) return seen;
    boot_rig::RunUntil(host, [] { return ScreenNow() == "CardsScreen"; }, boot_rig::FrameBudget{10.0});
    boot_rig::RunFor(host, 0.5);
    const std::vector<std::string> controls = Tappable(host);
    seen.raceHeldWhileForbidden = std::find(controls.begin(), controls.end(), "CardsScreen/RaceButton") == controls.end() &&
                                  std::find(controls.begin(), controls.end(), "CardsScreen/BackButton") != controls.end();
    // The starting driver back in car 1 frees the race (the screen opened on the drivers: the
    // broken limit is a driver's).
    if (!OverlayOpen(OverlayNames::CardsScreenDriversOverlay) || !ShowDriverEntry(host, starter)) {
        seen.failedTap = "the starting driver's entry";
        return seen;
    }
    if (!tap("CardsScreen/" + starter) || !tap("CardStatsPopup/Assign1Button")) return seen;
    boot_rig::RunUntil(host, [&] { return rows::LoadoutInUseDriver(0) == starter; }, boot_rig::FrameBudget{5.0});
    if (UIGameCardStatsPopup::Shown() != nullptr && !tap("CardStatsPopup/CloseButton")) return seen;
    seen.raceFreedWhenAllowed = IsTappable(host, "CardsScreen/RaceButton");
    return seen;
}

TEST(CardsScreenRaceWeekendProgramTest, TheTiersLimitsMarkTheForbiddenCardsAndBackReturnsToTheRaceWeekend) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    std::optional<Seen> seen;
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-cards-race-weekend-",
                                             [&](kiln::HeadlessHost& host) { seen = PlayTheCardsScreenFromTheRaceWeekend(host); }, text);
    EXPECT_EQ(exit, 0) << text;
    ASSERT_TRUE(seen.has_value()) << "no first screen\n" << text;
    SCOPED_TRACE(::testing::PrintToString(seen->screens));
    EXPECT_EQ(seen->failedTap, "");
    EXPECT_EQ(seen->screenAtChangeLoadout, "CardsScreen");
    EXPECT_EQ(seen->header, "This tier limits the cards you can race with. Cards up to series 4. Legendary drivers are not allowed.");
    EXPECT_FALSE(seen->topBar) << "the restriction header stands in the top bar's place";
    EXPECT_FALSE(seen->bottomBar) << "the screen returns to the race weekend, not through the bottom bar";
    EXPECT_FALSE(seen->boostsTab);
    EXPECT_TRUE(seen->driversTabFirst) << "the starting loadout breaks no limit with a car part";
    for (const auto& [name, read] : std::map<std::string, const MarksRead*>{{"standard drivers", &seen->drivers},
                                                                             {"legendary drivers", &seen->legendary},
                                                                             {"components", &seen->components}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read->wrong, std::vector<std::string>{});
        EXPECT_GT(read->forbidden, 0);
    }
    EXPECT_GT(seen->drivers.allowed, 0);
    EXPECT_GT(seen->components.allowed, 0);
    EXPECT_EQ(seen->legendary.allowed, 0);
    EXPECT_EQ(seen->statsRestrictionsActive, std::optional<bool>(true));
    EXPECT_TRUE(seen->raceButtonTappable) << "the starting loadout keeps to the limits";
    EXPECT_EQ(seen->screenAfterBack, "RaceWeekendScreen");
    EXPECT_TRUE(seen->limitationsOpened);
    EXPECT_TRUE(seen->raceHeldWhileForbidden);
    EXPECT_TRUE(seen->raceFreedWhenAllowed);
}

// The legendary drivers in the program while the world's player still needs 18 wins to unlock
// them, by taps from home: the drivers tab's legendary section shows the wins still needed, its
// go-racing button opens the go-racing popup with the same count, and that popup's race goes to
// the series screen.
TEST(CardsScreenRaceWeekendProgramTest, TheLockedLegendaryDriversCountTheWinsStillNeededAndTheirPopupsLeadOn) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    struct Read {
        std::string failedTap;
        std::string panelInStandard = "unread", panel, popupBody, afterRace;
    } read;
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-legendary-popups-", [&](kiln::HeadlessHost& host) {
        const auto tap = [&](const std::string& path) {
            if (read.failedTap.empty()) read.failedTap = TapWhenShown(host, path);
            return read.failedTap.empty();
        };
        // The bottom bar's cards tab, under whichever screen it shows.
        const auto cardsTab = [&host] {
            std::string path;
            boot_rig::RunUntil(host, [&] { return !(path = rendered::TappablePathTo(host, *Game::ScreenManager(), "CardsTab")).empty(); },
                               boot_rig::FrameBudget{20.0});
            return path.empty() ? std::string("CardsTab") : path;
        };
        if (!tap(cardsTab())) return;
        read.panelInStandard = TextAt(OverlayObject(OverlayNames::CardsScreenDriversOverlay), "Canvas/LegendaryUnlockPanel/RaceCount");
        if (!tap("CardsScreen/LegendaryDriversButton")) return;
        read.panel = TextAt(OverlayObject(OverlayNames::CardsScreenDriversOverlay), "Canvas/LegendaryUnlockPanel/RaceCount");
        if (!tap("CardsScreen/GoRacingButton")) return;
        QuarnScreenBase* popup = Game::ScreenManager()->GetPopupIfOpen(PopupNames::LegendaryDriversUnlockPopup);
        read.popupBody = TextAt(popup != nullptr ? &popup->GetGameObject() : nullptr, "Canvas/Body");
        if (!tap("LegendaryDriversUnlockPopup/RaceButton")) return;
        boot_rig::RunUntil(host, [] { return ScreenNow() == "SeriesScreen"; }, boot_rig::FrameBudget{10.0});
        read.afterRace = ScreenNow();
    }, text);
    EXPECT_EQ(exit, 0) << text;
    EXPECT_EQ(read.failedTap, "");
    EXPECT_EQ(read.panelInStandard, "") << "the panel belongs to the legendary section";
    EXPECT_EQ(read.panel, "Win 18 more races to unlock legendary drivers");
    EXPECT_EQ(read.popupBody, "Win 18 more races to unlock legendary drivers");
    EXPECT_EQ(read.afterRace, "SeriesScreen");
}

}  // namespace
}  // namespace pitlune::client
