// The race weekend's loadout challenge panels and round prizes in the booted program against the
// fixture backend, on the virtual clock: the race weekend screen's loadout challenge tab lists
// the tier's challenges from the current round on with the player's loadout tested, the
// entry-fee popup the current round's alone, the difficulty screen every stage untested; the
// screens' round prizes; the difficulty screen's help button opens the limitations popup, whose
// close button closes it; the race-lock popup's message. Each list is captured as a PNG and read
// back.

#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/home/module/HomePopups.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RaceWeekendProgramRig.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/ui/MiniLoadoutCard.h"
#include "features/home/profile/PlayerProfileRecord.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_weekends/module/RaceWeekendGameModePanel.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "features/race_weekends/module/RaceWeekendPalettesRow.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "ui/widgets/QuarnToggle.h"
#include "features/race_weekends/module/RaceWeekendScoreboardTable.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "foundation/EventRouter.h"
#include "base/DurableFile.h"
#include "platform/data/ClientFolders.h"
#include "app/QZEventCode.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/testing/ScopedWidgetPalette.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/PaletteTinter.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnTextPro.h"
#include "engine/ui/Sprite.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/StatBonusRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

std::string RwwCapture(kiln::HeadlessHost& host, const std::string& name, float x, float y, kiln::Color colour) {
    return race_weekend_rig::Capture(host, "pitlune-race-weekend-widgets", name, x, y, colour);
}

struct RwwRig : race_weekend_rig::Rig {
    explicit RwwRig(std::string player) : race_weekend_rig::Rig(std::move(player), "pitlune-client-race-weekend-widgets") {}
};

// The palettes the program ships, read here from the bundled file: what the screens should show.
const RaceWeekendPalettes& RwwShippedPalettes() {
    static const RaceWeekendPalettes palettes = [] {
        const std::string path = clientfolders::InSource("/data/client/race_weekend_palettes.json");
        const std::optional<std::string> text = base::ReadWholeFile(path);
        return ReadRaceWeekendPalettes(text.value_or(""), path);
    }();
    return palettes;
}

// ---- the challenges --------------------------------------------------------------------------------

std::shared_ptr<LoadoutChallengeRequirementDTO> RwwRequirement(const std::string& cardId, int32_t level, Card::Type type) {
    auto requirement = std::make_shared<LoadoutChallengeRequirementDTO>();
    requirement->cardId = cardId;
    requirement->minLevel = level - 1;  // the wire counts from 0
    requirement->cardType = static_cast<int32_t>(type);
    return requirement;
}

// The tier's three challenges, in a sponsor theme the program ships ("Volt"): qualifying and
// opening ask for the driver or a part the player lacks and pay 2,500 coins; the all-out one asks
// for the driver and boosts pit stops by 12.5 %.
std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> RwwChallenges(const DriverCard& driver) {
    std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges;
    for (const char* name : {"Qualifying Dash", "Volt Sprint", "Final Push"}) {
        RaceWeekendLoadoutChallengeDTO dto;
        dto.name = name;
        dto.description = std::string(name) + " description";
        dto.theme = "Volt";
        dto.requirements.emplace();
        dto.requirements->push_back(RwwRequirement(driver.GUID, driver.Level, Card::Type::Driver));
        if (std::string(name) != "Final Push") {
            dto.requirements->push_back(RwwRequirement("missing-part", 1, Card::Type::CarPart));
            dto.rewards.emplace();
            auto coins = std::make_shared<RewardDataDTO>();
            coins->type = static_cast<int32_t>(RewardData::Type::SoftCurrency);
            coins->amount = 2500;
            dto.rewards->push_back(coins);
        } else {
            dto.carPartStatsBonus = std::make_shared<ComponentStatPercentageBonusesDTO>();
            dto.carPartStatsBonus->pitStopTime = 12.5f;
        }
        challenges.push_back(std::make_shared<RaceWeekendLoadoutChallenge>(dto));
    }
    return challenges;
}

// One stage panel as it shows.
struct RwwPanelShown {
    bool shown = false;
    std::vector<std::string> cards;  // shown slots: "name" with "+" when equipped
    // Shown slots' mini cards: "name:on|off|none" by their equip state, "-" for a hidden mini card
    // (an unknown card).
    std::vector<std::string> miniCards;
    std::string amountEquipped, requirements;
    bool met = false;
    std::string coins;  // the coins display's amount, empty when hidden
    bool coinsInFailedColour = false;
    std::vector<std::string> statRows;  // shown stat rows' texts
};

struct RwwListShown {
    bool shown = false;
    std::string bannerName;
    bool listMet = false;
    RwwPanelShown qualifying, opening, allOut;
};

RwwPanelShown RwwPanelNow(const UILoadoutChallengeInfo& panel) {
    RwwPanelShown shown;
    shown.shown = panel.m_root->IsActiveSelf();
    for (const LoadoutChallengeCardSlot& slot : panel.m_loadoutCards) {
        if (!slot.m_root->IsActiveSelf()) continue;
        shown.cards.push_back(slot.m_cardName->GetText() + (slot.m_equipped->IsActiveSelf() ? "+" : ""));
        if (!slot.m_card->GetGameObject().IsActiveSelf()) {
            shown.miniCards.push_back("-");
            continue;
        }
        // Equipped or equipping reads "on"; not equipped "off"; indicators off "none".
        const int32_t state = slot.m_card->m_equippedAnimator->GetAnimator()->GetInteger(UIMiniLoadoutCard::k_equipStateParameter);
        shown.miniCards.push_back(slot.m_card->m_name->GetText() + ":" +
                                  (state == UIMiniLoadoutCard::k_equippedStateValue || state == UIMiniLoadoutCard::k_equippingStateValue ? "on"
                                   : state == UIMiniLoadoutCard::k_unequippedStateValue                                                   ? "off"
                                                                                                                                           : "none"));
    }
    shown.amountEquipped = panel.m_amountEquipped->GetText();
    shown.requirements = panel.m_requirementsDescription->GetText();
    shown.met = panel.m_panelAnimator->GetBool("RequirementsMet");
    const LoadoutChallenge_BonusRewardDisplay& coins = panel.m_bonusPanel.m_rewardDisplays[static_cast<size_t>(LoadoutChallengeRewardDisplay::Coins)];
    if (coins.m_root->IsActiveSelf()) shown.coins = coins.m_amountText->GetText();
    shown.coinsInFailedColour = coins.m_amountText->GetColor() == panel.m_challengeFailedTextColour;
    if (panel.m_bonusPanel.m_statBonusDisplay.m_root->IsActiveSelf()) {
        for (const LoadoutChallenge_StatBonusRow& row : panel.m_bonusPanel.m_statBonusDisplay.m_statBonusRows) {
            if (row.m_root->IsActiveSelf()) shown.statRows.push_back(row.m_boostPercentage->GetText());
        }
    }
    return shown;
}

RwwListShown RwwListNow(UILoadoutChallengeInfoList* list) {
    RwwListShown shown;
    if (list == nullptr) return shown;
    shown.shown = list->GetGameObject().IsActiveInHierarchy();
    shown.bannerName = list->_banner._challengeNameLabel->GetText();
    shown.listMet = list->_animator->GetBool("RequirementsMet");
    shown.qualifying = RwwPanelNow(list->_qualifyingRoundChallengeInfo);
    shown.opening = RwwPanelNow(list->_openRoundChallengeInfo);
    shown.allOut = RwwPanelNow(list->_finalRoundChallengeInfo);
    return shown;
}

struct RwwRoundPrizesShown {
    std::vector<std::string> coins;  // per stage, empty when hidden
    std::vector<bool> crates, trophies;
};

RwwRoundPrizesShown RwwPrizesNow(UIRaceWeekendRoundPrizeList* list) {
    RwwRoundPrizesShown shown;
    if (list == nullptr) return shown;
    for (const UIRaceWeekendRoundPrizeItem* item : {&list->_qualifyingItem, &list->_openingItem, &list->_finalItem}) {
        shown.coins.push_back(item->_softCurrencyRoot->IsActiveSelf() ? item->_softCurrencyLabel->GetText() : "");
        shown.crates.push_back(item->_crateRoot->IsActiveSelf());
        shown.trophies.push_back(item->_trophiesRoot->IsActiveSelf());
    }
    return shown;
}

struct RwwChallengesRun {
    std::string why;
    std::string driverName, driverShortName;
    // The texts the program's tables give the panels' keys, as the test expects them.
    std::string oneOfTwo, oneOfOne, requirementsOne, requirementsAll;
    bool tabButtonShown = false, tabTapped = false, tabShown = false;
    RwwListShown screen;
    std::string capture;
    RwwRoundPrizesShown prizes;
    bool teamLabelShown = false;
    std::string teamLabel, expectedTeamLabel;
    std::string managerEventType, expectedEventType, managerTeam;
    // The game-mode tile's header generator, and its banner before the event boosts a card.
    bool tileHeaderGenerator = false, featuredShownBeforeBoost = true;
    // The event's theme as the race info shows it: its banner (the address's name stands in for
    // the picture) and what the shipped palette gives the theme.
    std::string themeTeam, banner, expectedBanner;
    bool entryFeeOpened = false;
    RwwListShown entryFee;
    // The countdowns: the race weekend screen's current round and the game-mode tile's phase,
    // each its text and whether it shows, and the template of its key with no time in it.
    bool roundTimerShown = false, tileTimerShown = false;
    // The race info's round name and race count, and what they should read.
    std::string roundName, expectedRoundName, raceCount, expectedRaceCount = "<no round>";
    // The prizes tab: its brackets' rows (positions), the spinner once they arrived.
    bool prizesTabTapped = false, prizesTabShown = false, spinnerAfterPrizes = true;
    // The tabs whose buttons are "On" before and after the prizes tab's tap (and the tab shown
    // before it), and the prizes tab's "IsLoading" once its rows show.
    std::vector<UIGameRaceWeekendScreen::Tab> tabsOnBefore, tabsOnAfter;
    // The tabs whose content's canvas group shows, before and after that tap.
    std::vector<UIGameRaceWeekendScreen::Tab> tabsVisibleBefore, tabsVisibleAfter;
    UIGameRaceWeekendScreen::Tab tabBefore = UIGameRaceWeekendScreen::Tab::None;
    bool prizesLoadingAfter = true;
    std::vector<std::string> bracketPositions;
    std::vector<int64_t> rowCoins;  // the bracket each row shows, by its coins
    // A bracket row's tap: the crate information popup over the crate made from its bracket,
    // named for the tier, without drop rates.
    bool rowTapped = false, crateInfoOpened = false, dropRatesShown = true;
    std::string crateTitle, expectedCrateTitle, crateSeries, expectedCrateSeries;
    // The race button in the opening round with races left, then with none; the come-back panel,
    // the qualified banner and the player's tier.
    std::string raceButtonLabel, expectedRaceButtonLabel, noMoreRacesLabel, expectedNoMoreRacesLabel;
    // The tab the screen came in on: the first time, and again with every race of the round played.
    std::optional<UIGameRaceWeekendScreen::Tab> firstTab, tabWithEveryRacePlayed;
    // The event's change on that showing: with the rounds tab shown, then with the summary tapped
    // (the tab then, its content's visibility and its button's "On").
    std::optional<UIGameRaceWeekendScreen::Tab> tabAfterChangeOnRounds, tabAfterChangeOnSummary;
    bool summaryTapped = false, summaryVisibleAfterChange = false, summaryOnAfterChange = false;
    bool raceButtonInteractable = false, noMoreRacesInteractable = true, comeBackShown = true, qualifiedBannerShown = true;
    std::string difficultyName, difficultyTabLabel, expectedDifficultyName;
    // The rounds tab in the opening round: the stage objects (qualifying, opening, all-out), the
    // round's countdown, the next round's, the next rounds' texts and the qualified status.
    bool roundsTabTapped = false, roundsTabShown = false, roundEndedShown = true, roundsTimerCounting = false, nextTimerCounting = false;
    bool nextRoundsShown = false;
    std::vector<bool> roundStages;
    std::string allOutText, expectedAllOutText, qualifiedStatus, expectedQualifiedStatus;
    std::string roundTimer, tileTimer, tileTimerKey, endsInNoTime;
    // The current round header in the opening round, a palette installed: the stage's tint on the
    // round type's banner (the tier has an opening challenge), the round's name; and the rounds
    // tab's backgrounds in the opening stage's colour (its countdown) and the all-out's (next).
    Palette::EItemType headerTint = Palette::EItemType::SoftTyres;
    bool headerBannerTinted = false, headerBannerIsOpening = false, roundTimerBackgroundOpening = false, nextTimerBackgroundAllOut = false;
    std::string headerName, expectedHeaderName;
    // The board's spinner around its requests: the frame the request goes (its reply held), once
    // answered; the same for a refused request; the board's rows after each.
    bool spinnerWhileBoardOut = false, spinnerAfterBoardReply = true, spinnerWhileBoardRefused = false, spinnerAfterBoardRefusal = true;
    std::size_t boardRowsAfterReply = 0, boardRowsAfterRefusal = 0;
    std::size_t boardRowsBeforeRefusal = 0;
    int32_t boardRefusedRequests = 0;
    bool refusalNoticeShown = false;  // the game's error notice of the refused request
    int32_t boardRequestsSeen = 0;
    // The tile's featured-assets banner over the event's boosted cards: an owned card, one not
    // owned and an unknown id (only the owned one shows, with the event's boost); then none owned.
    std::string ownedCardId, boostText, expectedBoostText;
    std::vector<std::string> featuredIds;
    bool featuredShown = false, featuredShownWithoutOwned = true;
    // The banner's info button: the featured assets popup, one row per card (name, description).
    bool featuredPopupOpened = false;
    std::vector<std::string> featuredPopupNames, featuredPopupDescriptions;
    std::string expectedFeaturedDescription, ownedCardName;
};

RwwChallengesRun PlayChallenges() {
    RwwRig rig("loadout-challenge-player");
    rig.EnterOpeningRound();
    RwwChallengesRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
            TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
            std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
            if (cards == nullptr || loadout == nullptr || tier == nullptr) {
                run.why = "no cards, loadout or tier";
                return;
            }
            // The fresh player's loadout has no driver yet: one from the catalogue.
            std::shared_ptr<DriverCard> driver;
            for (const std::shared_ptr<DriverCard>& d : cards->Drivers()) {
                if (d != nullptr && !d->IsLegendary()) {
                    driver = d;
                    break;
                }
            }
            if (driver == nullptr) {
                run.why = "no driver in the catalogue";
                return;
            }
            loadout->SetDriver1(driver);
            run.driverName = driver->Name;
            run.driverShortName = driver->ShortFirstLongLastName();
            const std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges = RwwChallenges(*driver);
            tier->SetLoadoutChallenges(challenges);
            tier->WinningPerRace = 1500;
            run.oneOfOne = Game::Localise("AMOUNT_EQUIPPED", {"1", "1"});
            run.oneOfTwo = Game::Localise("AMOUNT_EQUIPPED", {"1", "2"});
            // Challenges from the server name no round: the sentence names the first qualifying round.
            const std::string round = Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(ERaceWeekendRoundType::QualifyingRound1)));
            const std::string coinsBonus = Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_COINS") + ".";
            run.requirementsOne = Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_USE_ONE_NO_WIN", {round, coinsBonus});
            run.requirementsAll = Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_USE_ALL_NO_WIN", {round, coinsBonus});

            // The screen's board requests, each reply held until the spinner is seen: the first, as
            // the screen shows, answered; the next, once its 10 s of server time have passed,
            // refused. The spinner shows only while each is out.
            const std::optional<std::string> bucket = weekends->CurrentRaceWeekendPlayerData() != nullptr
                                                          ? weekends->CurrentRaceWeekendPlayerData()->GetCurrentBucketID()
                                                          : std::nullopt;
            if (!bucket) {
                run.why = "the player has no bucket";
                return;
            }
            const std::string boardPath = "api/game/gpevents/leaderboard/" + event->RaceWeekendID + "/" + *bucket;
            const auto holdBoardReply = [&rig, &boardPath](int status) {
                testing::ScriptedReply held;
                held.status = status;
                held.hold = true;
                rig.backend.Script(boardPath, held);
            };
            // A held reply is released only once its request has reached the server.
            const auto boardRequestsArrived = [&rig, &boardPath] { return rig.backend.RequestsTo(boardPath).size(); };
            const auto releaseOnArrival = [&](std::size_t arrived) {
                boot_rig::RunUntil(host, [&] { return boardRequestsArrived() > arrived; }, boot_rig::FrameBudget{5.0});
                rig.backend.ReleaseHeld();
            };
            const std::size_t arrivedBefore = boardRequestsArrived();
            holdBoardReply(200);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            const auto shownScreen = [] { return dynamic_cast<UIGameRaceWeekendScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::RaceWeekendScreen)); };
            boot_rig::RunUntil(host, [&shownScreen] {
                return race_weekend_rig::ScreenNow() == "RaceWeekendScreen" && shownScreen() != nullptr && shownScreen()->BoardRequests() > 0;
            }, boot_rig::FrameBudget{5.0});
            auto* screen = race_weekend_rig::ScreenNow() == "RaceWeekendScreen" ? shownScreen() : nullptr;
            if (screen == nullptr || screen->m_loadoutChallengeTabButton == nullptr || screen->m_retrievingLeaderboardSpinner == nullptr) {
                releaseOnArrival(arrivedBefore);
                run.why = "the race weekend screen left";
                return;
            }
            run.firstTab = screen->CurrentTab();
            const kiln::GameObject& spinner = *screen->m_retrievingLeaderboardSpinner;
            run.spinnerWhileBoardOut = spinner.IsActiveSelf();
            releaseOnArrival(arrivedBefore);
            boot_rig::RunUntil(host, [&spinner] { return !spinner.IsActiveSelf(); }, boot_rig::FrameBudget{5.0});
            run.spinnerAfterBoardReply = spinner.IsActiveSelf();
            run.boardRowsAfterReply = screen->BoardRows().size();
            run.boardRequestsSeen = screen->BoardRequests();
            boot_rig::RunFor(host, 0.3);
            run.tabButtonShown = screen->m_loadoutChallengeTabButton->GetGameObject().IsActiveSelf();
            run.tabTapped = race_weekend_rig::Touch(host, screen->m_loadoutChallengeTabButton->GetGameObject());
            boot_rig::RunFor(host, 0.2);
            run.tabShown = screen->CurrentTab() == UIGameRaceWeekendScreen::Tab::LoadoutChallenge;
            run.screen = RwwListNow(screen->m_loadoutChallengeInfoList);
            run.prizes = RwwPrizesNow(screen->m_prizeList);
            // The fixture's event theme ("spring") in the palette the program ships: the label
            // names the theme's boosted team with the event's boost, and the race info shows the
            // theme's banner.
            if (const auto* team = screen->GetGameObject().GetComponentInChildren<UITeamSeriesLabel>(true); team != nullptr && team->m_label != nullptr) {
                run.teamLabelShown = team->m_label->GetGameObject().IsActiveInHierarchy();
                run.teamLabel = team->m_label->GetText();
            }
            run.themeTeam = RwwShippedPalettes().grandPrix->GetTeamEventForTheme(event->ThemeName);
            // The managers read the same themes: the event's analytics type and boosted team.
            run.managerEventType = weekends->GetRaceWeekendEventTypeAnalyticsString(event.get());
            run.expectedEventType = RwwShippedPalettes().grandPrix->GetEventTypeAnalyticsString(event->ThemeName);
            run.managerTeam = weekends->GetTeamEventForRaceWeekend(event.get());
            run.expectedTeamLabel = Game::Localise("TEAM_EVENT_MESSAGE", {run.themeTeam, std::to_string(event->BuffPercentage)});
            run.expectedBanner = RwwShippedPalettes().grandPrix->GetBannerSprite(event->ThemeName);
            if (const UIRaceWeekendRaceInfo* info = screen->m_raceweekendInfoPanel; info != nullptr && info->m_raceweekendBannerImage != nullptr)
                run.banner = info->m_raceweekendBannerImage->GetText();
            // The race info: the opening round's name and its first race of three.
            if (const UIRaceWeekendRaceInfo* info = screen->m_raceweekendInfoPanel) {
                run.roundName = info->m_currentRoundName->GetText();
                run.raceCount = info->m_raceCount->GetText();
            }
            run.expectedRoundName = Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(ERaceWeekendRoundType::OpeningRound)));
            if (const RaceWeekendRound* round = event->GetCurrentRound(Game::ServerTime())) {
                const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
                const size_t played = player != nullptr ? player->RaceProgress.size() : 0;
                run.expectedRaceCount = Game::Localise("RACE_WEEKEND_RACE", {std::to_string(played + 1), std::to_string(round->NumberOfRaces)});
            }
            // The race button with the round's next race, no come-back panel; the player is in the
            // opening round, so no banner waits for it; the tier's name by itself and on its tab.
            if (const RaceWeekendRound* round = event->GetCurrentRound(Game::ServerTime())) {
                const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
                const size_t played = player != nullptr ? player->RaceProgress.size() : 0;
                run.expectedRaceButtonLabel = Game::Localise("RACE_WEEKEND_PLAY_RACE", {std::to_string(played + 1), std::to_string(round->NumberOfRaces)});
                run.raceButtonLabel = screen->m_raceButtonLabel->GetText();
                run.raceButtonInteractable = screen->m_raceButton->GetInteractable();
                run.comeBackShown = screen->m_comeBackParent->IsActiveSelf();
                run.qualifiedBannerShown = screen->m_mainQualifiedStatusParent->IsActiveSelf();
                // Every race of the round played: none left, and the button takes no tap.
                if (player != nullptr) {
                    const std::vector<int64_t> before = player->RaceProgress;
                    player->SetRaceScores(std::vector<int64_t>(static_cast<size_t>(round->NumberOfRaces), 100));
                    boot_rig::RunFor(host, 0.1);
                    run.noMoreRacesLabel = screen->m_raceButtonLabel->GetText();
                    run.noMoreRacesInteractable = screen->m_raceButton->GetInteractable();
                    run.expectedNoMoreRacesLabel = Game::Localise("RACE_WEEKEND_NO_MORE_RACES");
                    player->SetRaceScores(before);
                    boot_rig::RunFor(host, 0.1);
                }
            }
            run.difficultyName = screen->m_difficultyName->GetText();
            run.difficultyTabLabel = screen->m_tabDifficulty->m_difficultyLabel->GetText();
            run.expectedDifficultyName = Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(tier->Division));
            // The current round's countdown.
            run.endsInNoTime = Game::Localise("RACE_WEEKEND_END_COUNTDOWN", {""});
            if (CountdownTimer* timer = screen->m_currentRoundCountdownTimer) {
                run.roundTimerShown = timer->GetGameObject().IsActiveInHierarchy() && timer->IsEnabled();
                run.roundTimer = timer->Text().text();
            }
            // The game-mode tile as the program's selection screen lays it out, on a panel of its
            // own: its countdown, its theme's header generator and its boosted cards.
            {
                kiln::GameObject& standIn = host.GetEngine().CreateGameObject("GameModeTilePanel");
                UIGameRaceWeekendGameModePanel& tile = BuildRaceWeekendGameModePanel(standIn);
                tile.Refresh();
                boot_rig::RunFor(host, 1.5);
                run.tileTimerKey = tile.TimerText();
                run.tileTimerShown = tile.m_timer->GetGameObject().IsActiveSelf() && tile.m_timerParent->IsActiveSelf();
                run.tileTimer = tile.m_timer->Text().text();
                run.tileHeaderGenerator = tile.m_headerGenerator != nullptr && tile.m_headerGenerator->m_headerParent != nullptr &&
                                          tile.m_headerGenerator->GetGameObject().IsActiveInHierarchy();
                // The boosted cards: only those the player owns show (none boosted yet: hidden).
                if (tile.m_featuredAssetsBanner == nullptr) {
                    run.why = "the tile has no featured assets banner";
                    return;
                }
                run.featuredShownBeforeBoost = tile.m_featuredAssetsBanner->GetGameObject().IsActiveSelf();
                std::shared_ptr<Card> owned;
                for (const std::shared_ptr<ComponentCard>& c : cards->GetOwnedComponents()) owned = owned != nullptr ? owned : c;
                for (const std::shared_ptr<DriverCard>& d : cards->GetOwnedDrivers()) owned = owned != nullptr ? owned : d;
                std::string notOwned;
                for (const std::shared_ptr<DriverCard>& d : cards->Drivers()) {
                    if (d != nullptr && notOwned.empty() && cards->GetCardRecordLevel(d->GUID) == 0) notOwned = d->GUID;
                }
                if (owned != nullptr) {
                    run.ownedCardId = owned->GUID;
                    const std::vector<std::string> buffedBefore = event->BuffedCardsGuids;
                    event->BuffedCardsGuids = {"no-such-card", notOwned, owned->GUID};
                    tile.Refresh();
                    run.featuredShown = tile.m_featuredAssetsBanner->GetGameObject().IsActiveSelf();
                    for (const FeaturedAsset& asset : tile.m_featuredAssetsBanner->FeaturedAssets()) run.featuredIds.push_back(asset.card->GUID);
                    run.boostText = tile.m_featuredAssetsBanner->m_cards[0]->m_percentage->GetText();
                    run.expectedBoostText = std::to_string(event->BuffPercentage) + "%";
                    // Its info button: the popup lists the card with its boost in words.
                    boot_rig::RunFor(host, 0.1);
                    run.ownedCardName = owned->Name;
                    run.expectedFeaturedDescription = Game::Localise("STAT_BOOST_PERCENTAGE", {std::to_string(event->BuffPercentage)});
                    tile.m_featuredAssetsBanner->m_infoButton->onClick.Invoke();
                    boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGPFeaturedAssetsInfoPopup>(PopupNames::GPFeaturedAssetsPopup) != nullptr; },
                                       boot_rig::FrameBudget{2.0});
                    if (auto* popup = race_weekend_rig::Popup<UIGPFeaturedAssetsInfoPopup>(PopupNames::GPFeaturedAssetsPopup)) {
                        run.featuredPopupOpened = true;
                        for (const UIGPFeaturedAssetsInfoPopup::Row& row : popup->Rows()) {
                            run.featuredPopupNames.push_back(row.name->GetText());
                            run.featuredPopupDescriptions.push_back(row.description->GetText());
                        }
                        popup->Close();
                        boot_rig::RunFor(host, 0.2);
                    }
                    event->BuffedCardsGuids = {"no-such-card", notOwned};
                    tile.Refresh();
                    run.featuredShownWithoutOwned = tile.m_featuredAssetsBanner->GetGameObject().IsActiveSelf();
                    event->BuffedCardsGuids = buffedBefore;
                }
                host.GetEngine().Destroy(&standIn);
            }
            // The list's own background, right of its panels: the challenges' sponsor theme's, as
            // the shipped palette gives it (not the template's default).
            SponsorThemePalette::Theme volt;
            RwwShippedPalettes().sponsorThemes->TryGetTheme("Volt", volt);
            const ThemeColour background = volt != nullptr ? volt->BackgroundColour : ThemeColour{};
            if (volt == nullptr || background == RwwShippedPalettes().sponsorThemes->DefaultTheme()->BackgroundColour) {
                run.why = "the shipped palette has no sponsor theme Volt of its own colour";
                return;
            }
            run.capture = RwwCapture(host, "race-weekend-loadout-challenges", 0.93f, 0.68f, {background.r, background.g, background.b, 1.0f});

            // The prizes tab: the tier's brackets as the server gives them (widths 1, 2 and 7).
            const auto tabsOn = [screen] {
                std::vector<UIGameRaceWeekendScreen::Tab> on;
                for (const UIGameRaceWeekendScreen::TabButton& button : screen->m_tabButtons) {
                    if (button.m_buttonAnimator->GetBool(std::string_view(UIGameRaceWeekendScreen::TabButton::k_onBool))) on.push_back(button.m_tab);
                }
                return on;
            };
            const auto tabsVisible = [screen] {
                std::vector<UIGameRaceWeekendScreen::Tab> visible;
                for (const UIGameRaceWeekendScreen::TabButton& button : screen->m_tabButtons) {
                    if (button.IsContentVisible()) visible.push_back(button.m_tab);
                }
                return visible;
            };
            run.tabsOnBefore = tabsOn();
            run.tabsVisibleBefore = tabsVisible();
            run.tabBefore = screen->CurrentTab();
            run.prizesTabTapped = screen->m_prizesTabButton != nullptr && race_weekend_rig::Touch(host, screen->m_prizesTabButton->GetGameObject());
            boot_rig::RunUntil(host, [screen] { return screen->PrizeRows().size() == 10; }, boot_rig::FrameBudget{5.0});
            run.prizesTabShown = screen->CurrentTab() == UIGameRaceWeekendScreen::Tab::Prizes && screen->m_tabPrizesParent->IsActiveSelf();
            for (const UIRaceWeekendPrizeItem* row : screen->PrizeRows()) {
                if (!row->GetGameObject().IsActiveSelf()) continue;
                run.bracketPositions.push_back(row->m_position->GetText());
                run.rowCoins.push_back(row->Prize() != nullptr ? row->Prize()->Coins : -1);
            }
            run.spinnerAfterPrizes = screen->m_retrievingPrizesSpinner->IsActiveInHierarchy();
            run.tabsOnAfter = tabsOn();
            run.tabsVisibleAfter = tabsVisible();
            run.prizesLoadingAfter = screen->m_prizesTabAnimator->GetBool(std::string_view(UIGameRaceWeekendScreen::k_prizesLoadingBool));
            // The second row's tap: its bracket's crate (the fixture's brackets give gold crates; this
            // one a ruby crate, which race weekends name for their tier).
            if (screen->PrizeRows().size() > 1 && screen->PrizeRows()[1]->m_button != nullptr && screen->PrizeRows()[1]->Prize() != nullptr) {
                const UIRaceWeekendPrizeItem* row = screen->PrizeRows()[1];
                std::const_pointer_cast<RaceWeekendPrizeDef>(row->Prize())->GeneratedCrate.Type = static_cast<int32_t>(CrateType::Ruby);
                boot_rig::RunFor(host, 0.2);
                // The row's button (its crate icon covers the row's centre, where a touch lands).
                row->m_button->onClick.Invoke();
                run.rowTapped = true;
                boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameCrateInfoPopup>(PopupNames::CrateInfoPopup) != nullptr; },
                                   boot_rig::FrameBudget{2.0});
                boot_rig::RunFor(host, 0.2);
                if (auto* info = race_weekend_rig::Popup<UIGameCrateInfoPopup>(PopupNames::CrateInfoPopup); info != nullptr && info->IsShowingCrate()) {
                    run.crateInfoOpened = info->ShownCrate() != nullptr;
                    run.crateTitle = info->m_titleCrate->GetText();
                    run.crateSeries = info->m_titleSeries->GetText();
                    run.dropRatesShown = info->m_dropRateButton->IsActiveSelf();
                }
                run.expectedCrateTitle = Game::Localise(RaceWeekendData::GetCrateNameByDivision(tier->DifficultyIndex));
                run.expectedCrateSeries = Game::Localise("CARDSTATSPOPUP_SERIES_UNLOCK", {std::to_string(tier->CardPrizeSeries)});
                QuarnScreenManager::ClosePopup(PopupNames::CrateInfoPopup);
                boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::CrateInfoPopup); }, boot_rig::FrameBudget{2.0});
            }

            // The rounds tab in the opening round, with a palette of the stages' colours and
            // banners for this part of the play (the program loads none); the event's change draws
            // the round header again with it.
            Palette palette;
            palette.RaceWeekendRoundQualifying = {0.9f, 0.1f, 0.1f, 1.0f};
            palette.RaceWeekendRoundOpening = {0.1f, 0.9f, 0.1f, 1.0f};
            palette.RaceWeekendRoundAllOut = {0.1f, 0.1f, 0.9f, 1.0f};
            palette.RaceWeekendRoundQualifyingBanner = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "Qualifying");
            palette.RaceWeekendRoundOpeningBanner = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "Opening");
            palette.RaceWeekendRoundAllOutBanner = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "AllOut");
            ScopedWidgetPalette withPalette(palette);
            EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
            boot_rig::RunFor(host, 0.2);
            if (screen->m_currentRoundTinter != nullptr && screen->m_currentRoundSprite != nullptr) {
                run.headerTint = screen->m_currentRoundTinter->ItemType();
                run.headerBannerTinted = screen->m_currentRoundSprite->GetColor() == palette.RaceWeekendRoundOpening;
                run.headerBannerIsOpening = screen->m_currentRoundSprite->GetSprite() == palette.RaceWeekendRoundOpeningBanner;
            }
            run.headerName = screen->m_currentRoundName->GetText();
            run.expectedHeaderName = Game::Localise("RACE_WEEKEND_OPENING_ROUND");
            run.roundsTabTapped = screen->m_rounds.m_tabButton != nullptr && race_weekend_rig::Touch(host, screen->m_rounds.m_tabButton->GetGameObject());
            boot_rig::RunFor(host, 1.5);
            run.roundTimerBackgroundOpening = screen->m_rounds.m_currentRoundTimerBG->GetColor() == palette.RaceWeekendRoundOpening;
            run.nextTimerBackgroundAllOut = screen->m_rounds.m_nextRoundTimerBackground->GetColor() == palette.RaceWeekendRoundAllOut;
            {
                const UIGameRaceWeekendScreen::RoundsTab& rounds = screen->m_rounds;
                run.roundsTabShown = screen->CurrentTab() == UIGameRaceWeekendScreen::Tab::Rounds && rounds.m_content->IsActiveSelf();
                for (const kiln::GameObject* stage : {rounds.m_currentRoundQualifyingObject, rounds.m_currentRoundOpeningObject, rounds.m_currentRoundAllOutObject})
                    run.roundStages.push_back(stage->IsActiveSelf());
                run.roundEndedShown = rounds.m_currentRoundEnded->IsActiveSelf();
                run.roundsTimerCounting = rounds.m_currentRoundTimer->IsActiveSelf() && rounds.m_currentRoundTimerText->IsRemainingTimeSpanAboveZero();
                run.nextTimerCounting = rounds.m_nextRoundTimer->IsRemainingTimeSpanAboveZero() && !rounds.m_nextRoundTimer->Text().text().empty();
                run.nextRoundsShown = rounds.m_nextRoundOpening->IsActiveSelf() && rounds.m_nextRoundAllOut->IsActiveSelf();
                run.allOutText = rounds.m_nextRoundAllOutText->GetText();
                const RaceWeekendRound* allOut = event->GetRound(ERaceWeekendRoundType::AllOutRound);
                run.expectedAllOutText = allOut != nullptr ? Game::Localise("GP_FINAL_ROUND_DESC", {std::to_string(allOut->NumberOfRaces)}) : "<no all-out>";
                run.qualifiedStatus = rounds.m_qualifiedStatus->GetText();
                const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
                run.expectedQualifiedStatus = Game::Localise(player != nullptr && player->PlayerState == PlayerDataState::InOpening ? "RACE_WEEKEND_DID_QUALIFY"
                                                                                                                                 : "RACE_WEEKEND_DIDNT_QUALIFY");
            }

            // The program's own services again (no palette) for the rest of the play.
            withPalette.Restore();

            // The opening challenge now asks for both cards: the entry-fee popup shows it unmet.
            challenges[1]->RequiresAll = true;
            screen->ShowEntryFeePopup();
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            auto* entryFee = race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup);
            if (entryFee == nullptr) return;
            run.entryFeeOpened = true;
            boot_rig::RunFor(host, 0.2);
            run.entryFee = RwwListNow(entryFee->m_loadoutChallengeInfoList);

            // Every race of the round played, the screen opened again comes in on its rounds tab.
            Game::ScreenManager()->CloseAllPopups();
            const std::shared_ptr<RaceWeekendPlayerData> racer = weekends->CurrentRaceWeekendPlayerData();
            const RaceWeekendRound* current = event->GetCurrentRound(Game::ServerTime());
            if (racer == nullptr || current == nullptr) return;
            racer->SetRaceScores(std::vector<int64_t>(static_cast<size_t>(current->NumberOfRaces), 100));
            QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "GameModeScreen"; }, boot_rig::FrameBudget{3.0});
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "RaceWeekendScreen"; }, boot_rig::FrameBudget{3.0});
            auto* again = dynamic_cast<UIGameRaceWeekendScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::RaceWeekendScreen));
            if (again == nullptr) return;
            run.tabWithEveryRacePlayed = again->CurrentTab();
            // The event's changes (the board's answers among them) keep the rounds tab; with the
            // summary shown they show it again.
            EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
            boot_rig::RunFor(host, 0.2);
            run.tabAfterChangeOnRounds = again->CurrentTab();
            run.summaryTapped = again->m_summaryTabButton != nullptr && race_weekend_rig::Touch(host, again->m_summaryTabButton->GetGameObject());
            boot_rig::RunFor(host, 0.2);
            EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
            boot_rig::RunFor(host, 0.2);
            run.tabAfterChangeOnSummary = again->CurrentTab();
            for (const UIGameRaceWeekendScreen::TabButton& button : again->m_tabButtons) {
                if (button.m_tab != UIGameRaceWeekendScreen::Tab::Summary) continue;
                run.summaryVisibleAfterChange = button.IsContentVisible();
                run.summaryOnAfterChange = button.m_buttonAnimator->GetBool(std::string_view(UIGameRaceWeekendScreen::TabButton::k_onBool));
            }
            // Last, as it ends the play: the board's next request, once its 10 s of server time have
            // passed, refused. It is not a quiet request: the game's error notice tells the player
            // (its OK restarts the game), over the screen, whose board rows stay.
            UIGameRaceWeekendScreen* refusing = again;
            if (refusing == nullptr || refusing->m_retrievingLeaderboardSpinner == nullptr) return;
            const kiln::GameObject& refusingSpinner = *refusing->m_retrievingLeaderboardSpinner;
            run.boardRowsBeforeRefusal = refusing->BoardRows().size();
            holdBoardReply(400);
            const std::size_t arrivedBeforeRefusal = boardRequestsArrived();
            const int32_t before = refusing->BoardRequests();
            // The board's 10 s gate runs on the game's server clock, which each reply sets from the
            // fixture's stamp (the samples' own until the fixture has a clock): from here the
            // fixture stamps its replies a minute past the wall clock, so the next reply puts the
            // game's server clock past the gate.
            rig.backend.SetClock([] {
                return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()) + 60;
            });
            boot_rig::RunUntil(host, [refusing, before] { return refusing->BoardRequests() > before; },
                               boot_rig::FrameBudget{.gameSeconds = 600.0, .realSeconds = 60.0});
            run.spinnerWhileBoardRefused = refusingSpinner.IsActiveSelf();
            releaseOnArrival(arrivedBeforeRefusal);
            boot_rig::RunUntil(host, [&refusingSpinner] { return !refusingSpinner.IsActiveSelf(); }, boot_rig::FrameBudget{5.0});
            run.spinnerAfterBoardRefusal = refusingSpinner.IsActiveSelf();
            run.boardRowsAfterRefusal = refusing->BoardRows().size();
            run.boardRefusedRequests = refusing->BoardRequests() - before;
            boot_rig::RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup); }, boot_rig::FrameBudget{5.0});
            run.refusalNoticeShown = Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup);
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with a player in the opening round whose tier has a challenge for every stage, the
// loadout holding the driver the challenges ask for but not the part: the race weekend screen
// shows its loadout challenge tab and the event's boost of its theme's team (the shipped palette's) with the
// theme's banner; its list, in the challenges' sponsor theme, leaves the past qualifying stage
// out and tests the loadout (one of two cards is enough: met, the coins bonus in the highlight),
// the all-out panel's stat boost row reads "+12.5%"; the round prizes give the tier's winnings per
// race on each stage. The entry-fee popup shows the opening stage alone, and, once the challenge
// asks for both cards, unmet with its bonus in the failed colour.
// One booted run serves the loadout challenge and the countdown tests.
const RwwChallengesRun& ChallengesRun() {
    static const RwwChallengesRun run = PlayChallenges();
    return run;
}

TEST(ProgramRaceWeekendLoadoutChallenges, TheScreensListTheTiersChallengesByRoundWithTheLoadoutTested) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_TRUE(run.tabButtonShown);
    EXPECT_TRUE(run.tabTapped);
    EXPECT_TRUE(run.tabShown);
    ASSERT_TRUE(run.screen.shown);
    EXPECT_EQ(run.screen.bannerName, "Volt Sprint") << "the current stage's challenge names the banner";
    EXPECT_TRUE(run.screen.listMet);
    EXPECT_FALSE(run.screen.qualifying.shown) << "a past stage";
    ASSERT_TRUE(run.screen.opening.shown);
    EXPECT_EQ(run.screen.opening.cards, (std::vector<std::string>{run.driverName + "+", "missing-part"}));
    EXPECT_EQ(run.screen.opening.miniCards, (std::vector<std::string>{run.driverShortName + ":on", "-"}))
        << "the equipped driver's card is marked; an unknown card has no mini card";
    EXPECT_EQ(run.screen.opening.amountEquipped, run.oneOfOne);
    EXPECT_EQ(run.screen.opening.requirements, run.requirementsOne);
    EXPECT_TRUE(run.screen.opening.met);
    EXPECT_EQ(run.screen.opening.coins, "+2.5K");
    EXPECT_FALSE(run.screen.opening.coinsInFailedColour);
    EXPECT_TRUE(run.screen.opening.statRows.empty());
    ASSERT_TRUE(run.screen.allOut.shown);
    EXPECT_EQ(run.screen.allOut.cards, (std::vector<std::string>{run.driverName + "+"}));
    EXPECT_EQ(run.screen.allOut.statRows, (std::vector<std::string>{"+12.5%"}));
    EXPECT_EQ(run.screen.allOut.coins, "");
    EXPECT_EQ(run.capture, "");
    EXPECT_EQ(run.prizes.coins, (std::vector<std::string>{"1,500", "1,500", "1,500"}));
    EXPECT_EQ(run.prizes.crates, (std::vector<bool>{false, false, false})) << "the fixture's tiers award no race crate";
    EXPECT_FALSE(run.themeTeam.empty()) << "the shipped palette names no team for the fixture's theme";
    EXPECT_TRUE(run.teamLabelShown);
    EXPECT_EQ(run.teamLabel, run.expectedTeamLabel);
    EXPECT_NE(run.expectedEventType, "GP") << "the shipped palette gives the fixture's theme its own analytics type";
    EXPECT_EQ(run.managerEventType, run.expectedEventType);
    EXPECT_EQ(run.managerTeam, run.themeTeam);
    EXPECT_FALSE(run.expectedBanner.empty());
    EXPECT_EQ(run.banner, run.expectedBanner);

    ASSERT_TRUE(run.entryFeeOpened);
    ASSERT_TRUE(run.entryFee.shown);
    EXPECT_FALSE(run.entryFee.qualifying.shown);
    EXPECT_FALSE(run.entryFee.allOut.shown) << "the current round only";
    ASSERT_TRUE(run.entryFee.opening.shown);
    EXPECT_EQ(run.entryFee.opening.amountEquipped, run.oneOfTwo);
    EXPECT_EQ(run.entryFee.opening.requirements, run.requirementsAll);
    EXPECT_FALSE(run.entryFee.opening.met);
    EXPECT_FALSE(run.entryFee.listMet);
    EXPECT_TRUE(run.entryFee.opening.coinsInFailedColour);
}

// ---- the difficulty screen -------------------------------------------------------------------------

struct RwwDifficultyRun {
    std::string why;
    // The sub-tabs: the loadout challenges hidden on the summary, shown from their tab; the
    // rewards tab's top prize and bracket rows (positions), the spinner once they arrived.
    bool listOnSummary = true, challengesTabTapped = false, rewardsTabTapped = false;
    std::string topPrizePosition;
    std::vector<std::string> bracketPositions;
    bool spinnerAfterPrizes = true;
    // The tiers' tabs: which shown tabs are marked, and the tap on another tier's tab.
    std::vector<bool> tabsMarked;
    // The shown tabs' animators' "On", and the recommended tier's tab's once another is tapped.
    std::vector<bool> tabsOn;
    bool recommendedOnAfterTap = true, otherOn = false;
    std::size_t tiers = 0;
    // The race info's round name, and what it should read.
    std::string roundName, expectedRoundName;
    // The action area for the recommended tier (open qualifying: join), and for the other tier.
    bool joinShown = false, lockedShown = true, startsInShown = true;
    bool otherAboveDivision = false, otherLocked = false;
    std::string otherLockedText, expectedLockedText;
    int32_t selectedBefore = -1, selectedAfter = -1, expectedSelected = -2;
    bool otherTabTapped = false, otherMarked = false;
    RwwRoundPrizesShown otherPrizes;
    RwwListShown list;
    // The banners of three tiers open to the player: the first without a recommended score, the
    // second with one the player's cards reach (its series capped), the third with one out of
    // reach (no cap).
    // The recommended tier's fees, winnings and crate contents, and what they should read.
    std::vector<std::string> feeTexts, expectedFeeTexts;
    bool ownsACard = false;
    std::vector<bool> scoreBannerShown, scoreBannerReached, seriesRowShown;
    std::string scoreBannerText, expectedScoreBannerText, seriesRowText, expectedSeriesRowText;
    bool legendaryExpectedShown = false, legendaryShown = true;
    std::string legendaryText, expectedLegendaryText;
    // The join button before the challenges were seen: the redirect popup over the challenges'
    // sub-tab, the seeing kept; the second tap the join popup.
    bool viewedBefore = true, firstJoinTapped = false, redirectOpened = false, viewedAfterRedirect = false;
    bool redirectClosed = false, secondJoinTapped = false, joinOpened = false, redirectAgain = true;
    UIGameRaceWeekendDifficultyScreen::Tab tabAfterRedirect = UIGameRaceWeekendDifficultyScreen::Tab::Summary;
    RwwRoundPrizesShown prizes;
    bool helpTapped = false, limitationsOpened = false;
    // The limitations popup's mini cards' names, and the names the active loadout's eight cards
    // show on a mini card (a driver's short name, a component's name).
    std::vector<std::string> miniCardNames, loadoutCardNames;
    std::string source;
    ScreenNames previous = ScreenNames::None;
    bool alreadyEntered = true;
    bool closeTapped = false, closed = false;
    std::vector<UIGameRaceWeekendLimitationsPopup::Action> actions;
    std::string afterClose;
    // The exits: the event's change with fresh, unregistered player data naming a tier keeps the
    // screen; with expired data it goes to the game-mode screen. Registered by the server while a
    // popup is over it, the next loadout change leaves with the popups closed.
    std::string afterBack;  // the back button's tap
    std::string afterFreshChange, afterExpiredChange, afterRegistered;
    bool popupOverRegistered = false, popupClosedOnLeaving = false;
    // Pictures of the screen for the recommended tier: its help button and its join button (white)
    // where the template puts them.
    std::string helpCapture = "not taken", joinCapture = "not taken";
    // The race-lock popup opened over it.
    std::string lockMessage, expectedLockMessage, afterHome;
    // The tier tab layouts: the event's own four tiers, then three, two and four again (each its
    // layout, the shown layout's tabs that show, whether each layout's group shows); the entry
    // info with the entry button and not with a locked tier.
    struct LayoutShown {
        int32_t layout = -1;
        int tabsShown = -1;
        bool threeShown = false, fourShown = false;
        bool operator==(const LayoutShown&) const = default;
    };
    std::vector<LayoutShown> layouts;
    // The fourth tier chosen, then the event cut to two tiers under the open screen: the tier the
    // redraw shows (the recommended one) and its entry fee as shown and as expected.
    int32_t selectedAfterCut = -1;
    std::string feeAfterCut, expectedFeeAfterCut;
    bool entryInfoShown = false, otherEntryInfoShown = true;
    // The sub-tab toggles: the three-tab one for a tier with challenges; for one without, the
    // two-tab one, whose taps switch to the rewards and back to the summary.
    bool threeToggleShown = false, twoToggleShown = true, threeToggleShownWithout = true, twoToggleShownWithout = false;
    bool twoToggleTapped = false;
    UIGameRaceWeekendDifficultyScreen::Tab tabAfterToggleOff = UIGameRaceWeekendDifficultyScreen::Tab::Summary;
    UIGameRaceWeekendDifficultyScreen::Tab tabAfterToggleOn = UIGameRaceWeekendDifficultyScreen::Tab::Rewards;
};

RwwDifficultyRun::LayoutShown RwwLayoutNow(const UIGameRaceWeekendDifficultyScreen& screen) {
    RwwDifficultyRun::LayoutShown shown;
    shown.layout = screen.TabLayout();
    shown.tabsShown = 0;
    for (const RaceWeekendDifficultyTab* tab : shown.layout == 3 ? screen.m_threeTabLayoutTabs : screen.m_fourTabLayoutTabs) {
        shown.tabsShown += tab->GetGameObject().IsActiveSelf() && !tab->m_difficultyLabel->GetText().empty() ? 1 : 0;
    }
    shown.threeShown = screen.m_threeTabLayoutCanvasGroup->GetAlpha() > 0.0f && screen.m_threeTabLayoutCanvasGroup->GetBlocksRaycasts();
    shown.fourShown = screen.m_fourTabLayoutCanvasGroup->GetAlpha() > 0.0f && screen.m_fourTabLayoutCanvasGroup->GetBlocksRaycasts();
    return shown;
}

bool RwwGroupShown(const kiln::CanvasGroup* group) { return group != nullptr && group->GetAlpha() > 0.0f && group->GetInteractable(); }

// Player data for the event as the server sends it: a tier, an expiry, buckets (none registered).
std::shared_ptr<RaceWeekendPlayerDataDTO> RwwPlayerData(const RaceWeekendData& event, base::DateTime expiry, std::vector<std::string> buckets) {
    auto dto = std::make_shared<RaceWeekendPlayerDataDTO>();
    dto->quarnId = SaveManager::Current() != nullptr ? SaveManager::Current()->m_quarnId : std::string();
    dto->eventId = event.RaceWeekendID;
    dto->expiryDate = expiry;
    dto->difficultyTier = 0;
    dto->buckets.emplace();
    for (std::string& bucket : buckets) dto->buckets->push_back(std::move(bucket));
    return dto;
}

RwwDifficultyRun PlayDifficulty() {
    RwwRig rig("difficulty-player");
    rig.backend.RaceWeekends().AddEvent(1800);  // the first qualifying round, not registered
    rig.backend.SetSyncSection("configVars", R"({"QZGPRecommendedTeamScore:1":1,"QZGPRecommendedTeamScore:2":2000000000})");
    RwwDifficultyRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            std::shared_ptr<DriverCard> driver;
            if (cards != nullptr) {
                for (const std::shared_ptr<DriverCard>& d : cards->Drivers()) {
                    if (d != nullptr && !d->IsLegendary()) {
                        driver = d;
                        break;
                    }
                }
            }
            if (event == nullptr || driver == nullptr) {
                run.why = "no event or no driver";
                return;
            }
            for (const std::shared_ptr<RaceWeekendDifficultyTier>& tier : event->DifficultyTiers) {
                tier->SetLoadoutChallenges(RwwChallenges(*driver));
                tier->WinningPerRace = 800;
            }
            auto* screen = rig.GoToScreen<UIGameRaceWeekendDifficultyScreen>(host, ScreenNames::RaceWeekendDifficultyScreen);
            if (screen == nullptr || screen->m_assetLimitHelpButton == nullptr) {
                run.why = "the difficulty screen did not show: " + race_weekend_rig::ScreenNow();
                return;
            }
            // One tab per tier, the recommended one marked; the second tier's tab shows that tier.
            const std::vector<RaceWeekendDifficultyTab*> tabs = screen->DifficultyTabs();
            for (const RaceWeekendDifficultyTab* tab : tabs) {
                if (!tab->GetGameObject().IsActiveSelf()) continue;
                run.tabsMarked.push_back(tab->Selected());
                run.tabsOn.push_back(tab->m_animator != nullptr && tab->m_animator->GetBool(std::string_view(RaceWeekendDifficultyTab::k_onBool)));
            }
            run.tiers = event->DifficultyTiers.size();
            const auto shownNow = [](const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); };
            run.joinShown = shownNow(&screen->m_entryButton->GetGameObject());
            run.entryInfoShown = shownNow(screen->m_entryInfo);
            run.layouts.push_back(RwwLayoutNow(*screen));
            run.lockedShown = shownNow(screen->m_lockedButton) || shownNow(screen->m_lockedInfo);
            run.startsInShown = shownNow(screen->m_startsInButton);
            run.helpCapture = RwwCapture(host, "race-weekend-difficulty-help", 0.825f, 0.15f, {0.90f, 0.80f, 0.20f, 1.0f});
            run.joinCapture = RwwCapture(host, "race-weekend-difficulty-join", 0.5f, 0.15f, kiln::Color::White());
            if (screen->m_raceweekendInfoPanel != nullptr) run.roundName = screen->m_raceweekendInfoPanel->m_currentRoundName->GetText();
            run.expectedRoundName = Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(ERaceWeekendRoundType::QualifyingRound1)));
            run.selectedBefore = screen->SelectedTier();
            const int32_t other = run.selectedBefore == 1 ? 0 : 1;
            if (tabs.size() > static_cast<std::size_t>(other) && event->DifficultyTiers.size() > static_cast<std::size_t>(other)) {
                event->DifficultyTiers[static_cast<std::size_t>(other)]->WinningPerRace = 950;
                run.otherTabTapped = race_weekend_rig::Touch(host, tabs[static_cast<std::size_t>(other)]->GetGameObject());
                boot_rig::RunFor(host, 0.2);
                run.selectedAfter = screen->SelectedTier();
                run.otherMarked = tabs[static_cast<std::size_t>(other)]->Selected();
                const auto tabOn = [](const RaceWeekendDifficultyTab* tab) {
                    return tab->m_animator != nullptr && tab->m_animator->GetBool(std::string_view(RaceWeekendDifficultyTab::k_onBool));
                };
                run.otherOn = tabOn(tabs[static_cast<std::size_t>(other)]);
                if (run.selectedBefore >= 0 && tabs.size() > static_cast<std::size_t>(run.selectedBefore))
                    run.recommendedOnAfterTap = tabOn(tabs[static_cast<std::size_t>(run.selectedBefore)]);
                run.otherPrizes = RwwPrizesNow(screen->m_summaryPrizeList);
                // A tier above the player's division is locked with that division's name.
                const std::shared_ptr<RaceWeekendDifficultyTier>& otherTier = event->DifficultyTiers[static_cast<std::size_t>(other)];
                run.otherAboveDivision = Game::BackendSessionState()->CurrentDivision < static_cast<int32_t>(otherTier->Division);
                run.otherLocked = shownNow(screen->m_lockedButton) && shownNow(screen->m_lockedInfo) && !shownNow(&screen->m_entryButton->GetGameObject());
                run.otherLockedText = screen->m_lockedText->GetText();
                run.otherEntryInfoShown = shownNow(screen->m_entryInfo);
                run.expectedLockedText = DivisionExtensions::LocalizedName(otherTier->Division);
                run.expectedSelected = other;
                // Back to the tier the screen recommended, which the rest of the run reads.
                screen->SelectDifficulty(run.selectedBefore);
                boot_rig::RunFor(host, 0.2);
            }
            // The event with three tiers, then two, then its own again, each drawn by a redraw.
            {
                const std::vector<std::shared_ptr<RaceWeekendDifficultyTier>> allTiers = event->DifficultyTiers;
                // The last tier chosen: the cut to two tiers leaves the choice outside the list.
                screen->SelectDifficulty(static_cast<int32_t>(allTiers.size()) - 1);
                for (const std::size_t count : {std::size_t{3}, std::size_t{2}, allTiers.size()}) {
                    event->DifficultyTiers.assign(allTiers.begin(), allTiers.begin() + static_cast<std::ptrdiff_t>(std::min(count, allTiers.size())));
                    screen->Refresh();
                    boot_rig::RunFor(host, 0.1);
                    run.layouts.push_back(RwwLayoutNow(*screen));
                    if (count == 2) {
                        run.selectedAfterCut = screen->SelectedTier();
                        run.feeAfterCut = screen->m_entryFee->GetText();
                        if (const std::shared_ptr<RaceWeekendDifficultyTier> shown = event->GetTierAt(run.selectedAfterCut))
                            run.expectedFeeAfterCut = "<sprite=0> " + WidgetText::Amount(shown->EntryFee);
                    }
                }
                event->DifficultyTiers = allTiers;
                screen->SelectDifficulty(run.selectedBefore);
                boot_rig::RunFor(host, 0.1);
            }
            run.listOnSummary = screen->m_loadoutChallengeInfoList->GetGameObject().IsActiveInHierarchy();
            run.prizes = RwwPrizesNow(screen->m_summaryPrizeList);
            if (const std::shared_ptr<RaceWeekendDifficultyTier> shownTier = event->GetTierAt(run.selectedBefore)) {
                run.feeTexts = {screen->m_entryFee->GetText(), screen->m_feePerRace->GetText()};
                for (const QuarnText* label : {screen->m_winningPerRace, screen->m_crateContentMessage, screen->m_infoAssetPrizesSeriesLabel}) {
                    run.feeTexts.push_back(label->GetText());
                }
                const std::string content = Game::Localise("GP_CRATE_CONTENT_MESSAGE", {"1", std::to_string(shownTier->CardPrizeSeries)});
                run.expectedFeeTexts = {"<sprite=0> " + WidgetText::Amount(shownTier->EntryFee), "<sprite=0> " + WidgetText::Amount(shownTier->PricePerRace),
                                        "800", content, content};
            }
            // The banners: the first three tiers opened to the player's division.
            if (event->DifficultyTiers.size() >= 3) {
                for (const std::shared_ptr<DriverCard>& d : cards->GetOwnedDrivers()) run.ownsACard = run.ownsACard || d->PowerLevelUnbuffed() > 0;
                for (std::size_t i = 0; i < 3; ++i) event->DifficultyTiers[i]->Division = Division::Beginner;
                event->DifficultyTiers[0]->MaxSeries = 0;
                event->DifficultyTiers[1]->MaxSeries = 12;
                event->DifficultyTiers[2]->MaxSeries = 0;
                const UIGameRaceWeekendDifficultyScreen::TeamScoreBanner& banner = screen->m_teamScoreBanner;
                for (int32_t i = 0; i < 3; ++i) {
                    screen->SelectDifficulty(i);
                    boot_rig::RunFor(host, 0.1);
                    run.scoreBannerShown.push_back(shownNow(banner.m_root));
                    run.scoreBannerReached.push_back(banner.m_background->GetColor() == banner.m_allowedToParticipateColor);
                    run.seriesRowShown.push_back(shownNow(screen->m_assetLimitSeriesRow.m_root));
                    if (i == 1) {
                        run.scoreBannerText = banner.m_messageLabel->GetText();
                        run.seriesRowText = screen->m_assetLimitSeriesRow.m_label.m_label->GetText();
                    }
                }
                run.expectedScoreBannerText = Game::Localise("GP_RECOMMENDED_TEAM_SCORE", {"1"});
                run.expectedSeriesRowText = Game::Localise("GP_SERIES_LIMIT_AVAILABLE", {"1", "12"});
                run.legendaryExpectedShown = cards->LegendaryDriversExistForCurrentSeason();
                run.legendaryShown = shownNow(screen->m_legendaryDriverLimitationLabel.m_root);
                run.legendaryText = screen->m_legendaryDriverLimitationLabel.m_label->GetText();
                run.expectedLegendaryText = Game::Localise(event->AllowLegendaryDrivers ? "GP_LEGENDARY_DRIVERS_ALLOWED" : "ASSET_LIMITATION_NO_LEGENDARY_DRIVERS");
                screen->SelectDifficulty(run.selectedBefore);
                boot_rig::RunFor(host, 0.1);
            }
            // The join button before the challenges were seen, then again.
            if (Save* save = SaveManager::Current()) {
                run.viewedBefore = save->m_hasViewedLoadoutChallengeInfo;
                run.firstJoinTapped = race_weekend_rig::Touch(host, screen->m_entryButton->GetGameObject());
                boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameLoadoutChallengeRedirectPopup>(PopupNames::LoadoutChallengeRedirectPopup) != nullptr; },
                                   boot_rig::FrameBudget{2.0});
                auto* redirect = race_weekend_rig::Popup<UIGameLoadoutChallengeRedirectPopup>(PopupNames::LoadoutChallengeRedirectPopup);
                run.redirectOpened = redirect != nullptr;
                run.tabAfterRedirect = screen->CurrentTab();
                run.viewedAfterRedirect = save->m_hasViewedLoadoutChallengeInfo;
                if (redirect != nullptr && redirect->m_okButton != nullptr) {
                    boot_rig::RunFor(host, 0.2);
                    race_weekend_rig::Touch(host, redirect->m_okButton->GetGameObject());
                    boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::LoadoutChallengeRedirectPopup); },
                                       boot_rig::FrameBudget{2.0});
                    run.redirectClosed = !Game::ScreenManager()->IsPopupOpen(PopupNames::LoadoutChallengeRedirectPopup);
                }
                run.secondJoinTapped = race_weekend_rig::Touch(host, screen->m_entryButton->GetGameObject());
                boot_rig::RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendJoinPopup); }, boot_rig::FrameBudget{2.0});
                run.joinOpened = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendJoinPopup);
                run.redirectAgain = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadoutChallengeRedirectPopup);
                boot_rig::RunFor(host, 0.2);
                QuarnScreenManager::ClosePopup(PopupNames::RaceWeekendJoinPopup);
                boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendJoinPopup); }, boot_rig::FrameBudget{2.0});
            }
            // The sub-tab toggles: the tier has challenges; then a tier without any.
            run.threeToggleShown = RwwGroupShown(screen->m_threeTabsToggleCanvasGroup);
            run.twoToggleShown = RwwGroupShown(screen->m_twoTabsToggleCanvasGroup);
            if (const std::shared_ptr<RaceWeekendDifficultyTier> shownTier = event->GetTierAt(run.selectedBefore)) {
                shownTier->SetLoadoutChallenges({});
                screen->SelectDifficulty(run.selectedBefore);
                boot_rig::RunFor(host, 0.1);
                run.threeToggleShownWithout = RwwGroupShown(screen->m_threeTabsToggleCanvasGroup);
                run.twoToggleShownWithout = RwwGroupShown(screen->m_twoTabsToggleCanvasGroup);
                run.twoToggleTapped = race_weekend_rig::Touch(host, screen->m_twoTabsToggle->GetGameObject());
                boot_rig::RunFor(host, 0.2);
                run.tabAfterToggleOff = screen->CurrentTab();
                race_weekend_rig::Touch(host, screen->m_twoTabsToggle->GetGameObject());
                boot_rig::RunFor(host, 0.2);
                run.tabAfterToggleOn = screen->CurrentTab();
                shownTier->SetLoadoutChallenges(RwwChallenges(*driver));
                screen->SelectDifficulty(run.selectedBefore);
                boot_rig::RunFor(host, 0.1);
            }
            // The rewards: the brackets the server gives (widths 1, 2 and 7).
            run.rewardsTabTapped = screen->m_tabButtons.size() == 3 && race_weekend_rig::Touch(host, screen->m_tabButtons[1]->GetGameObject());
            boot_rig::RunUntil(host, [screen] { return screen->PrizeRows().size() == 3; }, boot_rig::FrameBudget{5.0});
            boot_rig::RunFor(host, 0.2);
            if (screen->m_topPrize != nullptr) run.topPrizePosition = screen->m_topPrize->m_position->GetText();
            for (const UIRaceWeekendPrizeItem* row : screen->PrizeRows()) run.bracketPositions.push_back(row->m_position->GetText());
            run.spinnerAfterPrizes = screen->m_retrievingPrizesSpinner->IsActiveInHierarchy();
            // The challenges from their own tab.
            run.challengesTabTapped = screen->m_tabButtons.size() == 3 && race_weekend_rig::Touch(host, screen->m_tabButtons[2]->GetGameObject());
            boot_rig::RunFor(host, 0.2);
            run.list = RwwListNow(screen->m_loadoutChallengeInfoList);
            // A driver in the active loadout (no change routed), for the popup's first card.
            if (const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager())) {
                auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
                TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
                for (const std::shared_ptr<DriverCard>& d : cards->Drivers()) {
                    if (loadout != nullptr && d != nullptr && !d->IsLegendary()) {
                        loadout->SetDriver1(d);
                        break;
                    }
                }
            }
            run.helpTapped = race_weekend_rig::Touch(host, screen->m_assetLimitHelpButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            auto* limits = race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup);
            if (limits == nullptr || !limits->HasData()) return;
            run.limitationsOpened = true;
            boot_rig::RunFor(host, 0.2);
            for (const LoadoutCardElement& element : limits->m_loadoutCardElements) {
                run.miniCardNames.push_back(element.m_miniCard != nullptr ? element.m_miniCard->m_name->GetText() : "(none)");
            }
            if (const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager())) {
                auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
                if (const TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr) {
                    for (const std::shared_ptr<Card>& card : LoadoutManager::GetCardsInLoadout(*loadout, *cards)) {
                        const auto* driver = dynamic_cast<const DriverCard*>(card.get());
                        run.loadoutCardNames.push_back(card == nullptr ? "" : driver != nullptr ? driver->ShortFirstLongLastName() : card->Name);
                    }
                }
            }
            run.source = limits->Data()->m_source;
            run.previous = limits->Data()->m_previousScreenName;
            run.alreadyEntered = limits->Data()->m_hasAlreadyEnteredIntoEvent;
            run.closeTapped = limits->m_closeButton != nullptr && race_weekend_rig::Touch(host, limits->m_closeButton->GetGameObject());
            boot_rig::RunFor(host, 0.5);
            run.closed = race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup) == nullptr;
            run.actions = limits->ActionsSent();
            run.afterClose = race_weekend_rig::ScreenNow();

            // The back button: the game-mode screen; then the difficulty screen again.
            if (screen->m_backButton != nullptr && race_weekend_rig::Touch(host, screen->m_backButton->GetGameObject())) {
                boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() != "RaceWeekendDifficultyScreen"; }, boot_rig::FrameBudget{3.0});
                run.afterBack = race_weekend_rig::ScreenNow();
            }
            if (rig.GoToScreen<UIGameRaceWeekendDifficultyScreen>(host, ScreenNames::RaceWeekendDifficultyScreen) != screen) return;
            // The exits. Fresh player data naming a tier, not registered: the event's change redraws.
            const std::string empty(k_emptyBucketId);
            weekends->UpdateRaceWeekendPlayerDataFromServer(RwwPlayerData(*event, Game::ServerTime().AddSeconds(3600.0), {empty, empty, empty}), false);
            EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
            boot_rig::RunFor(host, 0.5);
            run.afterFreshChange = race_weekend_rig::ScreenNow();
            // Expired: back to the game-mode screen.
            weekends->UpdateRaceWeekendPlayerDataFromServer(RwwPlayerData(*event, Game::ServerTime().AddSeconds(-60.0), {empty, empty, empty}), false);
            EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() != "RaceWeekendDifficultyScreen"; }, boot_rig::FrameBudget{3.0});
            run.afterExpiredChange = race_weekend_rig::ScreenNow();
            // Back on the screen with fresh data, the limitations popup over it; the server then
            // registers the player, and the next loadout change leaves with the popup closed.
            weekends->UpdateRaceWeekendPlayerDataFromServer(RwwPlayerData(*event, Game::ServerTime().AddSeconds(3600.0), {empty, empty, empty}), false);
            if (rig.GoToScreen<UIGameRaceWeekendDifficultyScreen>(host, ScreenNames::RaceWeekendDifficultyScreen) == screen) {
                race_weekend_rig::Touch(host, screen->m_assetLimitHelpButton->GetGameObject());
                boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup) != nullptr; },
                                   boot_rig::FrameBudget{2.0});
                run.popupOverRegistered = Game::ScreenManager()->IsPopupOpen(PopupNames::GPLimitationsPopup);
                weekends->UpdateRaceWeekendPlayerDataFromServer(RwwPlayerData(*event, Game::ServerTime().AddSeconds(3600.0), {"bucket-1", empty, empty}), false);
                EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
                boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() != "RaceWeekendDifficultyScreen"; }, boot_rig::FrameBudget{3.0});
                boot_rig::RunFor(host, 0.5);
                run.afterRegistered = race_weekend_rig::ScreenNow();
                run.popupClosedOnLeaving = !Game::ScreenManager()->IsPopupOpen(PopupNames::GPLimitationsPopup);
            }

            // The race-lock popup: its message, then home.
            auto lock = std::make_shared<RaceLockErrorPopupData>(Game::ServerTime().AddSeconds(600.0));
            QuarnScreenManager::OpenPopup(PopupNames::RaceLockErrorPopup, lock);
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceLockErrorPopup>(PopupNames::RaceLockErrorPopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            auto* popup = race_weekend_rig::Popup<UIGameRaceLockErrorPopup>(PopupNames::RaceLockErrorPopup);
            if (popup == nullptr || popup->m_message == nullptr || popup->m_homeButton == nullptr) return;
            boot_rig::RunFor(host, 0.2);
            run.lockMessage = popup->m_message->GetText();
            run.expectedLockMessage = Game::Localise("RACE_LOCKED_ON_OTHER_DEVICE");
            race_weekend_rig::Touch(host, popup->m_homeButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "HomeScreen"; }, boot_rig::FrameBudget{3.0});
            run.afterHome = race_weekend_rig::ScreenNow();
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// One booted run serves the difficulty screen's tests.
const RwwDifficultyRun& DifficultyRun() {
    static const RwwDifficultyRun run = PlayDifficulty();
    return run;
}

// The race weekend screen in the opening round counts down to the round's end with the round's
// text and the time left, and its race info names the round and counts the player's next race of
// the round's; the game-mode tile counts down to the phase's date with its timer key
// and the time left.
TEST(ProgramRaceWeekendCountdowns, TheScreensRoundAndTheTilesPhaseCountDownWithTheirTexts) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    // A countdown text: the key's text around the time left (longer than it is with no time, its
    // own words kept, no placeholder left).
    const std::string words = run.endsInNoTime.substr(0, run.endsInNoTime.find(' '));
    const auto countsDown = [&run, &words](const std::string& shown) {
        return shown.size() > run.endsInNoTime.size() && shown.find(words) != std::string::npos && shown.find("{0}") == std::string::npos;
    };
    EXPECT_TRUE(run.roundTimerShown);
    EXPECT_TRUE(countsDown(run.roundTimer)) << run.roundTimer;
    EXPECT_EQ(run.roundName, run.expectedRoundName);
    EXPECT_EQ(run.raceCount, run.expectedRaceCount);
    EXPECT_EQ(run.tileTimerKey, "RACE_WEEKEND_END_COUNTDOWN");
    EXPECT_TRUE(run.tileTimerShown);
    EXPECT_TRUE(countsDown(run.tileTimer)) << run.tileTimer;
}

// The program's game-mode tile has a header generator for its theme's header and a featured-assets
// banner, hidden while the event boosts no card; it shows the event's boosted cards the player
// owns, with the event's boost, and its info button opens the featured assets popup listing them;
// ids of cards not owned or unknown are left out, and with none owned the banner hides.
TEST(ProgramRaceWeekendGameModeTile, ItsFeaturedAssetsBannerShowsTheBoostedCardsThePlayerOwns) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_TRUE(run.tileHeaderGenerator);
    EXPECT_FALSE(run.featuredShownBeforeBoost);
    ASSERT_FALSE(run.ownedCardId.empty()) << "the player owns no card";
    EXPECT_TRUE(run.featuredShown);
    EXPECT_EQ(run.featuredIds, std::vector<std::string>{run.ownedCardId});
    EXPECT_EQ(run.boostText, run.expectedBoostText);
    EXPECT_FALSE(run.featuredShownWithoutOwned);
    EXPECT_TRUE(run.featuredPopupOpened);
    EXPECT_EQ(run.featuredPopupNames, std::vector<std::string>{run.ownedCardName});
    EXPECT_EQ(run.featuredPopupDescriptions, std::vector<std::string>{run.expectedFeaturedDescription});
}

// The race weekend screen's rounds tab in the opening round: the opening stage alone, the round's
// countdown, the next rounds with the final round's text and a countdown to its start, and the
// player's qualified status.
TEST(ProgramRaceWeekendRoundsTab, TheOpeningRoundShowsItsStageItsCountdownAndTheFinalRoundNext) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_TRUE(run.roundsTabTapped);
    EXPECT_TRUE(run.roundsTabShown);
    EXPECT_EQ(run.roundStages, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(run.roundEndedShown);
    EXPECT_TRUE(run.roundsTimerCounting);
    EXPECT_TRUE(run.nextTimerCounting) << "to the all-out round's start";
    EXPECT_TRUE(run.nextRoundsShown);
    EXPECT_EQ(run.allOutText, run.expectedAllOutText);
    EXPECT_EQ(run.qualifiedStatus, run.expectedQualifiedStatus);
    EXPECT_TRUE(run.roundTimerBackgroundOpening) << "the round's countdown on the opening stage's colour";
    EXPECT_TRUE(run.nextTimerBackgroundAllOut) << "the next round's countdown on the all-out stage's colour";
    // A player who came in on the rounds tab (every race played) stays there through the event's
    // changes; once the summary is tapped, a change keeps it shown.
    EXPECT_EQ(run.tabAfterChangeOnRounds, UIGameRaceWeekendScreen::Tab::Rounds);
    EXPECT_TRUE(run.summaryTapped);
    EXPECT_EQ(run.tabAfterChangeOnSummary, UIGameRaceWeekendScreen::Tab::Summary);
    EXPECT_TRUE(run.summaryVisibleAfterChange);
    EXPECT_TRUE(run.summaryOnAfterChange);
}

// The race weekend screen's current round header in the opening round, for a tier with an opening
// challenge: the opening stage's tint on the opening round's banner and the round's name. The
// board's spinner shows from the frame a board request goes until it is answered or refused; the
// board's rows stay through a refusal.
TEST(ProgramRaceWeekendRoundsTab, TheHeaderShowsTheRoundsStageAndTheBoardsSpinnerLastsWhileItsRequestIsOut) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_EQ(run.headerTint, Palette::EItemType::RaceWeekendRoundOpening);
    EXPECT_TRUE(run.headerBannerTinted);
    EXPECT_TRUE(run.headerBannerIsOpening);
    EXPECT_EQ(run.headerName, run.expectedHeaderName);
    EXPECT_EQ(run.boardRequestsSeen, 1) << "the first request as the screen shows";
    EXPECT_TRUE(run.spinnerWhileBoardOut);
    EXPECT_FALSE(run.spinnerAfterBoardReply);
    EXPECT_GT(run.boardRowsAfterReply, 0u);
    EXPECT_TRUE(run.spinnerWhileBoardRefused);
    EXPECT_FALSE(run.spinnerAfterBoardRefusal) << "a refused request hides the spinner too";
    EXPECT_GT(run.boardRowsBeforeRefusal, 0u);
    EXPECT_EQ(run.boardRowsAfterRefusal, run.boardRowsBeforeRefusal);
    EXPECT_EQ(run.boardRefusedRequests, 1) << "the next request once the 10 s had passed";
    EXPECT_TRUE(run.refusalNoticeShown) << "the refusal reaches the game's error notice";
}

// The race weekend screen's prizes tab shows one row per finishing position of the player's
// tier's brackets (widths 1, 2 and 7: ten rows), each with the bracket that holds it, once the
// server's list has arrived; a row's tap opens its bracket's crate information.
TEST(ProgramRaceWeekendPrizesTab, ItShowsARowPerPositionWithItsBracket) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_TRUE(run.prizesTabTapped);
    EXPECT_TRUE(run.prizesTabShown);
    EXPECT_EQ(run.bracketPositions, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(run.rowCoins, (std::vector<int64_t>{1000, 2000, 2000, 7000, 7000, 7000, 7000, 7000, 7000, 7000}));
    EXPECT_FALSE(run.spinnerAfterPrizes);
    EXPECT_NE(run.tabBefore, UIGameRaceWeekendScreen::Tab::Prizes);
    EXPECT_EQ(run.tabsOnBefore, std::vector<UIGameRaceWeekendScreen::Tab>{run.tabBefore});
    EXPECT_EQ(run.tabsOnAfter, std::vector<UIGameRaceWeekendScreen::Tab>{UIGameRaceWeekendScreen::Tab::Prizes});
    EXPECT_EQ(run.tabsVisibleBefore, std::vector<UIGameRaceWeekendScreen::Tab>{run.tabBefore}) << "one tab's content shows";
    EXPECT_EQ(run.tabsVisibleAfter, std::vector<UIGameRaceWeekendScreen::Tab>{UIGameRaceWeekendScreen::Tab::Prizes});
    EXPECT_FALSE(run.prizesLoadingAfter);
    // A row's tap shows its bracket's crate, named for the tier, in the tier's prize series.
    EXPECT_TRUE(run.rowTapped);
    ASSERT_TRUE(run.crateInfoOpened);
    EXPECT_EQ(run.crateTitle, run.expectedCrateTitle);
    EXPECT_EQ(run.crateSeries, run.expectedCrateSeries);
    EXPECT_FALSE(run.dropRatesShown) << "a bracket's crate has no drop rates to ask for";
}

// The race weekend screen's race button in the opening round offers the round's next race; with
// every race played it reads none left and takes no tap. No come-back panel or qualified banner
// shows for a player racing the opening round; the tier's name shows by itself and on its tab.
TEST(ProgramRaceWeekendRaceButton, ItOffersTheNextRaceAndNamesThePlayersTier) {
    const RwwChallengesRun& run = ChallengesRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_EQ(run.raceButtonLabel, run.expectedRaceButtonLabel);
    EXPECT_TRUE(run.raceButtonInteractable);
    EXPECT_EQ(run.noMoreRacesLabel, run.expectedNoMoreRacesLabel);
    EXPECT_FALSE(run.noMoreRacesInteractable);
    EXPECT_EQ(run.firstTab, UIGameRaceWeekendScreen::Tab::Summary);
    EXPECT_EQ(run.tabWithEveryRacePlayed, UIGameRaceWeekendScreen::Tab::Rounds) << "a round raced out comes in on the rounds tab";
    EXPECT_FALSE(run.comeBackShown);
    EXPECT_FALSE(run.qualifiedBannerShown);
    EXPECT_EQ(run.difficultyName, run.expectedDifficultyName);
    EXPECT_EQ(run.difficultyTabLabel, run.expectedDifficultyName);
}

// The program with an unregistered player during the first qualifying round, every tier with a
// challenge per stage: the difficulty screen opens on its summary, which gives the tier's winnings
// per race on each stage; its rewards sub-tab shows the top prize and one row per bracket the
// server gives, at each bracket's last position; its loadout challenge sub-tab lists all three
// stages without testing the loadout (no equipped marks, no count). Its help
// button opens the limitations popup for the shown tier (from the help button, back to the
// difficulty screen, not entered); its close button sends the close and closes it. The race-lock
// popup shows its message and its home button leads home.
TEST(ProgramRaceWeekendDifficultyScreen, ItListsEveryStagesChallengeAndItsHelpButtonOpensTheLimitations) {
    const RwwDifficultyRun& run = DifficultyRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_EQ(run.roundName, run.expectedRoundName) << "the race info names the open round";
    EXPECT_TRUE(run.joinShown) << "qualifying is open for the recommended tier";
    EXPECT_FALSE(run.lockedShown);
    EXPECT_FALSE(run.startsInShown);
    EXPECT_EQ(run.otherLocked, run.otherAboveDivision);
    if (run.otherAboveDivision) {
        EXPECT_EQ(run.otherLockedText, run.expectedLockedText);
    }
    ASSERT_GE(run.tiers, 2u);
    EXPECT_EQ(run.tabsMarked.size(), run.tiers) << "one tab per tier";
    EXPECT_EQ(std::count(run.tabsMarked.begin(), run.tabsMarked.end(), true), 1) << "the recommended tier's tab alone is marked";
    EXPECT_TRUE(run.otherTabTapped);
    EXPECT_EQ(run.selectedAfter, run.expectedSelected);
    EXPECT_TRUE(run.otherMarked);
    // The tabs' looks follow the shown tier: "On" on its tab alone, moved by the tap.
    EXPECT_EQ(run.tabsOn, run.tabsMarked);
    EXPECT_TRUE(run.otherOn);
    EXPECT_FALSE(run.recommendedOnAfterTap);
    EXPECT_EQ(run.otherPrizes.coins, (std::vector<std::string>{"950", "950", "950"})) << "the tapped tier's winnings per race";
    ASSERT_EQ(run.feeTexts.size(), 5u);
    EXPECT_EQ(run.feeTexts, run.expectedFeeTexts) << "entry fee, fee per race, winnings per race, crate contents twice";
    // The banners: a recommended score only where the tier has one, in the reached colour when
    // the player's best cards reach it; the series limit only for a capped tier.
    ASSERT_TRUE(run.ownsACard) << "the fixture player owns no driver with power";
    EXPECT_EQ(run.scoreBannerShown, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(run.scoreBannerReached[1], true);
    EXPECT_EQ(run.scoreBannerReached[2], false) << "a score out of the player's reach";
    EXPECT_EQ(run.scoreBannerText, run.expectedScoreBannerText);
    EXPECT_EQ(run.seriesRowShown, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(run.seriesRowText, run.expectedSeriesRowText);
    EXPECT_EQ(run.legendaryShown, run.legendaryExpectedShown);
    if (run.legendaryExpectedShown) {
        EXPECT_EQ(run.legendaryText, run.expectedLegendaryText);
    }
    // The first join tap leads to the challenges, the second joins.
    EXPECT_FALSE(run.viewedBefore);
    EXPECT_TRUE(run.firstJoinTapped);
    EXPECT_TRUE(run.redirectOpened);
    EXPECT_EQ(run.tabAfterRedirect, UIGameRaceWeekendDifficultyScreen::Tab::LoadoutChallenge);
    EXPECT_TRUE(run.viewedAfterRedirect);
    EXPECT_TRUE(run.redirectClosed);
    EXPECT_TRUE(run.secondJoinTapped);
    EXPECT_TRUE(run.joinOpened);
    EXPECT_FALSE(run.redirectAgain);
    EXPECT_FALSE(run.listOnSummary) << "the challenges have their own sub-tab";
    EXPECT_TRUE(run.rewardsTabTapped);
    EXPECT_EQ(run.topPrizePosition, "1");
    EXPECT_EQ(run.bracketPositions, (std::vector<std::string>{"1", "3", "10"})) << "each row at its bracket's last position";
    EXPECT_FALSE(run.spinnerAfterPrizes);
    EXPECT_TRUE(run.challengesTabTapped);
    ASSERT_TRUE(run.list.shown);
    EXPECT_TRUE(run.list.qualifying.shown);
    EXPECT_TRUE(run.list.opening.shown);
    EXPECT_TRUE(run.list.allOut.shown);
    ASSERT_EQ(run.list.qualifying.cards.size(), 2u);
    for (const std::string& card : run.list.qualifying.cards) EXPECT_EQ(card.back() == '+', false) << card << ": the loadout is not tested";
    for (const std::string& card : run.list.qualifying.miniCards) {
        if (card != "-") {
            EXPECT_EQ(card.substr(card.rfind(':')), ":none") << card << ": indicators off, the loadout is not tested";
        }
    }
    EXPECT_EQ(run.list.qualifying.amountEquipped, "");
    EXPECT_FALSE(run.list.listMet);
    EXPECT_EQ(run.list.bannerName, "Qualifying Dash");
    EXPECT_EQ(run.prizes.coins, (std::vector<std::string>{"800", "800", "800"}));
    EXPECT_TRUE(run.helpTapped);
    ASSERT_TRUE(run.limitationsOpened);
    ASSERT_EQ(run.loadoutCardNames.size(), 8u);
    EXPECT_EQ(run.miniCardNames, run.loadoutCardNames) << "each of the loadout's cards on its mini card";
    EXPECT_NE(run.loadoutCardNames[0], "") << "the loadout's first driver";
    EXPECT_EQ(run.source, "RaceWeekendDifficultyScreenHelpButton");
    EXPECT_EQ(run.previous, ScreenNames::RaceWeekendDifficultyScreen);
    EXPECT_FALSE(run.alreadyEntered);
    EXPECT_TRUE(run.closeTapped);
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.actions, (std::vector<UIGameRaceWeekendLimitationsPopup::Action>{UIGameRaceWeekendLimitationsPopup::Action::Closed}));
    EXPECT_EQ(run.afterClose, "RaceWeekendDifficultyScreen");
    EXPECT_EQ(run.helpCapture, "");
    EXPECT_EQ(run.joinCapture, "");
    EXPECT_EQ(run.afterBack, "GameModeScreen");
    EXPECT_EQ(run.afterFreshChange, "RaceWeekendDifficultyScreen");
    EXPECT_EQ(run.afterExpiredChange, "GameModeScreen");
    EXPECT_TRUE(run.popupOverRegistered);
    EXPECT_EQ(run.afterRegistered, "GameModeScreen");
    EXPECT_TRUE(run.popupClosedOnLeaving);
    EXPECT_EQ(run.lockMessage, "Races are locked while you race on another device.");
    EXPECT_EQ(run.lockMessage, run.expectedLockMessage);
    EXPECT_EQ(run.afterHome, "HomeScreen");
}

// The difficulty screen's tier tabs by the event's tier count: four tiers and two in the four-tab
// layout (its unused tabs hidden), three in the three-tab layout, the other layout faded out and
// letting taps through; the entry info shows with the entry button, not for a locked tier. Its
// sub-tabs: the three-tab toggle for a tier with loadout challenges, else the two-tab toggle,
// whose taps switch to the rewards and back to the summary.
TEST(ProgramRaceWeekendDifficultyScreen, ItsTierTabsFollowTheTierCountAndItsSubTabTogglesTheTiersChallenges) {
    const RwwDifficultyRun& run = DifficultyRun();
    ASSERT_TRUE(run.why.empty()) << run.why;
    using Shown = RwwDifficultyRun::LayoutShown;
    ASSERT_EQ(run.tiers, 4u) << "the fixture's event";
    EXPECT_EQ(run.layouts, (std::vector<Shown>{{4, 4, false, true}, {3, 3, true, false}, {4, 2, false, true}, {4, 4, false, true}}));
    // A choice the event no longer has gives way to the recommended tier, drawn with its fee.
    EXPECT_TRUE(run.selectedAfterCut == 0 || run.selectedAfterCut == 1) << run.selectedAfterCut;
    EXPECT_FALSE(run.expectedFeeAfterCut.empty());
    EXPECT_EQ(run.feeAfterCut, run.expectedFeeAfterCut);
    EXPECT_TRUE(run.entryInfoShown);
    if (run.otherAboveDivision) {
        EXPECT_FALSE(run.otherEntryInfoShown);
    }
    EXPECT_TRUE(run.threeToggleShown);
    EXPECT_FALSE(run.twoToggleShown);
    EXPECT_FALSE(run.threeToggleShownWithout);
    EXPECT_TRUE(run.twoToggleShownWithout);
    EXPECT_TRUE(run.twoToggleTapped);
    EXPECT_EQ(run.tabAfterToggleOff, UIGameRaceWeekendDifficultyScreen::Tab::Rewards);
    EXPECT_EQ(run.tabAfterToggleOn, UIGameRaceWeekendDifficultyScreen::Tab::Summary);
}

// ---- the profile's scores ------------------------------------------------------------------------

struct RwwProfileScoresRun {
    std::string why;
    UIGPScoreboardTable::Tab opened = UIGPScoreboardTable::Tab::Laps;
    std::vector<std::vector<std::string>> rows;
    std::string total, expectedTotal;
    bool lapsTapped = false, tieBreaks = false, allRoundsRules = false;
    std::string fastestLap;
    bool allOutTapped = false;
    UIGPScoreboardTable::Tab afterAllOut = UIGPScoreboardTable::Tab::Qualifying;
};

std::vector<std::vector<std::string>> RwwTableRows(const UIGPScoreboardTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (const UIGPScoreboardTable::Row& row : table.m_rows) {
        if (!row.m_root->IsActiveInHierarchy()) continue;
        std::vector<std::string> cells;
        for (const UIGPScoreboardTable::Cell& cell : row.m_cells) {
            if (cell.m_root->IsActiveSelf()) {
                cells.push_back(cell.m_pointIndexLabel->GetText() + ":" + cell.m_pointsLabel->GetText() + (cell.m_animatedUi->GetBool("On") ? "*" : ""));
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

RwwProfileScoresRun PlayProfileScores() {
    RwwRig rig("profile-scores-player");
    rig.EnterOpeningRound();
    // Another player's statistics with two rounds of race weekend scores and the board entry.
    nlohmann::ordered_json stats{{"racesCompleted", 12},
                                 {"flags", {{"highestFlags", 40}, {"currentFlags", 12}}},
                                 {"gpScores", nlohmann::ordered_json::array({{{"roundScore", 60}, {"raceScores", {10, 20, 30}}},
                                                                             {{"roundScore", 90}, {"raceScores", {40, 50}}}})},
                                 {"entry", {{"quarnId", "1c7e8d2f-3a4b-4c5d-9e0f-1a2b3c4d5e6f"}, {"displayName", "Score Racer"},
                                            {"raceScores", {40, 50}}, {"bestLapTimes", {84000, 83456}}}}};
    testing::ScriptedReply reply;
    reply.body = nlohmann::ordered_json{{"stats", stats}}.dump();
    rig.backend.Script("api/game/stats", reply);
    RwwProfileScoresRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            PlayerProfileData other;
            other.m_quarnId = base::Guid::Parse("1c7e8d2f-3a4b-4c5d-9e0f-1a2b3c4d5e6f");
            other.m_displayName = "Score Racer";
            other.m_region = "eu";
            QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                          std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{other},
                                                                                     PlayerProfilePopupState::OtherProfile));
            UIPlayerProfilePopup* profile = nullptr;
            boot_rig::RunUntil(host, [&] { return (profile = race_weekend_rig::Popup<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            if (profile == nullptr) {
                run.why = "no profile popup";
                return;
            }
            boot_rig::RunUntil(host, [&] { return profile->Behaviour()->PlayerStats() != nullptr; }, boot_rig::FrameBudget{3.0});
            boot_rig::RunFor(host, 0.2);
            UIGPScoreboardTable* table = profile->m_scoreboardTable;
            if (profile->Behaviour()->PlayerStats() == nullptr || table == nullptr) {
                run.why = "no statistics or no table";
                return;
            }
            run.opened = table->CurrentTab();
            run.rows = RwwTableRows(*table);
            run.total = table->m_totalScoreLabel->GetText();
            run.expectedTotal = Game::Localise("GP_RACE_POINTS", {"90"});
            run.lapsTapped = race_weekend_rig::Touch(host, table->m_tabButtons[static_cast<size_t>(UIGPScoreboardTable::Tab::Laps)]->GetGameObject());
            run.tieBreaks = table->m_tieBreakRulesTab.m_root->IsActiveInHierarchy();
            run.allRoundsRules = table->m_tieBreakRulesTab.m_allRoundsScore.m_root->IsActiveSelf();
            run.fastestLap = table->m_tieBreakRulesTab.m_currentRoundFastestLap.m_currentValueText->GetText();
            run.allOutTapped = race_weekend_rig::Touch(host, table->m_tabButtons[static_cast<size_t>(UIGPScoreboardTable::Tab::AllOut)]->GetGameObject());
            run.afterAllOut = table->CurrentTab();
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with a player in a race weekend's opening round opening another player's profile,
// whose statistics carry two rounds of scores: the scores tab opens the table on the opening
// round (the round the race weekend shows), two scores of its three races with the latest lit
// and the round's total; the laps tab shows the tie-breaks with the opening round's rules; the
// all-out tab, without a record, is ignored.
TEST(ProgramRaceWeekendProfileScores, TheProfilesScoresTabOpensOnTheShownRoundAndItsTabsFollowTheRecords) {
    const RwwProfileScoresRun run = PlayProfileScores();
    ASSERT_TRUE(run.why.empty()) << run.why;
    EXPECT_EQ(run.opened, UIGPScoreboardTable::Tab::Opening);
    EXPECT_EQ(run.rows, (std::vector<std::vector<std::string>>{{"1:40", "2:50*", "3:-"}}));
    EXPECT_EQ(run.total, run.expectedTotal);
    EXPECT_EQ(run.total, "90 PTS");
    EXPECT_TRUE(run.lapsTapped);
    EXPECT_TRUE(run.tieBreaks);
    EXPECT_TRUE(run.allRoundsRules) << "the opening round shows the earlier rounds' rules";
    EXPECT_EQ(run.fastestLap, "01.23.456");
    EXPECT_TRUE(run.allOutTapped);
    EXPECT_EQ(run.afterAllOut, UIGPScoreboardTable::Tab::Laps);
}


// The game-mode tile as its builder lays it out on a selection screen's panel, with a player in a
// race weekend's opening round at each stage in turn: the tile's look follows the phase and the
// player's stage, and a player who failed the qualifying rounds sees the better-luck notice in
// place of the button and the countdown. Its label is the manager's button key; its race info
// shows the round running.
TEST(ProgramRaceWeekendGameModeTile, ItsLookFollowsThePlayersStageAndAPlayerOutSeesTheBetterLuckNotice) {
    struct Case {
        const char* name;
        PlayerDataState stage;
        bool passedOpening;
        bool out;
    };
    const std::vector<Case> cases = {
        {"in the opening round", PlayerDataState::InOpening, false, false},
        {"through to the all-out round", PlayerDataState::InAllOut, true, false},
        {"left in qualifying", PlayerDataState::InQualifying, false, true},
        {"back in the opening round", PlayerDataState::InOpening, false, false},
    };
    struct Seen {
        bool stateOpening = false, stateQualifying = false, stateFinal = false, noEvent = false, scheduling = false;
        bool passedQualified = false, passedOpening = false, out = false;
        bool button = false, timerParent = false, betterLuck = false, awarding = false, main = false;
        std::string buttonKey, expectedButtonKey, roundName;
    };
    RwwRig rig("game-mode-tile-player");
    rig.EnterOpeningRound();
    std::vector<Seen> seen;
    std::string why, text, expectedRoundName;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
            if (event == nullptr || player == nullptr) {
                why = "no event or player data";
                return;
            }
            expectedRoundName = Game::Localise(LocKeyName(event->GetCurrentRoundName()));
            kiln::GameObject& panel = host.GetEngine().CreateGameObject("GameModeTilePanel");
            UIGameRaceWeekendGameModePanel& tile = BuildRaceWeekendGameModePanel(panel);
            using T = UIGameRaceWeekendGameModePanel;
            for (const Case& c : cases) {
                player->PlayerState = c.stage;
                tile.Refresh();
                boot_rig::RunFor(host, 0.1);
                Seen look;
                const auto on = [&tile](const char* name) { return tile.m_animator->GetBool(std::string_view(name)); };
                look.stateOpening = on(T::k_stateOpeningBool);
                look.stateQualifying = on(T::k_stateQualifyingBool);
                look.stateFinal = on(T::k_stateFinalBool);
                look.noEvent = on(T::k_isNoEventBool);
                look.scheduling = on(T::k_isSchedulingBool);
                look.passedQualified = on(T::k_isPlayerPassedQualifiedBool);
                look.passedOpening = on(T::k_isPlayerPassedOpeningBool);
                look.out = on(T::k_isPlayerOutBool);
                look.button = tile.m_button->IsActiveSelf();
                look.timerParent = tile.m_timerParent->IsActiveSelf();
                look.betterLuck = tile.m_betterLuckNextTimeParent->IsActiveSelf();
                look.awarding = tile.m_prizesAwardingParent->IsActiveSelf();
                look.main = tile.m_mainGPPanel->IsActiveSelf() && panel.IsActiveSelf();
                look.buttonKey = tile.m_buttonText->KeyText();
                look.expectedButtonKey = tile.ButtonText();
                look.roundName = tile.m_raceweekendInfoPanel->m_currentRoundName->GetText();
                seen.push_back(look);
            }
            host.GetEngine().Destroy(&panel);
        },
        text);
    ASSERT_EQ(exitCode, 0) << text;
    ASSERT_EQ(why, "");
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Seen& look = seen[i];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(look.main);
        EXPECT_TRUE(look.stateOpening);
        EXPECT_FALSE(look.stateQualifying || look.stateFinal || look.noEvent || look.scheduling);
        EXPECT_FALSE(look.passedQualified) << "only a qualifying phase marks the qualified";
        EXPECT_EQ(look.passedOpening, c.passedOpening);
        EXPECT_EQ(look.out, c.out);
        EXPECT_EQ(look.button, !c.out);
        EXPECT_EQ(look.timerParent, !c.out);
        EXPECT_EQ(look.betterLuck, c.out);
        EXPECT_FALSE(look.awarding);
        EXPECT_FALSE(look.expectedButtonKey.empty());
        EXPECT_EQ(look.buttonKey, look.expectedButtonKey);
        EXPECT_EQ(look.roundName, expectedRoundName);
    }
}

}  // namespace
}  // namespace pitlune::client
