// The clubs inbox in the booted program on the fixture backend's coherent world, by taps only:
// the top bar's inbox button opens the hub, whose clubs tab lists the world player's messages (his
// president's note to the club, another club's invitation) with their texts and the buttons of
// their kind. Accepting the invitation asks him to leave his club first; confirming leaves it,
// accepts, and celebrates the new club over its clubs screen (the backend's store holds him
// there). Declining drops the invitation from the inbox. The send-message bar tells a plain
// member that only the president and the captains message the club, and opens the composer
// for a captain. A player whose age group may not chat sees no clubmate's message, and the
// age rule's note in place of the send-message bar. A clubmate's pit pass gift is claimed from
// its row once: the payout is credited, the row keeps no claim button, the claim is reported to
// product analytics ("ClubGiftReceived": the sender, the inbox, the pass, the first claim), and
// after the hub has closed and the program restarted the gift stays gone and the balance stays paid.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/clubs/module/ClubJoinedPopup.h"
#include "features/clubs/module/ClubMessagePopups.h"
#include "features/clubs/module/ClubProfilePopups.h"
#include "features/clubs/module/InboxHubPopup.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubLeague.h"
#include "testing/backend/FixtureGame.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

kiln::GameObject* OpenPopupObject(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    QuarnScreenBase* popup = screens->GetPopup(name);
    return popup != nullptr && popup->IsOpen() ? &popup->GetGameObject() : nullptr;
}

// The shown, non-empty texts under `root`, depth first.
void CollectShownTexts(kiln::GameObject& root, std::vector<std::string>& texts) {
    for (kiln::GameObject* child : root.GetChildren()) {
        if (!child->IsActiveInHierarchy()) continue;
        if (const QuarnText* text = child->GetComponent<QuarnText>(); text != nullptr && !text->GetText().empty()) texts.push_back(text->GetText());
        CollectShownTexts(*child, texts);
    }
}

std::vector<std::string> ShownTexts(PopupNames name, const std::string& path = {}) {
    std::vector<std::string> texts;
    kiln::GameObject* popup = OpenPopupObject(name);
    kiln::GameObject* root = popup != nullptr && !path.empty() ? popup->FindChild(path) : popup;
    if (root != nullptr) CollectShownTexts(*root, texts);
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts)
        if (text == wanted) return true;
    return false;
}

ScreenNames CurrentScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
}

// How many requests to `path` the fixture received after its first request to `after`.
std::size_t RequestsAfter(const testing::FixtureBackend& fixture, const std::string& after, const std::string& path) {
    std::size_t count = 0;
    bool seen = false;
    for (const testing::RecordedRequest& request : fixture.Requests()) {
        if (seen && request.path == path) ++count;
        if (request.path == after) seen = true;
    }
    return count;
}

const char* const kRows = "Canvas/Panels/ClubsPanel/Rows/Shown/";

// One row's shown texts (sender, title, body, then its buttons' captions).
std::vector<std::string> RowTexts(int row) { return ShownTexts(PopupNames::InboxHub, kRows + std::string("Row") + std::to_string(row)); }

// The world's inbox in the hub's clubs tab, as the player opens it.
struct InboxVisit {
    std::vector<std::string> failedTaps;
    std::vector<std::string> note, invite;

    void Tap(kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    }

    // Home, its popups closed; the inbox button; the clubs tab, until both messages show.
    bool Open(kiln::HeadlessHost& host, QuarnScreenManager& screens) {
        std::string inbox;
        if (!boot_rig::RunUntil(host, [&] {
                const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
                if (clubs == nullptr || !clubs->IsUserInClub() || screens.IsAnyPopupOpen() || CurrentScreen() != ScreenNames::HomeScreen) return false;
                inbox = rendered::TappablePathTo(host, screens, "InboxButton");
                return !inbox.empty();
            }, {.gameSeconds = 60.0}))
            return false;
        Tap(host, screens, inbox);
        if (!boot_rig::RunUntil(host, [] { return OpenPopupObject(PopupNames::InboxHub) != nullptr; }, {.gameSeconds = 10.0})) return false;
        Tap(host, screens, "InboxHub/ClubsTab");
        if (!boot_rig::RunUntil(host, [] { return RowTexts(0).size() >= 3 && RowTexts(1).size() >= 3; }, {.gameSeconds = 20.0})) return false;
        // Newest first: the invitation came after the note.
        invite = RowTexts(0);
        note = RowTexts(1);
        return true;
    }
};

TEST(ClubInboxProgramTest, AnInvitationIsAcceptedByLeavingTheOwnClubAndTheNewClubIsCelebrated) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    InboxVisit visit;
    bool opened = false, leaveOpen = false, joinedOpen = false;
    std::string joinedName, storeClub;
    std::size_t leavesSent = 0, acceptsSent = 0, inboxSyncsAfterLeave = 0;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-inbox-accept-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        opened = visit.Open(host, *screens);
        if (!opened) return;
        visit.Tap(host, *screens, "InboxHub/Row0/AcceptButton");
        leaveOpen = boot_rig::RunUntil(host, [] { return OpenPopupObject(PopupNames::ClubPopup_LeaveClub) != nullptr; }, {.gameSeconds = 10.0});
        if (!leaveOpen) return;
        visit.Tap(host, *screens, "ClubPopup_LeaveClub/LeaveButton");
        joinedOpen = boot_rig::RunUntil(host, [] {
            return OpenPopupObject(PopupNames::JoinedClubPopup) != nullptr && CurrentScreen() == ScreenNames::ClubScreen;
        }, {.gameSeconds = 20.0});
        leavesSent = fixture.RequestsTo("api/game/clubs/leaveclub").size();
        acceptsSent = fixture.RequestsTo("api/game/clubs/acceptinvite").size();
        if (!joinedOpen) return;
        // The leave syncs the inbox; the join syncs it again, for the new club's gifts and answered
        // invitations, once the leave's sync is done.
        boot_rig::RunUntil(host, [&] { return RequestsAfter(fixture, "api/game/clubs/leaveclub", "api/game/clubs/inbox") >= 2; },
                           {.gameSeconds = 10.0});
        inboxSyncsAfterLeave = RequestsAfter(fixture, "api/game/clubs/leaveclub", "api/game/clubs/inbox");
        boot_rig::RunFor(host, 0.5);
        for (const std::string& shown : ShownTexts(PopupNames::JoinedClubPopup))
            if (shown == "Apex Hunters") joinedName = shown;
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        if (clubs != nullptr && clubs->IsUserInClub()) storeClub = clubs->UserClub()->Club->Name.value_or("");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(opened) << "the clubs tab lists the world's two messages";
    // The president's note reads as he wrote it; the invitation names the inviting club.
    EXPECT_EQ(visit.note, (std::vector<std::string>{"Dana Rusk", "Race night", "Everyone on the grid at eight: the league needs our points.", "Profile"}));
    EXPECT_EQ(visit.invite, (std::vector<std::string>{"Apex Hunters racer 1", "Club invitation", "Apex Hunters invites you to join them.", "Accept", "Decline"}));
    EXPECT_EQ(visit.failedTaps, std::vector<std::string>{});
    ASSERT_TRUE(leaveOpen) << "a member of a club is asked to leave it before accepting";
    ASSERT_TRUE(joinedOpen) << "the joined-club popup over the new club's screen";
    EXPECT_EQ(leavesSent, 1u);
    EXPECT_EQ(acceptsSent, 1u) << "the accept follows the leave's answer";
    EXPECT_GE(inboxSyncsAfterLeave, 2u) << "the leave's inbox sync and the join's";
    EXPECT_EQ(text.find("two simultaneous GET requests to api/game/clubs/inbox"), std::string::npos) << text;
    EXPECT_EQ(joinedName, "Apex Hunters");
    EXPECT_EQ(storeClub, "Apex Hunters");
}

TEST(ClubInboxProgramTest, ADeclinedInvitationLeavesTheInboxAndThePlayerInHisClub) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    InboxVisit visit;
    bool opened = false, gone = false, stillInClub = false;
    std::size_t declinesSent = 0;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-inbox-decline-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        opened = visit.Open(host, *screens);
        if (!opened) return;
        visit.Tap(host, *screens, "InboxHub/Row0/DeclineButton");
        gone = boot_rig::RunUntil(host, [] { return RowTexts(1).empty() && !RowTexts(0).empty() && RowTexts(0).front() == "Dana Rusk"; },
                               {.gameSeconds = 10.0});
        declinesSent = fixture.RequestsTo("api/game/clubs/declineinvite").size();
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        stillInClub = clubs != nullptr && clubs->IsUserInClub() && fixture.RequestsTo("api/game/clubs/leaveclub").empty();
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(opened);
    EXPECT_EQ(visit.failedTaps, std::vector<std::string>{});
    EXPECT_EQ(declinesSent, 1u);
    EXPECT_TRUE(gone) << "the declined invitation leaves the list; the note stays";
    EXPECT_TRUE(stillInClub);
}

// The send-message bar by role: a plain member is told who may message the club, a captain
// gets the composer.
TEST(ClubInboxProgramTest, TheSendMessageBarTellsAMemberWhoMaySendAndOpensTheComposerForACaptain) {
    struct Case {
        int role;
        bool composer;
    };
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE("role " + std::to_string(c.role));
        testing::FixtureBackend fixture;
        fixture.UseCoherentWorld();
        if (c.role != 0) fixture.SetWorldPlayerClubRole(c.role);
        InboxVisit visit;
        bool opened = false, composerOpen = false, noticeOpen = false;
        std::vector<std::string> notice;
        std::string text;
        const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-inbox-send-", [&](kiln::HeadlessHost& host) {
            QuarnScreenManager* screens = Game::ScreenManager();
            ASSERT_NE(screens, nullptr);
            opened = visit.Open(host, *screens);
            if (!opened) return;
            visit.Tap(host, *screens, "InboxHub/SendMessageButton");
            boot_rig::RunUntil(host, [] {
                return OpenPopupObject(PopupNames::ClubsMessagePopup) != nullptr || OpenPopupObject(PopupNames::YesNoPopup) != nullptr;
            }, {.gameSeconds = 10.0});
            boot_rig::RunFor(host, 0.5);
            composerOpen = OpenPopupObject(PopupNames::ClubsMessagePopup) != nullptr;
            noticeOpen = OpenPopupObject(PopupNames::YesNoPopup) != nullptr;
            // The notice's title and body as the yes/no popup shows them.
            if (const UIYesNoPopup::YesNoConfig* shown = boot_rig::NoticeShown(); noticeOpen && shown != nullptr)
                notice = {shown->Title, shown->Text};
        }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
        ASSERT_EQ(code, 0) << text;
        ASSERT_TRUE(opened);
        EXPECT_EQ(visit.failedTaps, std::vector<std::string>{});
        EXPECT_EQ(composerOpen, c.composer);
        EXPECT_EQ(noticeOpen, !c.composer);
        if (!c.composer) {
            EXPECT_TRUE(Contains(notice, "Captains only")) << ::testing::PrintToString(notice);
            EXPECT_TRUE(Contains(notice, "Only the president and the captains can message the whole club.")) << ::testing::PrintToString(notice);
        }
    }
}

// The age rule of the inbox: the region asks for the age gate, answered with the case's age
// group. A group that may not chat is shown the other club's invitation but not his president's
// note, and the age rule's note in place of the send-message bar; an adult sees both messages
// and the bar.
TEST(ClubInboxProgramTest, AnAgeGroupThatMayNotChatSeesNoClubmatesMessageAndTheAgeNote) {
    struct Case {
        int ageGroup;
        bool clubmates;
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE("age group " + std::to_string(c.ageGroup));
        testing::FixtureBackend fixture;
        fixture.UseCoherentWorld();
        std::string regionError;
        testing::ScriptedReply region;
        region.body = RegionAnswerOf(boot_rig::SourceFolder() + "/testing/data/backend/region/age-gate.json", base::DateTime::UtcNow(),
                                     regionError);
        ASSERT_EQ(regionError, "");
        fixture.Script("api/cmp/cmp_restrictions/*", region);
        InboxVisit visit;
        bool inviteShown = false, ageNote = false, sendBar = false;
        std::vector<std::vector<std::string>> rows;
        std::string text;
        const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-inbox-age-", [&](kiln::HeadlessHost& host) {
            QuarnScreenManager* screens = Game::ScreenManager();
            ASSERT_NE(screens, nullptr);
            std::string inbox;
            if (!boot_rig::RunUntil(host, [&] {
                    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
                    if (clubs == nullptr || !clubs->IsUserInClub() || screens->IsAnyPopupOpen() || CurrentScreen() != ScreenNames::HomeScreen) return false;
                    inbox = rendered::TappablePathTo(host, *screens, "InboxButton");
                    return !inbox.empty();
                }, {.gameSeconds = 60.0}))
                return;
            visit.Tap(host, *screens, inbox);
            if (!boot_rig::RunUntil(host, [] { return OpenPopupObject(PopupNames::InboxHub) != nullptr; }, {.gameSeconds = 10.0})) return;
            visit.Tap(host, *screens, "InboxHub/ClubsTab");
            // The invitation is shown to every age group; the rows are read once it is.
            const auto invitation = [] {
                for (int row = 0; row < 2; ++row)
                    if (Contains(RowTexts(row), "Club invitation")) return true;
                return false;
            };
            inviteShown = boot_rig::RunUntil(host, invitation, {.gameSeconds = 20.0});
            if (c.clubmates) boot_rig::RunUntil(host, [] { return RowTexts(1).size() >= 3; }, {.gameSeconds = 10.0});
            boot_rig::RunFor(host, 1.0);
            for (int row = 0; row < 3; ++row)
                if (std::vector<std::string> texts = RowTexts(row); !texts.empty()) rows.push_back(std::move(texts));
            ageNote = Contains(ShownTexts(PopupNames::InboxHub, "Canvas/Panels/ClubsPanel"), "Messages from other players are not available for your age group.");
            sendBar = rendered::TappablePathTo(host, *screens, "SendMessageButton") != "";
        }, text, [c](ProgramOptions& options) {
            options.client.virtualTransferPacing = 1.0;
            options.ageGroup = c.ageGroup;
        });
        ASSERT_EQ(code, 0) << text;
        EXPECT_EQ(visit.failedTaps, std::vector<std::string>{});
        ASSERT_TRUE(inviteShown) << ::testing::PrintToString(rows);
        bool noteShown = false;
        for (const std::vector<std::string>& row : rows)
            if (Contains(row, "Race night")) noteShown = true;
        EXPECT_EQ(noteShown, c.clubmates) << "the president's note: " << ::testing::PrintToString(rows);
        EXPECT_EQ(rows.size(), c.clubmates ? 2u : 1u) << ::testing::PrintToString(rows);
        EXPECT_EQ(ageNote, !c.clubmates);
        EXPECT_EQ(sendBar, c.clubmates);
    }
}

// The row of the world's clubmate gift among the hub's shown rows; -1 when none shows it.
int GiftRow() {
    const std::string body = std::string(testing::kWorldClubmateGiftSender) + " activated the pit pass and left you a gift.";
    for (int row = 0; row < 6; ++row)
        if (Contains(RowTexts(row), body)) return row;
    return -1;
}

int64_t SoftCurrency() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->SoftCurrency : -1;
}

TEST(ClubInboxProgramTest, AClubmatesGiftIsClaimedOnceAndStaysClaimedAfterARestart) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();  // the gift is of the running pass
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-club-inbox-gift-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    InboxVisit visit;
    bool hubOpen = false, claimed = false, closed = false;
    int giftRow = -1;
    int64_t before = -1, after = -1;
    std::vector<std::string> giftBefore, giftAfter;
    std::string stack;
    std::ostringstream first;
    const Quarn::Analytics::InspectedProviderEvents product("OfflineProductAnalytics");
    std::vector<Quarn::Analytics::EventParameters> giftReports;
    std::string passIndex;
    const auto openClubsTab = [&visit](kiln::HeadlessHost& host, QuarnScreenManager& screens) {
        // The running pass greets the player at home first; he dismisses it.
        const auto welcomed = [&screens] { return screens.IsPopupOpen(PopupNames::ExhibitionWelcomePopup); };
        boot_rig::RunUntil(host, [&] { return welcomed() || (CurrentScreen() == ScreenNames::HomeScreen && !screens.IsAnyPopupOpen()); },
                           {.gameSeconds = 30.0});
        if (welcomed()) visit.Tap(host, screens, tappaths::k_backControl);
        std::string inbox;
        if (!boot_rig::RunUntil(host, [&] {
                const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
                if (clubs == nullptr || !clubs->IsUserInClub() || screens.IsAnyPopupOpen() || CurrentScreen() != ScreenNames::HomeScreen) return false;
                inbox = rendered::TappablePathTo(host, screens, "InboxButton");
                return !inbox.empty();
            }, {.gameSeconds = 60.0}))
            return false;
        visit.Tap(host, screens, inbox);
        if (!boot_rig::RunUntil(host, [] { return OpenPopupObject(PopupNames::InboxHub) != nullptr; }, {.gameSeconds = 10.0})) return false;
        visit.Tap(host, screens, "InboxHub/ClubsTab");
        // The president's note and the invitation show in either run.
        return static_cast<bool>(boot_rig::RunUntil(host, [] { return RowTexts(0).size() >= 3 && RowTexts(1).size() >= 3; }, {.gameSeconds = 20.0}));
    };
    ClientOutcome outcome = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        hubOpen = openClubsTab(host, *screens);
        if (!hubOpen) {
            stack = tappaths::OpenNow(*screens).Line();
            return;
        }
        boot_rig::RunUntil(host, [&] { return (giftRow = GiftRow()) >= 0; }, {.gameSeconds = 10.0});
        if (giftRow < 0) return;
        giftBefore = RowTexts(giftRow);
        before = SoftCurrency();
        visit.Tap(host, *screens, "InboxHub/Row" + std::to_string(giftRow) + "/AcceptButton");
        // The claim, then the inbox's resync with the gift claimed, under the loading popup.
        claimed = boot_rig::RunUntil(host, [&] {
            return fixture.RequestsTo("api/game/pitpass/claimactivationgift").size() == 1 && !screens->IsPopupOpen(PopupNames::LoadingPopup) &&
                   SoftCurrency() != before;
        }, {.gameSeconds = 20.0});
        boot_rig::RunFor(host, 1.0);
        after = SoftCurrency();
        if (const int row = GiftRow(); row >= 0) giftAfter = RowTexts(row);
        for (const auto& [event, payload] : product.Events())
            if (event == "ClubGiftReceived") giftReports.push_back(payload);
        std::shared_ptr<PitPassDTO> pass;
        if (Game::TryGetCurrentPitPass(pass) && pass && pass->pitPassEvent) passIndex = std::to_string(pass->pitPassEvent->index);
        visit.Tap(host, *screens, "InboxHub/CloseButton");
        closed = boot_rig::RunUntil(host, [] { return OpenPopupObject(PopupNames::InboxHub) == nullptr; }, {.gameSeconds = 10.0});
    }, first);
    ASSERT_EQ(outcome.exitCode, 0) << first.str();
    ASSERT_TRUE(hubOpen) << stack << "\n" << first.str();
    ASSERT_GE(giftRow, 0) << "the clubs tab shows the clubmate's gift";
    EXPECT_TRUE(Contains(giftBefore, "Accept")) << giftBefore.size();
    ASSERT_TRUE(claimed) << "the claim was not paid";
    EXPECT_EQ(after, before + testing::FixtureClubLeague().giftPayout) << "paid once";
    EXPECT_FALSE(giftAfter.empty()) << "the claimed gift stays listed while the hub is open";
    EXPECT_FALSE(Contains(giftAfter, "Accept")) << "a claimed gift offers no second claim";
    EXPECT_TRUE(closed);
    ASSERT_EQ(giftReports.size(), 1u) << "one claim, one report";
    const Quarn::Analytics::EventParameters& report = giftReports.front();
    EXPECT_EQ(report.value("SenderName", std::string()), testing::kWorldClubmateGiftSender) << report.dump();
    EXPECT_FALSE(report.value("SenderID", std::string()).empty()) << report.dump();
    EXPECT_EQ(report.value("Source", std::string()), "Inbox") << report.dump();
    ASSERT_FALSE(passIndex.empty()) << "the running pass";
    EXPECT_EQ(report.value("Exhibition", std::string()), passIndex) << report.dump();
    EXPECT_EQ(report.value("ClaimedGifts", -1), 1) << report.dump();

    // The restart on the same data: the claimed gift is gone from the inbox, the payout kept.
    bool hubAgain = false;
    int giftAgain = -2;
    int64_t balanceAgain = -1;
    std::ostringstream second;
    outcome = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        hubAgain = openClubsTab(host, *screens);
        if (!hubAgain) return;
        boot_rig::RunFor(host, 1.0);
        giftAgain = GiftRow();
        balanceAgain = SoftCurrency();
    }, second);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << second.str();
    ASSERT_TRUE(hubAgain) << second.str();
    EXPECT_EQ(giftAgain, -1) << "the claimed gift is hidden for good";
    EXPECT_EQ(balanceAgain, after);
    EXPECT_EQ(fixture.RequestsTo("api/game/pitpass/claimactivationgift").size(), 1u);
    EXPECT_EQ(visit.failedTaps, std::vector<std::string>{});
}

}  // namespace
}  // namespace pitlune::client
