// The club chat's rules in the program on the embedded backend's world whose player never
// accepted them (its chat server beside it): the chat tab asks for them in their popup, which
// shows the rules with an accept button and no back button; the accept is sent, the popup
// closes, the analytics event "ChatRules.Accept" goes out once, and the chat opens on what the
// clubmates said before.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

kiln::GameObject* RulesBelow(kiln::GameObject& node, const std::string& name) {
    for (kiln::GameObject* child : node.GetChildren()) {
        if (child->GetName() == name) return child;
        if (kiln::GameObject* found = RulesBelow(*child, name)) return found;
    }
    return nullptr;
}

// The texts the player reads on the club screen's chat tab (active labels only).
void RulesTextsBelow(kiln::GameObject& node, std::vector<std::string>& texts) {
    for (kiln::GameObject* child : node.GetChildren()) {
        if (!child->IsActiveInHierarchy()) continue;
        if (const auto* text = child->GetComponent<QuarnText>(); text != nullptr && !text->GetText().empty()) texts.push_back(text->GetText());
        RulesTextsBelow(*child, texts);
    }
}

std::vector<std::string> RulesChatTexts() {
    std::vector<std::string> texts;
    QuarnScreenBase* screen = Game::ScreenManager() != nullptr ? Game::ScreenManager()->CurrentScreen() : nullptr;
    if (screen == nullptr || screen->ScreenName() != ScreenNames::ClubScreen) return texts;
    kiln::GameObject* tab = RulesBelow(screen->GetGameObject(), "ClubScreenChatOverlay");
    if (tab != nullptr && tab->IsActiveInHierarchy()) RulesTextsBelow(*tab, texts);
    return texts;
}

bool RulesPopupOpen() { return Game::ScreenManager()->IsPopupOpen(PopupNames::ClubChatRulesPopup); }

// A text under the open rules popup ("<none>" when it does not show).
std::string RulesPopupText(const std::string& path) {
    kiln::GameObject* object = tappaths::ResolveControl(*Game::ScreenManager(), "ClubChatRulesPopup/" + path);
    const auto* text = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none>");
}

bool RulesTappable(kiln::HeadlessHost& host, const std::string& path) {
    const auto controls = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
    return std::find(controls.begin(), controls.end(), path) != controls.end();
}

TEST(ClubChatRulesProgramTest, APlayerWhoNeverAcceptedTheRulesAcceptsThemInTheirPopupAndTheChatOpens) {
    const std::string history = "Same here. Let's keep our division.";  // a clubmate's line in the chat server's history
    bool inClub = false, rulesOpen = false, acceptOffered = false, backOffered = true, historyBefore = true, closed = false,
         historyAfter = false;
    std::vector<std::string> failures;
    std::string rulesText, after;
    std::size_t acceptsSent = 0;
    const Quarn::Analytics::InspectedProviderEvents analytics("OfflineProductAnalytics");
    const auto accepts = [&analytics] {
        std::size_t count = 0;
        for (const auto& event : analytics.Events()) count += event.first == "ChatRules.Accept" ? 1 : 0;
        return count;
    };
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-chat-rules-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.backend = "fixture";
    options.world = EmbeddedWorld::CoherentChatRulesUnaccepted;
    options.virtualClock = true;
    options.client.virtualTransferPacing = 1.0;
    const auto tap = [&](kiln::HeadlessHost& host, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0); !failed.empty()) failures.push_back(path + ": " + failed);
    };
    options.play = [&](kiln::HeadlessHost& host) {
        // The player's club comes over the club socket from the club server's threads: game
        // time stands while it is on its way.
        const auto club = [] {
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub();
        };
        inClub = boot_rig::RunUntil(host, club, {.gameSeconds = 20.0, .waiting = [&] { return !club(); }});
        if (!inClub) return ClientPlay{};
        tap(host, "HomeScreen/ClubsTab");
        if (!boot_rig::RunUntil(host, [] { return Game::ScreenManager()->CurrentScreen() != nullptr &&
                                                  Game::ScreenManager()->CurrentScreen()->ScreenName() == ScreenNames::ClubScreen; },
                                {.gameSeconds = 20.0}))
            return ClientPlay{};
        boot_rig::RunFor(host, 1.0);
        tap(host, "ClubScreen/ChatTab");
        rulesOpen = boot_rig::RunUntil(host, RulesPopupOpen, {.gameSeconds = 20.0});
        if (!rulesOpen) return ClientPlay{};
        boot_rig::RunFor(host, 0.6);  // past the buttons' debounce
        rulesText = RulesPopupText("Rules");
        acceptOffered = RulesTappable(host, "ClubChatRulesPopup/AcceptButton");
        backOffered = RulesTappable(host, "ClubChatRulesPopup/BackButton");
        const std::vector<std::string> before = RulesChatTexts();
        historyBefore = std::find(before.begin(), before.end(), history) != before.end();
        acceptsSent = accepts();
        tap(host, "ClubChatRulesPopup/AcceptButton");
        closed = boot_rig::RunUntil(host, [] { return !RulesPopupOpen(); }, {.gameSeconds = 20.0});
        // The history comes over the chat socket, which opens once the rules are accepted.
        const auto shown = [&] {
            const std::vector<std::string> texts = RulesChatTexts();
            return std::find(texts.begin(), texts.end(), history) != texts.end();
        };
        historyAfter = boot_rig::RunUntil(host, shown, {.gameSeconds = 20.0, .waiting = [&] { return !shown(); }});
        for (const std::string& line : RulesChatTexts()) after += "[" + line + "] ";
        if (auto* chat = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager()))
            after += chat->AreRulesAccepted() ? "(rules accepted)" : "(rules not accepted)";
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(inClub);
    EXPECT_EQ(failures, std::vector<std::string>{});
    ASSERT_TRUE(rulesOpen) << "the chat tab asks for the rules first";
    EXPECT_EQ(rulesText.rfind("Club chat rules:", 0), 0u) << rulesText;
    EXPECT_TRUE(acceptOffered) << "the rules can be accepted by a tap";
    EXPECT_FALSE(backOffered) << "asked for acceptance, the popup offers no back button";
    EXPECT_FALSE(historyBefore) << "no chat before the rules are accepted";
    EXPECT_EQ(acceptsSent, 0u);
    EXPECT_TRUE(closed) << "the accepted rules close their popup";
    EXPECT_TRUE(historyAfter) << "the chat opens on the clubmates' lines: " << after;
    EXPECT_EQ(accepts(), 1u) << "one \"ChatRules.Accept\" event";
}

}  // namespace
}  // namespace pitlune::client
