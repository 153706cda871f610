// The in-race chat overlay on a client race of the sample data: the emote lock-out's notice with
// the player's chat switch, the emote buttons, the panel's show and hide, and the router and race
// events it follows (which outlive its closing, and its destruction ends).

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "race/live/testing/LocalClientRace.h"
#include "race/ui/hud/RaceChatOverlay.h"
#include "ui/core/UIEnums.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using QZSimulation::testing::LocalClientRace;

struct ChatStand {
    ChatStand() : stand({}, Services()) {
        services.race = [this] { return stand.Race.get(); };
        services.chatEnabled = [this] { return saved; };
        services.setChatEnabled = [this](bool on) { saved = on; };
        services.writeSave = [this] { ++writes; };
        services.raceFinishedScreenCurrent = [this] { return finishedScreen; };
        services.close = [this] { ++closes; };
        services.localise = [](std::string_view key) { return std::string(key) + " {0}"; };
    }
    QZSimulation::ClientRaceServices Services() {
        QZSimulation::ClientRaceServices s;
        s.unscaledTime = [this] { return clock; };
        return s;
    }
    // Emotes sent faster than the race allows, until it locks them out.
    void SendUntilLocked(UIRaceChatOverlay& overlay) {
        for (int i = 0; i < 4 && !overlay.Locked(); ++i) {
            overlay.PressSmile();
            clock += 0.2;
        }
        ASSERT_TRUE(overlay.Locked());
    }
    // Past the lock, and one step of the race (its emote clock's advance unlocks).
    void PassTheLock() {
        clock += stand.Race->EmoteLockOutLeft() + 0.1;
        stand.Step();
    }
    double clock = 50.0;
    LocalClientRace stand;
    UIRaceChatOverlay::Services services;
    bool saved = true;
    int writes = 0;
    bool finishedScreen = false;
    int closes = 0;
};

TEST(RaceChatOverlayTest, TheLockShowsItsNoticeWhileChatIsOnAndTheUnlockRestoresTheSwitchsSetting) {
    ChatStand s;
    UIRaceChatOverlay overlay(s.services);
    overlay.TransitionIn();
    EXPECT_TRUE(overlay.Toggle().IsOn());
    EXPECT_TRUE(overlay.ChatActive());
    EXPECT_FALSE(overlay.DisabledTextShown());
    s.SendUntilLocked(overlay);
    EXPECT_FALSE(overlay.ChatActive());
    EXPECT_TRUE(overlay.DisabledTextShown());
    EXPECT_TRUE(overlay.DisabledHeaderShown());
    EXPECT_EQ(overlay.DisabledText().rfind("CHAT_DISABLED_SECONDS ", 0), 0u) << overlay.DisabledText();
    EXPECT_NE(overlay.DisabledText(), "CHAT_DISABLED_SECONDS {0}") << "the seconds are filled in";

    // The switch off while locked hides the notice and is saved; on again while locked shows it.
    const int writesBefore = s.writes;
    overlay.Toggle().SetIsOn(false);
    EXPECT_FALSE(s.saved);
    EXPECT_EQ(s.writes, writesBefore + 1);
    EXPECT_FALSE(overlay.DisabledTextShown());
    EXPECT_FALSE(overlay.DisabledHeaderShown());
    overlay.Toggle().SetIsOn(true);
    EXPECT_TRUE(overlay.DisabledTextShown());
    EXPECT_FALSE(overlay.ChatActive()) << "still locked";

    s.PassTheLock();
    EXPECT_FALSE(overlay.Locked());
    EXPECT_TRUE(overlay.ChatActive());

    // Locked again with chat off: the unlock keeps chat off.
    s.SendUntilLocked(overlay);
    overlay.Toggle().SetIsOn(false);
    s.PassTheLock();
    EXPECT_FALSE(overlay.Locked());
    EXPECT_FALSE(overlay.ChatActive());
    EXPECT_FALSE(overlay.DisabledTextShown());
}

TEST(RaceChatOverlayTest, AnOverlayOpenedDuringALockShowsItAndOneDestroyedEarlierHearsNoMore) {
    ChatStand s;
    {
        UIRaceChatOverlay first(s.services);
        first.TransitionIn();
        s.SendUntilLocked(first);
        first.TransitionOut();
    }
    // The first overlay's callbacks stay with the race and must not reach it now.
    UIRaceChatOverlay second(s.services);
    second.TransitionIn();
    EXPECT_TRUE(second.Locked()) << "opened while the race's lock runs";
    EXPECT_TRUE(second.DisabledTextShown());
    EXPECT_FALSE(second.ChatActive());
    s.PassTheLock();
    EXPECT_FALSE(second.Locked());
    EXPECT_TRUE(second.ChatActive());
    // Closed and opened again: its callbacks of this opening still answer.
    second.TransitionOut();
    second.TransitionIn();
    s.SendUntilLocked(second);
    EXPECT_TRUE(second.DisabledTextShown());
}

TEST(RaceChatOverlayTest, EmoteButtonsSendAndHideThePanelWhichTheOpenButtonShows) {
    ChatStand s;
    std::vector<bool> panel;
    s.services.panelShown = [&](bool shown) { panel.push_back(shown); };
    UIRaceChatOverlay followed(s.services);
    followed.TransitionIn();
    followed.PressedOpenChatOverlay();
    EXPECT_TRUE(s.stand.Race->GetEmoteManager().EmoteUIActive);
    EXPECT_EQ(followed.EmotePlayAnims(), static_cast<int32_t>(UIRaceChatOverlay::k_emoteButtons));
    followed.PressGoodLuck();
    EXPECT_FALSE(s.stand.Race->GetEmoteManager().EmoteUIActive);
    EXPECT_TRUE(followed.EmoteExitAnim());
    EXPECT_EQ(followed.ScreenTriggers(), (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_EQ(panel, (std::vector<bool>{true, false}));
    const auto sent = s.stand.Networking->SentOfType<QZSimulation::Messages::SendEmote>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(s.stand.Save->emotesSent, (std::vector<int32_t>{30})) << "good luck";
    // The buttons reach the panel through the router: the panel follows the events from anyone.
    RaceRouter(*s.stand.Race).RouteEvent(QZEventCode::RaceChatOverlayShown);
    EXPECT_TRUE(s.stand.Race->GetEmoteManager().EmoteUIActive);
    followed.PressedCloseChatOverlay();
    EXPECT_EQ(followed.ScreenTriggers(), (std::vector<std::string>{"Show", "Hide", "Show", "Hide"}));
    EXPECT_EQ(panel, (std::vector<bool>{true, false, true, false}));
}

TEST(RaceChatOverlayTest, RouterAndRaceEventsReachTheOverlayUntilItIsDestroyed) {
    ChatStand s;
    auto overlay = std::make_unique<UIRaceChatOverlay>(s.services);
    overlay->TransitionIn();
    auto& router = s.stand.Router;
    router.RouteEvent(MultiplayerEventCode::ShowCommentary);
    EXPECT_TRUE(overlay->CommentaryOnBool());
    router.RouteEvent(MultiplayerEventCode::HideCommentary);
    EXPECT_FALSE(overlay->CommentaryOnBool());
    router.RouteEvent(QZEventCode::DebugToggleRaceTopHud, EventParameter(false));
    EXPECT_EQ(overlay->ButtonsAlpha(), 0.0f);
    EXPECT_FALSE(overlay->ButtonsInteractable());
    router.RouteEvent(QZEventCode::DebugToggleRaceTopHud, EventParameter(true));
    EXPECT_EQ(overlay->ButtonsAlpha(), 1.0f);
    EXPECT_TRUE(overlay->ButtonsInteractable());
    // Another screen comes in: only the race-finished screen closes the overlay.
    router.RouteEvent(QuarnUIEventCode::OnWillTransitionIn);
    EXPECT_EQ(s.closes, 0);
    s.finishedScreen = true;
    router.RouteEvent(QuarnUIEventCode::OnWillTransitionIn);
    EXPECT_EQ(s.closes, 1);

    // The race's countdown starts the screen's race animation once; the safety car's bool follows.
    auto& race = *s.stand.Race;
    race.OnRaceCountDown.Invoke(3);
    race.OnRaceCountDown.Invoke(2);
    race.OnSafetyCarChanged.Invoke(true);
    EXPECT_TRUE(overlay->SafetyCarOutBool());
    const auto& triggers = overlay->ScreenTriggers();
    EXPECT_EQ(std::count(triggers.begin(), triggers.end(), "RaceStarted"), 1);

    // Closed and opened again: the router's events still arrive, once each.
    overlay->TransitionOut();
    race.OnSafetyCarChanged.Invoke(false);
    EXPECT_TRUE(overlay->SafetyCarOutBool()) << "the race's handlers end as it closes";
    overlay->TransitionIn();
    router.RouteEvent(MultiplayerEventCode::DisconnectedFromMatch);
    EXPECT_EQ(s.closes, 2);
    overlay.reset();
    router.RouteEvent(MultiplayerEventCode::DisconnectedFromMatch);
    EXPECT_EQ(s.closes, 2) << "destroyed: no more events";
}

}  // namespace
}  // namespace pitlune::hud
