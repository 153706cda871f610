// The free-boost advert in the plain program on its embedded backend (the coherent world, its race
// side on the race server's host), by taps only: the player races from home and forfeits, so the
// rival wins; back home the game offers a free boost by advert, which shows the boosts left this
// period. Its free-boost button plays the desktop's rewarded video (a fresh install declines the
// personalised-ads question first), the backend grants one more of a boost the player holds, and
// the popup names the boost earned with the boosts left one fewer; a tap on the boost shows its
// information. Closed, the popup leaves home tappable; a second lost race offers it again, with
// nothing shown before its own video, and its videos run to the period's last, whose boost plays
// the final reward with the button disabled. A restart on the same data folder and server reads
// the boost's count and the adverts watched back from the server.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/platform_services/module/WatchToEarnScreens.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "race/live/ClientRace.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using race_taps::EmbeddedOptions;
using race_taps::k_fps;
using race_taps::ScreenNow;
using race_taps::Tappable;
// The first boost of the world player's deck: the world's free-boost advert grants one more.
constexpr const char* k_worldBoost = "5a062320-197e-5b37-be4e-7cca1b73e48b";

QuarnScreenManager* FbScreens() { return Game::ScreenManager(); }

bool FbPopupOpen(PopupNames name) {
    const QuarnScreenManager* screens = FbScreens();
    return screens != nullptr && screens->IsPopupOpen(name);
}

rows::UIWTEBoostPopup* FbBoostPopup() {
    return FbPopupOpen(PopupNames::W2EBoostPopup) ? dynamic_cast<rows::UIWTEBoostPopup*>(FbScreens()->GetPopup(PopupNames::W2EBoostPopup))
                                                : nullptr;
}

int32_t FbOwnedWorldBoosts() {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    return cards != nullptr ? cards->GetNumOwnedBoosts(k_worldBoost) : -1;
}

int32_t FbBoostAdsWatched() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    const ads::RewardedAdsHandler* handler = row != nullptr ? row->Handler(ads::RewardedAdType::BoostAd) : nullptr;
    return handler != nullptr ? handler->CurrentAdIndex : -1;
}

std::string FbTextOf(const kiln::Ref<QuarnTextPro>& text) { return text.Get() != nullptr ? text.Get()->GetText() : std::string(); }

struct FbSeen {
    std::string stoppedAt;
    std::vector<std::string> tapErrors;
    LastRaceResult result = LastRaceResult::NotRaced;
    bool offered = false;
    std::string leftBefore, leftAfter, leftAfterSecond, leftAtTheEnd, boostName, rewardTrigger, triggerAfterSecond, triggerAtTheEnd, infoBoost;
    int32_t ownedBefore = -1, ownedAfter = -1, ownedAtTheEnd = -1, watchedBefore = -1, watchedAfter = -1;
    bool consentAsked = false, loadingClosed = false, closedToHome = false, homeTappable = false, secondOpenedEmpty = false, buttonTappableAtTheEnd = true;
};

struct FbTaps {
    kiln::HeadlessHost& host;
    FbSeen& seen;

    bool Until(const std::function<bool()>& done, double gameSeconds) const {
        return static_cast<bool>(boot_rig::RunUntil(host, done, {.gameSeconds = gameSeconds, .framesPerSecond = k_fps, .realSeconds = 240.0}));
    }
    // Taps the control once it can be tapped; false (noted) when it never could or the tap failed.
    bool TapWhen(const std::string& path, double gameSeconds) const {
        seen.stoppedAt = path;
        if (!Until([&] { return Tappable(host, path); }, gameSeconds)) {
            for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *FbScreens())) seen.stoppedAt += " " + control;
            for (const std::string& popup : tappaths::OpenNow(*FbScreens()).popups) seen.stoppedAt += " [" + popup + "]";
            return false;
        }
        const std::string error = tappaths::TapPath(host, *FbScreens(), path, k_fps);
        if (!error.empty()) seen.tapErrors.push_back(path + ": " + error);
        return error.empty();
    }
};

// Home's race button to a duel in the first series, forfeited from the in-race settings, to the
// winnings, the weekly league's place and home again.
bool FbLoseARace(const FbTaps& taps) {
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return false;
    const std::string lastMatch = session->LastMatchId;
    if (!taps.TapWhen("HomeScreen/RaceButton", 10.0) || !taps.TapWhen("GameModeScreen/DuelButton", 10.0) ||
        !taps.TapWhen("SeriesScreen/SeriesItem1/Series/Button", 10.0))
        return false;
    taps.Until([] { return FbPopupOpen(PopupNames::YesNoPopup) || ScreenNow() == "MatchmakingScreen"; }, 5.0);
    if (FbPopupOpen(PopupNames::YesNoPopup) && !taps.TapWhen("YesNoPopup/Yes", 5.0)) return false;
    if (!taps.TapWhen("QualifyingScreen/Ready", 120.0)) return false;
    taps.seen.stoppedAt = "the race";
    if (!taps.Until([] {
            const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
            return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
        }, 60.0))
        return false;
    if (!taps.TapWhen("RaceScreen/SettingsButton", 10.0) || !taps.TapWhen("InRaceSettingsPopup/Forfeit", 10.0) ||
        !taps.TapWhen("RaceForfeitPopup/Confirm", 10.0))
        return false;
    taps.seen.stoppedAt = "the round-up";
    if (!taps.Until([&] { return !session->LastMatchId.empty() && session->LastMatchId != lastMatch; }, 60.0)) return false;
    // The winnings lead to the weekly league's place (the world's league runs), then home.
    if (!taps.TapWhen("RaceWinningsScreen/Continue", 60.0) || !taps.TapWhen("LeaderboardPositionUpdatedScreen/ContinueButton", 20.0)) return false;
    taps.seen.result = session->LastRaceResult;
    taps.seen.stoppedAt.clear();
    return true;
}

void FbPlay(kiln::HeadlessHost& host, FbSeen& seen) {
    const FbTaps taps{host, seen};
    seen.stoppedAt = "home";
    if (!taps.Until([] {
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            return ScreenNow() == "HomeScreen" && crates != nullptr && crates->HasServerData() && boot_rig::BackendIdle();
        }, 20.0))
        return;
    if (!FbLoseARace(taps)) return;

    // Home offers the free boost after the lost race.
    seen.stoppedAt = "the free-boost offer";
    const auto offered = [] { return ScreenNow() == "HomeScreen" && FbBoostPopup() != nullptr && FbBoostPopup()->IsOpen(); };
    seen.offered = taps.Until([&] { return offered() || ScreenNow() == "CardsScreen"; }, 30.0) && offered();
    // The race unlocked the legendary drivers: home's first arrival shows them on the cards
    // screen first, and the player goes home again.
    if (!seen.offered && ScreenNow() == "CardsScreen") {
        if (!taps.TapWhen("CardsScreen/HomeTab", 10.0)) return;
        seen.stoppedAt = "the free-boost offer";
        seen.offered = taps.Until(offered, 30.0);
    }
    if (!seen.offered) {
        seen.stoppedAt += ": " + tappaths::OpenNow(*FbScreens()).Line() + ", result " + std::to_string(static_cast<int>(seen.result)) +
                          ", boost adverts watched " + std::to_string(FbBoostAdsWatched());
        return;
    }
    taps.Until([] { return boot_rig::BackendIdle(); }, 10.0);
    rows::UIWTEBoostPopup* popup = FbBoostPopup();
    seen.leftBefore = FbTextOf(popup->m_freeBoostButton.Get()->m_freeBoostsRemaining);
    seen.ownedBefore = FbOwnedWorldBoosts();
    seen.watchedBefore = FbBoostAdsWatched();
    seen.homeTappable = Tappable(host, "HomeScreen/RaceButton");

    if (!taps.TapWhen("W2EBoostPopup/FreeBoostButton", 10.0)) return;
    // A fresh install is asked about personalised adverts first, and declines.
    seen.consentAsked = taps.Until([&host] { return Tappable(host, "RewardedAdsPopup/OptOut"); }, 10.0);
    if (seen.consentAsked && !taps.TapWhen("RewardedAdsPopup/OptOut", 5.0)) return;
    seen.stoppedAt = "the boost earned";
    if (!taps.Until([] { return FbBoostPopup() != nullptr && !FbBoostPopup()->ShownBoostId().empty(); }, 60.0)) {
        seen.stoppedAt += ": " + tappaths::OpenNow(*FbScreens()).Line();
        return;
    }
    seen.loadingClosed = taps.Until([] { return !FbPopupOpen(PopupNames::LoadingPopup); }, 10.0);
    popup = FbBoostPopup();
    seen.leftAfter = FbTextOf(popup->m_freeBoostButton.Get()->m_freeBoostsRemaining);
    seen.boostName = popup->m_boostName.Get() != nullptr ? popup->m_boostName.Get()->GetText() : std::string();
    seen.rewardTrigger = popup->RewardTrigger();
    seen.ownedAfter = FbOwnedWorldBoosts();
    seen.watchedAfter = FbBoostAdsWatched();

    // Closed, home takes the taps again.
    if (!taps.TapWhen("W2EBoostPopup/CloseButton", 10.0)) return;
    seen.closedToHome = taps.Until([&host] { return !FbPopupOpen(PopupNames::W2EBoostPopup) && Tappable(host, "HomeScreen/RaceButton"); }, 10.0);

    // A second lost race offers it again, opened without the last boost shown; its second video
    // earns another, and the boost's picture opens the boost's information.
    if (!FbLoseARace(taps)) return;
    seen.stoppedAt = "the second offer";
    if (!taps.Until(offered, 30.0)) return;
    seen.secondOpenedEmpty = FbBoostPopup()->ShownBoostId().empty() && !FbBoostPopup()->m_boostReward.Get()->GetGameObject().IsActiveSelf();
    if (!taps.TapWhen("W2EBoostPopup/FreeBoostButton", 10.0)) return;
    seen.stoppedAt = "the second boost earned";
    if (!taps.Until([] { return FbBoostPopup() != nullptr && !FbBoostPopup()->ShownBoostId().empty(); }, 60.0)) return;
    seen.leftAfterSecond = FbTextOf(FbBoostPopup()->m_freeBoostButton.Get()->m_freeBoostsRemaining);
    seen.triggerAfterSecond = FbBoostPopup()->RewardTrigger();
    // The period's last two videos: the last one plays the final reward, and the button is
    // disabled with none left.
    // (A press soon after the last one is refused, as on the phone: the player presses again.)
    for (int32_t watched = FbBoostAdsWatched(); watched < 5; ++watched) {
        seen.stoppedAt = "video " + std::to_string(watched + 1);
        bool claimed = false;
        for (int press = 0; press < 5 && !claimed; ++press) {
            if (!taps.TapWhen("W2EBoostPopup/FreeBoostButton", 10.0)) return;
            claimed = taps.Until([watched] { return FbBoostAdsWatched() == watched + 1 && !FbPopupOpen(PopupNames::LoadingPopup); }, 5.0);
        }
        if (!claimed) return;
    }
    seen.leftAtTheEnd = FbTextOf(FbBoostPopup()->m_freeBoostButton.Get()->m_freeBoostsRemaining);
    seen.triggerAtTheEnd = FbBoostPopup()->RewardTrigger();
    seen.buttonTappableAtTheEnd = Tappable(host, "W2EBoostPopup/FreeBoostButton");
    if (!taps.TapWhen("W2EBoostPopup/BoostReward", 10.0)) return;
    seen.stoppedAt = "the boost's information";
    const auto info = [] {
        return FbPopupOpen(PopupNames::BoostOfferPopup) ? dynamic_cast<const UIBoostOfferPopup*>(FbScreens()->GetPopup(PopupNames::BoostOfferPopup))
                                                        : nullptr;
    };
    if (!taps.Until([&] { return info() != nullptr && info()->ShownBoost() != nullptr; }, 5.0)) return;
    seen.infoBoost = info()->ShownBoost()->GUID;
    seen.ownedAtTheEnd = FbOwnedWorldBoosts();
    taps.Until([] { return boot_rig::BackendIdle(); }, 10.0);
    seen.stoppedAt.clear();
}

TEST(FreeBoostAdvertProgram, ALostRaceOffersAFreeBoostWhoseAdvertGrantsTheBoostAndItOutlivesARestart) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-free-boost-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    // One server for both runs of the program, as a restart meets it.
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    FbSeen seen;
    options.play = [&](kiln::HeadlessHost& host) {
        FbPlay(host, seen);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.stoppedAt.empty()) << "stopped at " << seen.stoppedAt << (seen.tapErrors.empty() ? std::string() : "; " + seen.tapErrors.front());
    EXPECT_TRUE(seen.tapErrors.empty()) << seen.tapErrors.front();
    EXPECT_EQ(seen.result, LastRaceResult::RivalWon) << "a forfeit loses";
    ASSERT_TRUE(seen.offered);
    EXPECT_FALSE(seen.homeTappable) << "the popup takes the taps meant for home below it";
    // The world player watched one of five boost adverts today.
    EXPECT_EQ(seen.watchedBefore, 1);
    EXPECT_EQ(seen.leftBefore, "4");
    EXPECT_TRUE(seen.consentAsked) << "a fresh install's first advert asks about personalised adverts";
    EXPECT_EQ(seen.watchedAfter, 2) << "the claim's reply counts the advert";
    EXPECT_EQ(seen.leftAfter, "3");
    EXPECT_EQ(seen.ownedAfter, seen.ownedBefore + 1) << "the reply's card record holds one more of the boost";
    EXPECT_EQ(seen.boostName, "1 x Slipstream") << "the amount and the boost's name";
    EXPECT_EQ(seen.rewardTrigger, rows::UIWTEBoostPopup::k_rewardTrigger) << "boost adverts remain: not the final reward";
    EXPECT_TRUE(seen.loadingClosed);
    EXPECT_TRUE(seen.closedToHome);
    EXPECT_TRUE(seen.secondOpenedEmpty) << "a new opening shows no boost before its own video";
    EXPECT_EQ(seen.leftAfterSecond, "2");
    EXPECT_EQ(seen.triggerAfterSecond, rows::UIWTEBoostPopup::k_rewardTrigger);
    EXPECT_EQ(seen.leftAtTheEnd, "0");
    EXPECT_EQ(seen.triggerAtTheEnd, rows::UIWTEBoostPopup::k_rewardFinalTrigger) << "the period's last boost";
    EXPECT_FALSE(seen.buttonTappableAtTheEnd) << "no advert is left this period";
    EXPECT_EQ(seen.ownedAtTheEnd, seen.ownedBefore + 4);
    EXPECT_EQ(seen.infoBoost, k_worldBoost) << "the boost's picture opens its information";

    // A restart: the server's count of the boost and of the adverts watched.
    int32_t ownedAgain = -1, watchedAgain = -1;
    bool home = false;
    options.play = [&](kiln::HeadlessHost& host) {
        home = static_cast<bool>(boot_rig::RunUntil(host, [] {
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            return ScreenNow() == "HomeScreen" && crates != nullptr && crates->HasServerData() && boot_rig::BackendIdle();
        }, {.gameSeconds = 30.0, .framesPerSecond = k_fps}));
        ownedAgain = FbOwnedWorldBoosts();
        watchedAgain = FbBoostAdsWatched();
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    ASSERT_TRUE(home) << outAgain.str();
    EXPECT_EQ(ownedAgain, seen.ownedAtTheEnd);
    EXPECT_EQ(watchedAgain, 5);
}

}  // namespace
}  // namespace pitlune::client
