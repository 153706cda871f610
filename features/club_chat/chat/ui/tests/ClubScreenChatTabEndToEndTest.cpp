// The composed chat tab against both fixtures: the fixture backend's chat routes over the real
// REST client (logged in, virtual clock) and the chat server over TLS, with the real chat
// manager below the tab and the rules and report popups on a screen manager.
// - Rules not yet accepted: the tab asks the backend for the rules and opens their popup; its
//   accept control accepts them on the backend, the tab turns open, the socket's history fills
//   the list with rows (the welcome line first), and the emote picker's button sends an emote
//   that the server fans back as a row.
// - The message menu on a clubmate's row: a short press opens nothing, a long one opens it once;
//   the profile button only for a club member; mute goes to the backend and closes the menu;
//   reopened on the muted sender it shows unmute a frame later; report through the review popup
//   closes popup and menu when the backend records it, and only the popup when it refuses;
//   the guidelines open the rules popup for reading.

#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "features/club_chat/chat/testing/ChatBackendRig.h"
#include "features/club_chat/chat/ui/ClubScreenChatTab.h"
#include "features/club_chat/chat/ui/UIClubChatRulesPopup.h"
#include "features/club_chat/chat/ui/testing/ChatPopupRig.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::PopupNames;
using pitlune::QuarnScreenManager;

const char* const kMateMessage = "00000000-0000-4000-8000-000000000200";

struct TabRig {
    explicit TabRig(const FixtureChatRest::PlayerState& state) : backend(state) {
        // A clubmate's line after the fixture's first one.
        backend.fixture.AddLogEntry(kClub, std::string(R"({"MessageId":")") + kMateMessage +
                                               R"(","MessageTime":"2025-12-01T10:05:00Z","QuarnId":")" + kOther +
                                               R"(","ClubChatMessageType":0,"Content":"gg all"})");
        kit.world.Host().SetScreenSize(600, 1000);
        ClubChatManager& m = *backend.manager;
        kit.AddPopup(PopupNames::LoadingPopup, [](kiln::GameObject& root) {
            auto& popup = root.AddComponent<pitlune::QuarnPopupBase<pitlune::QuarnPopupData>>();
            popup.SetAnimationType(pitlune::ScreenAnimationNames::None);
            popup.SetPopupName(PopupNames::LoadingPopup);
        });
        kit.AddPopup(PopupNames::ClubChatRulesPopup, [this, &m](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UIClubChatRulesPopup>();
            popup.SetAnimationType(pitlune::ScreenAnimationNames::None);
            popup.SetPopupName(PopupNames::ClubChatRulesPopup);
            popup.m_termsAndConditionsLabel = &kit.TextLabel(root, "Rules");
            popup.m_acceptRulesButtonRoot = &kit.Child(root, "Accept");
            popup.m_backButtonRoot = &kit.Child(root, "Back");
            popup.m_makeServices = [this, &m] {
                ChatRulesPopupServices services;
                services.acceptRules = [&m](std::function<void()> ok, FailureCallback no) { m.AcceptTermAndConditions(ok, no); };
                services.openLoading = [this] { calls.push_back("loading"); };
                services.closeLoading = [this] { calls.push_back("loaded"); };
                services.rulesAccepted = [this] { calls.push_back("ChatRules.Accept"); };
                return services;
            };
        });
        kit.AddPopup(PopupNames::ClubPopup_ReportPlayer, [this, &m](kiln::GameObject& root) {
            BuildReportMessageReviewPopup(root, [this, &m] {
                ReportPopupServices services;
                services.requests.report = [&m](const base::Guid& club, const std::string& region, base::DateTime time,
                                                const base::Guid& message, ClubChatReportType type, std::function<void()> ok,
                                                FailureCallback no) { m.ReportMessage(club, region, time, message, type, ok, no); };
                services.requests.rulesText = [&m](std::function<void(const std::string&)> ok, FailureCallback no) {
                    m.GetTermsAndConditionsLocKey(ok, no);
                };
                services.openLoading = [this] { calls.push_back("loading"); };
                services.closeLoading = [this] { calls.push_back("loaded"); };
                services.openRules = [this](const std::string& text, bool review) { OpenRules(text, review); };
                services.playerClub = [] { return std::optional<PlayerClub>(PlayerClub{base::Guid::Parse(kClub), "eu"}); };
                services.logger = reportLog;
                return services;
            });
        });
        kit.Start();
        kit.RunUntilLoaded();

        ClubScreenChatTabServices services;
        services.manager = &m;
        services.time = &backend.clock;
        services.ownId = base::Guid::Parse(kPlayer);
        services.openLoading = [this] { calls.push_back("loading"); };
        services.closeLoading = [this] { calls.push_back("loaded"); };
        services.openRules = [this](const std::string& text, bool review) { OpenRules(text, review); };
        services.menu.playerClub = [] { return std::optional<PlayerClub>(PlayerClub{base::Guid::Parse(kClub), "eu"}); };
        services.menu.isClubMember = [this](const base::Guid& player) { return members.count(player) > 0; };
        services.menu.openMemberProfile = [this](const base::Guid& player) { calls.push_back("profile " + player.ToString()); };
        services.menu.openReport = [](ViewModelPtr model, ClubChatReportType type, std::function<void()> reported) {
            QuarnScreenManager::OpenPopup(PopupNames::ClubPopup_ReportPlayer,
                                          std::make_shared<ReportMessageReviewData>(std::move(model), type, std::move(reported)));
        };
        tab = &BuildClubScreenChatTab(kit.Engine().CreateGameObject("ClubScreenChatOverlay"), std::move(services));
        kit.world.RunFrame();
    }

    void OpenRules(const std::string& text, bool review) {
        calls.push_back(std::string("rules") + (review ? " review" : ""));
        QuarnScreenManager::OpenPopup(PopupNames::ClubChatRulesPopup, std::make_shared<UIClubChatRulesPopupData>(text, review));
    }
    // Frames of both hosts: the backend's (REST and sockets) and the screens'.
    bool Run(const std::function<bool()>& done, double seconds = 30.0) {
        return backend.Run(
            [&] {
                kit.world.RunFrame();
                return done();
            },
            seconds);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) kit.world.RunFrame();
    }
    bool PopupOpen(PopupNames name) {
        auto* popup = dynamic_cast<pitlune::QuarnScreenBase*>(kit.Popup<pitlune::QuarnScreenBase>(name));
        return popup != nullptr && popup->IsOpen();
    }
    // The row lent to the message of that id, if it is in view.
    UIQZClubChatViewEnsemble* RowOf(const std::string& messageId) {
        for (UIQZClubChatViewEnsemble* row : tab->Rows()) {
            if (row->Model() && row->Model()->MessageId == base::Guid::Parse(messageId)) return row;
        }
        return nullptr;
    }
    std::vector<std::string> Contents() {
        std::vector<std::pair<base::DateTime, std::string>> lent;
        for (UIQZClubChatViewEnsemble* row : tab->Rows()) {
            if (row->Model()) lent.emplace_back(row->Model()->MessageTime, row->Model()->Content);
        }
        std::stable_sort(lent.begin(), lent.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        for (auto& [time, content] : lent) out.push_back(content);
        return out;
    }
    bool MenuShown() const { return tab->Menu().GetGameObject().IsActiveSelf(); }
    // Holds the row pressed for that many frames (30 a second), then lets go.
    void Press(UIQZClubChatViewEnsemble& row, int frames) {
        auto* press = row.GetGameObject().GetComponent<UIChatMessageLongPress>();
        ASSERT_NE(press, nullptr);
        kiln::PointerEventData data;
        press->OnPointerDown(data);
        Frames(frames);
        press->OnPointerUp(data);
        Frames(1);
    }
    void Click(kiln::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
    }

    BackendRig backend;
    Quarn::Clubs::Chat::testing::ChatPopupRig kit;
    UIClubScreenChatTab* tab = nullptr;
    std::vector<std::string> calls;
    std::set<base::Guid> members;
    std::shared_ptr<RecordingLogger> reportLog = std::make_shared<RecordingLogger>();
};

const FixtureChatRest::PlayerState kRulesOutOfDate = State(true, "2023-06-01T00:00:00Z", "2000-01-01T00:00:00Z");
const FixtureChatRest::PlayerState kOpen = State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z");

TEST(ClubScreenChatTabEndToEndTest, TheRulesPopupOpensTheTabWhoseListShowsTheHistoryAndTheEmotesSent) {
    TabRig rig(kRulesOutOfDate);
    rig.backend.AskAndOpen();
    rig.tab->Show();
    EXPECT_EQ(rig.tab->Controller().State(), ChatTabState::Rules);
    ASSERT_TRUE(rig.Run([&] { return rig.PopupOpen(PopupNames::ClubChatRulesPopup); }));
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "loaded", "rules"}));
    EXPECT_FALSE(rig.tab->View().m_messageButtonsRoot->IsActiveSelf());

    // The popup's accept: the backend takes the acceptance, the tab turns open, the socket opens.
    auto* rules = rig.kit.Popup<UIClubChatRulesPopup>(PopupNames::ClubChatRulesPopup);
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->m_acceptRulesButtonRoot.Get()->IsActiveSelf());
    rig.calls.clear();
    rules->OnAcceptRules();
    ASSERT_TRUE(rig.Run([&] { return rig.tab->Controller().State() == ChatTabState::Open; }));
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "loaded", "ChatRules.Accept"}));
    EXPECT_FALSE(rig.PopupOpen(PopupNames::ClubChatRulesPopup));
    EXPECT_TRUE(rig.tab->View().m_messageButtonsRoot->IsActiveSelf());
    rig.backend.manager->OpenSocketConnection();
    ASSERT_TRUE(rig.Run([&] { return rig.backend.notificationRequests.size() == 1; }));
    rig.backend.AnswerNotifications();
    ASSERT_TRUE(rig.Run([&] { return rig.Contents().size() == 3; })) << ::testing::PrintToString(rig.Contents());
    EXPECT_EQ(rig.Contents(), (std::vector<std::string>{"CLUB_CHAT_FIRST_MESSAGE", "hello", "gg all"}));
    EXPECT_EQ(rig.tab->List().PlaceholderCount(), 3u);
    EXPECT_EQ(rig.RowOf(kMateMessage)->Shown(), QZChatMessageViewType::MemberText);

    // The emote picker's laugh: one client message at the server, fanned back as the player's row.
    rig.Click(rig.tab->View().m_emoteButton);
    EXPECT_TRUE(rig.tab->View().m_emoteSelectionOverlay->IsActiveSelf());
    rig.Click(rig.tab->View().m_emoteButtons[1]);
    EXPECT_FALSE(rig.tab->View().m_emoteSelectionOverlay->IsActiveSelf());
    ASSERT_TRUE(rig.Run([&] { return rig.Contents().size() == 4; }));
    const std::vector<std::string> frames = rig.backend.fixture.ChatFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.back().find(R"("Content":"2","MessageType":1)"), std::string::npos) << frames.back();
    EXPECT_EQ(rig.Contents().back(), "2");

    // Hidden and shown again: the list is rebuilt from the store, without duplicates.
    rig.tab->Hide();
    rig.tab->Show();
    rig.Frames(3);
    EXPECT_EQ(rig.Contents(), (std::vector<std::string>{"CLUB_CHAT_FIRST_MESSAGE", "hello", "gg all", "2"}));
}

TEST(ClubScreenChatTabEndToEndTest, TheMessageMenuMutesReportsAndShowsTheGuidelinesOverTheBackend) {
    TabRig rig(kOpen);
    rig.backend.AskAndOpen();
    ASSERT_TRUE(rig.Run([&] { return rig.backend.notificationRequests.size() == 1; }));
    rig.backend.AnswerNotifications();
    rig.tab->Show();
    ASSERT_TRUE(rig.Run([&] { return rig.RowOf(kMateMessage) != nullptr; }));
    UIQZClubChatViewEnsemble& row = *rig.RowOf(kMateMessage);

    // A short press opens nothing; a long one opens the menu once, without the profile button
    // (the sender is no member the club manager knows).
    rig.Press(row, 12);
    EXPECT_FALSE(rig.MenuShown());
    rig.Press(row, 60);
    ASSERT_TRUE(rig.MenuShown());
    EXPECT_EQ(rig.tab->Menu().Model()->MessageId, base::Guid::Parse(kMateMessage));
    EXPECT_FALSE(rig.tab->Menu().m_profileButtonRoot.Get()->IsActiveSelf());
    // The welcome line, which nobody sent, opens none.
    rig.tab->CloseMessageControlMenu();
    for (UIQZClubChatViewEnsemble* other : rig.tab->Rows()) {
        if (other->Model() && other->Model()->Content == "CLUB_CHAT_FIRST_MESSAGE") rig.Press(*other, 60);
    }
    EXPECT_FALSE(rig.MenuShown());

    // A member: the profile button shows and opens his profile, closing the menu.
    rig.members.insert(base::Guid::Parse(kOther));
    rig.Press(row, 20);
    ASSERT_TRUE(rig.MenuShown());
    EXPECT_TRUE(rig.tab->Menu().m_profileButtonRoot.Get()->IsActiveSelf());
    rig.Click(rig.tab->Menu().m_profileButton.Get());
    rig.Frames(1);
    EXPECT_FALSE(rig.MenuShown());
    EXPECT_EQ(rig.calls, (std::vector<std::string>{std::string("profile ") + kOther}));

    // Mute: the backend's muted set holds him, the menu closes; reopened, the mute button turns
    // to unmute one frame after the menu was configured.
    rig.calls.clear();
    rig.Press(row, 20);
    rig.Click(rig.tab->Menu().m_muteButton.Get());
    ASSERT_TRUE(rig.Run([&] { return !rig.MenuShown(); }));
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "loaded"}));
    EXPECT_TRUE(rig.backend.chat->Player(rig.backend.quarnId).muted.count(kOther));
    ASSERT_TRUE(rig.Run([&] { return rig.RowOf(kMateMessage) && rig.RowOf(kMateMessage)->Model()->IsMuted; }));
    kiln::Animator& muteLook = *rig.tab->Menu().m_muteButtonAnimator.Get();
    EXPECT_FALSE(muteLook.GetBool(UIQZClubChatMessageControlMenu::k_isMutedParameter));
    rig.tab->ShowMessageControlMenu(*rig.RowOf(kMateMessage));
    EXPECT_FALSE(muteLook.GetBool(UIQZClubChatMessageControlMenu::k_isMutedParameter)) << "not before the next frame";
    rig.Frames(1);
    EXPECT_TRUE(muteLook.GetBool(UIQZClubChatMessageControlMenu::k_isMutedParameter));

    // Report: the review popup; the backend records it, popup and menu close.
    rig.calls.clear();
    rig.Click(rig.tab->Menu().m_reportButton.Get());
    ASSERT_TRUE(rig.Run([&] { return rig.PopupOpen(PopupNames::ClubPopup_ReportPlayer); }));
    auto* report = rig.kit.Popup<QZClubChatReportMessageReviewPopup>(PopupNames::ClubPopup_ReportPlayer);
    ASSERT_NE(report, nullptr);
    rig.Click(report->m_reportButton.Get());
    ASSERT_TRUE(rig.Run([&] { return !rig.PopupOpen(PopupNames::ClubPopup_ReportPlayer) && !rig.MenuShown(); }));
    ASSERT_EQ(rig.backend.chat->Reports().size(), 1u);
    EXPECT_EQ(rig.backend.chat->Reports()[0].body.value("messageId", std::string()), kMateMessage);
    EXPECT_EQ(rig.backend.chat->Reports()[0].body.value("reportType", std::string()), "Spam");

    // The guidelines from the review popup: the rules popup opens for reading over it.
    rig.Press(*rig.RowOf(kMateMessage), 20);
    rig.Click(rig.tab->Menu().m_reportButton.Get());
    ASSERT_TRUE(rig.Run([&] { return rig.PopupOpen(PopupNames::ClubPopup_ReportPlayer); }));
    rig.calls.clear();
    rig.Click(report->m_guidelinesButton.Get());
    ASSERT_TRUE(rig.Run([&] { return rig.PopupOpen(PopupNames::ClubChatRulesPopup); }));
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "loaded", "rules review"}));
    auto* rules = rig.kit.Popup<UIClubChatRulesPopup>(PopupNames::ClubChatRulesPopup);
    EXPECT_TRUE(rules->m_backButtonRoot.Get()->IsActiveSelf());
    EXPECT_FALSE(rules->m_acceptRulesButtonRoot.Get()->IsActiveSelf());
    rules->Close();

    // The chat turned off for the player on the backend: the report is refused; the popup
    // closes, the menu stays open.
    rig.backend.chat->SetPlayer(rig.backend.quarnId, State(false, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"));
    rig.Frames(2);
    ASSERT_TRUE(rig.PopupOpen(PopupNames::ClubPopup_ReportPlayer));
    ASSERT_TRUE(rig.MenuShown());
    rig.Click(report->m_reportButton.Get());
    ASSERT_TRUE(rig.Run([&] { return !rig.PopupOpen(PopupNames::ClubPopup_ReportPlayer); }));
    rig.Run([] { return false; }, 1.0);
    EXPECT_TRUE(rig.MenuShown());
    EXPECT_TRUE(rig.reportLog->Has("Failed to report message with id")) << ::testing::PrintToString(rig.reportLog->lines);
    EXPECT_EQ(rig.backend.chat->Reports().size(), 1u);
}

}  // namespace
