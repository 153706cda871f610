// The club tournament and chat sections against the fixture backend over TLS: the real REST
// client on the headless host's clock, the fixture's paths stateful per player.
#include "backend/api/testing/ApiRig.h"
#include "debug/meta/progression/testing/SectionRig.h"
#include "debug/race/progression/DebugChats.h"
#include "debug/race/progression/DebugClubTournament.h"
#include "features/club_chat/chat/QZClubChatNetworkHandler.h"
#include "testing/backend/FixtureDebugClubs.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

using namespace QZ::ClubTournaments;
using Paths = FixtureDebugClubPaths;

const base::Guid kClub = base::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");
const base::Guid kEvent = base::Guid::Parse("0e984725-c51c-4bf4-9960-e1c80e27aba0");

// Holds the event model in memory and counts assignments. The count tells a replaced model from
// one that was changed in place, which the model's contents alone would not show.
class KeepingManager : public DummyClubTournamentManagerImpl {
public:
    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override { return model; }
    void SetEventModel(std::shared_ptr<ClubTournamentInfoModel> m) override {
        model = std::move(m);
        ++assigned;
    }
    std::shared_ptr<ClubTournamentInfoModel> model;
    int assigned = 0;
};

class FixtureClubsTest : public ::testing::Test {
protected:
    FixtureClubsTest() {
        api.rest.backend.EnableGameSide();
        api.LogIn();
    }
    // The count is the total sent to that path since the start, not since this press, so a second
    // request to the same path must wait for 2. A failed assertion here leaves only this helper,
    // and the calling test carries on.
    void PressAndWait(const std::string& caption, const std::string& path, size_t count) {
        ASSERT_TRUE(panel.Press(caption)) << caption;
        ASSERT_TRUE(api.RunUntilSent(path, count)) << path;
    }

    ApiRig api;
    SectionRig panel;
};

TEST_F(FixtureClubsTest, RegistrationAndPendingPrizesAtTheFixture) {
    KeepingManager manager;
    std::vector<std::shared_ptr<ClubTournamentInfoModel>> routed;
    DebugClubTournamentServices s;
    s.manager = &manager;
    s.isUserInClub = [] { return true; };
    s.clubId = [] { return kClub; };
    s.routeEventInfoModelChanged = [&](const auto& model) { routed.push_back(model); };
    DebugClubTournament section(panel.gui, s);
    panel.Open(section);
    auto event = section.Fakes().MakeFakeEventModel();
    // Replaces the fake's id with the fixed one, so that the answers can be checked against a
    // known event.
    event->ClubTournament->Id = kEvent;
    // Without this data the event does not count as participating, and that is what makes the
    // Register button appear.
    event->ClubTournamentData = nullptr;  // running, not registered yet
    manager.model = event;

    PressAndWait("Register", Paths::kRegister, 1);
    // The answer has been applied through one assignment, so the checks below read the manager's
    // model and not the local event.
    EXPECT_EQ(manager.assigned, 1);
    ASSERT_TRUE(manager.model->IsParticipating());
    EXPECT_EQ(manager.model->ClubTournament->Id, kEvent);
    ASSERT_EQ(manager.model->ClubLeaderboardEntries.size(), 1u);
    EXPECT_EQ(manager.model->ClubLeaderboardEntries[0]->ClubId, kClub);
    EXPECT_FALSE(panel.Has("Register"));  // participating now
    // Called directly because the button is gone once the club participates. The repeated
    // registration assigns a model again, taking the count from 1 to 2.
    section.Register(manager.model);      // the server answers AlreadyRegistered: applied the same
    ASSERT_TRUE(api.RunUntilSent(Paths::kRegister, 2));
    EXPECT_EQ(manager.assigned, 2);
    EXPECT_TRUE(api.Logged("Registered to club tournament"));

    // Set before the press, since the request is put together when the button is pressed.
    section._clubPrizeIndex = 2;
    PressAndWait("Add pending prizes", Paths::kAddPendingResult, 1);
    ASSERT_EQ(manager.model->Results.size(), 1u);
    const auto& result = *manager.model->Results[0];
    EXPECT_EQ(result.EventId, kEvent);
    ASSERT_TRUE(result.HasClubPrize());
    EXPECT_EQ(result.ClubPrize->Prizes[0]->ItemGuid, "drs-70890");
    EXPECT_EQ(result.MemberPrize->Prizes[0]->ItemGuid, "kerb-46142");
    EXPECT_EQ(routed.size(), 1u);
    // Still 2: the pending result was added to the model already held, and listeners learned of it
    // through the single routed notice instead.
    EXPECT_EQ(manager.assigned, 2);
}

TEST_F(FixtureClubsTest, ChatRulesAtTheFixture) {
    // The callbacks below capture this handler and the two flags by reference, so all three are
    // declared ahead of the section and outlive it.
    Quarn::Clubs::Chat::QZClubChatNetworkHandler network;
    bool available = false, accepted = false;
    DebugChatsServices s;
    s.serviceAvailable = [&] { return available; };
    s.rulesAccepted = [&] { return accepted; };
    s.refreshServiceAvailability = [&] {
        network.GetServiceAvailability(
            [&](const Quarn::Clubs::Chat::ChatAvailabilityResponse& r) {
                available = r.chatAvailable;
                // Acceptance counts only when player data is present and not older than the last
                // change of the terms. Terms changed at 12:00 and accepted at 12:00 count as
                // accepted; accepted at 11:59 they do not. The presence check has to come first,
                // as the right side reads through it.
                accepted = r.clubChatPlayerData && !(r.clubChatPlayerData->rulesAccepted < r.termsAndConditionsLastUpdated);
            },
            nullptr);
    };
    s.getTermsLocKey = [&](std::function<void(const std::string&)> ok, DebugChatsServices::Failure fail) {
        // The callback is captured by copy because the answer arrives after this function has
        // returned.
        network.GetTermsAndConditionsText([ok](const auto& r) { ok(r.termsAndConditions); }, std::move(fail));
    };
    s.acceptTerms = [&](std::function<void()> ok, DebugChatsServices::Failure fail) {
        network.AcceptTermAndConditions([ok](const auto&) { ok(); }, std::move(fail));
    };
    DebugChats section(panel.gui, s);
    panel.Open(section);
    PressAndWait("Request Service Availability", Paths::kChatAvailability, 1);
    EXPECT_TRUE(panel.Has("Chat service availability: Available"));
    // The service is available but this player has accepted nothing yet, so the two answers are
    // independent.
    EXPECT_TRUE(panel.Has("Chats T&C are accepted: False"));
    PressAndWait("Get T&C LocKey", Paths::kChatTerms, 1);
    EXPECT_TRUE(api.Logged(std::string("Chat rules text: ") + kFixtureChatRulesKey));
    PressAndWait("Accept T&C", Paths::kChatAcceptTerms, 1);
    EXPECT_TRUE(api.Logged("Accepted T&C"));
    // The accepted flag is written only by the availability answer. Accepting the terms does not
    // touch it, so a second request is needed before the label can read True.
    PressAndWait("Request Service Availability", Paths::kChatAvailability, 2);
    EXPECT_TRUE(panel.Has("Chats T&C are accepted: True"));
}

}  // namespace
}  // namespace pitlune::testing
