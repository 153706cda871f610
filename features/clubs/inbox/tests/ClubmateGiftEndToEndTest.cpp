// The clubmate gift from the inbox sync to the claim and the resync, over the real REST client
// against the fixture backend on the headless host's virtual clock.
#include "backend/api/testing/ApiRig.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubNetworkRequestHandler.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/clubs/inbox/InboxBehaviours.h"
#include "foundation/QZStaticCoroutine.h"
#include "testing/backend/FixtureClubLeague.h"

#include <gtest/gtest.h>

namespace QZ::Clubs {
namespace {

using pitlune::EventRouter;
using pitlune::PopupNames;

// Runs a real inbox and a row behaviour against the fixture backend, with the surroundings
// replaced by records: popups go into open and analytics into events. The seeded gift carries the
// id of the pit pass that both the inbox and the behaviour see as current.
class GiftRig {
public:
    GiftRig() {
        rig.rest.backend.EnableGameSide();
        rig.LogIn();
        quarnId = rig.rest.backend.PlayerIds().back();
        league = pitlune::testing::FixtureClubLeague::Current();
        pitPass->pitPassEvent = std::make_shared<pitlune::PitPassEventDTO>();
        pitPass->pitPassEvent->id = *base::Guid::TryParse("00000000-0000-4000-8000-00000000aaaa");
        pitPass->pitPassEvent->index = 7;
        // The rig passes no serverTime to the inbox, so the end is counted from UtcNow and lies
        // three days ahead.
        pitPass->pitPassEvent->endDate = base::DateTime::UtcNow().AddDays(3.0);
        {
            std::lock_guard lock(league->mutex);
            // The returned gift is kept because its id is compared with the body of the claim
            // request.
            gift = league->AddGift(quarnId, pitPass->pitPassEvent->id.ToString(), "Mate");
        }
        ClubsInboxServices services;
        services.save = [this]() -> pitlune::Save& { return save; };
        services.isUserInClub = [] { return true; };
        services.currentPitPass = [this] { return pitPass; };
        inbox = std::make_unique<QZClubsInboxManager>(std::move(services));
    }
    ~GiftRig() {
        // The behaviour's callbacks use the inbox, so it is released before the inbox; coroutines
        // still running are stopped last.
        behaviour.reset();
        inbox.reset();
        pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    }
    void Sync(size_t count) {
        inbox->SyncInbox();
        // The count is the total of inbox requests so far, not of new ones. A failed ASSERT leaves
        // only this helper, so the tests check the message count themselves afterwards.
        ASSERT_TRUE(rig.RunUntilSent("api/game/clubs/inbox", count));
    }
    InboxBehaviourServices BehaviourServices() {
        InboxBehaviourServices s;
        // A set holds each name once, so one close removes a popup however often it was opened.
        s.openPopup = [this](PopupNames name, auto) { open.insert(name); };
        s.closePopup = [this](PopupNames name) { open.erase(name); };
        s.networkClaimClubmateGift = [](const base::Guid& id, const std::string& club) {
            QZClubNetworkRequestHandler road;  // the game's request handler, as the club manager's road
            // The static claim takes its request handler as an argument, so the test needs no club
            // manager.
            QZClubManager::ClaimClubmateGift(road, id, club);
        };
        s.syncInbox = [this] { inbox->SyncInbox(); };
        s.currentPitPass = [this] { return pitPass; };
        s.logClubGiftReceived = [this](const std::string&, const std::string& sender, const std::string&,
                                       const std::string& index, int32_t count) {
            // Joined as sender, pit pass index and count, for example Mate/7/1; the sender id and
            // the source are left out.
            events.push_back(sender + "/" + index + "/" + std::to_string(count));
        };
        return s;
    }
    int64_t Balance() {
        const auto profile = rig.rest.backend.Profile(quarnId);
        // The typed zero makes the lookup return a 64-bit number, and a profile without the field
        // reads as 0.
        return profile.value("softCurrency", int64_t{0});
    }

    pitlune::testing::ApiRig rig;
    std::string quarnId;
    std::shared_ptr<pitlune::testing::FixtureClubLeague> league;
    pitlune::testing::FixtureClubLeague::Gift gift;
    std::shared_ptr<pitlune::PitPassDTO> pitPass = std::make_shared<pitlune::PitPassDTO>();
    pitlune::Save save;
    std::unique_ptr<QZClubsInboxManager> inbox;
    std::unique_ptr<InboxMessageBehaviour> behaviour;
    std::set<PopupNames> open;
    std::vector<std::string> events;
};

TEST(ClubmateGiftEndToEndTest, ClaimPaysResyncsAndCounts) {
    GiftRig g;
    g.Sync(1);
    ASSERT_EQ(g.inbox->ActiveMessageCount(), 1);
    EXPECT_EQ(g.inbox->CurrentClaimedGifts, 0);
    const int64_t before = g.Balance();

    g.behaviour = MakeInboxMessageBehaviour(*g.inbox->GetInboxMessageAtIndex(0), g.inbox->CurrentClaimedGifts,
                                            g.BehaviourServices());
    ASSERT_NE(g.behaviour, nullptr);
    g.behaviour->AcceptMessage();
    // Checked before any frame runs: the popup has to open within AcceptMessage itself, or the
    // wait below would end at once on an empty set.
    EXPECT_TRUE(g.open.contains(PopupNames::LoadingPopup));
    // The loading popup's closing marks the end of the whole flow, claim and resync included, so
    // the checks below need no further wait.
    ASSERT_TRUE(g.rig.rest.RunUntil([&] { return g.open.empty(); }));

    EXPECT_EQ(g.Balance(), before + g.league->giftPayout);
    const auto body = nlohmann::json::parse(g.rig.LastBody("api/game/pitpass/claimactivationgift"));
    // The whole body is compared, so an extra field such as the club name would fail here.
    EXPECT_EQ(body, nlohmann::json({{"giftId", g.gift.id}}));
    bool contextApplied = false;
    for (const auto& applied : g.rig.handler->applied) {
        if (applied.url == "api/game/pitpass/claimactivationgift" && applied.context &&
            applied.context->CurrencyIncreaseReason() == std::string("ClubGift")) {
            contextApplied = true;
        }
    }
    EXPECT_TRUE(contextApplied);  // the shared reply handling saw the claim's reason
    // One request from the first Sync and one from the resync after the claim.
    EXPECT_EQ(g.rig.rest.backend.RequestsTo("api/game/clubs/inbox").size(), 2u);
    EXPECT_EQ(g.inbox->CurrentClaimedGifts, 1);
    // The message is fetched again because the claimed state comes with the resync. The reference
    // cast throws if the entry is of another kind.
    const auto& claimed = dynamic_cast<const ClubmateGiftMessage&>(*g.inbox->GetInboxMessageAtIndex(0));
    EXPECT_TRUE(claimed.ClaimedAt.has_value());
    // The behaviour was made with 0 claimed gifts, yet the logged count is 1, so it includes the
    // gift just claimed.
    EXPECT_EQ(g.events, std::vector<std::string>{"Mate/7/1"});
}

// A claim the backend refuses (no reply to decode) closes the row's loading popup too.
TEST(ClubmateGiftEndToEndTest, RefusedClaimClosesTheLoadingPopup) {
    GiftRig g;
    g.Sync(1);
    ASSERT_EQ(g.inbox->ActiveMessageCount(), 1);
    // The refusal is scripted for ten requests, so a claim that is sent again meets the same
    // answer.
    g.rig.rest.backend.ScriptTimes("api/game/pitpass/claimactivationgift", 10,
                                   pitlune::testing::ApiRig::Reply(R"({"message":"refused"})", 400));
    g.behaviour = MakeInboxMessageBehaviour(*g.inbox->GetInboxMessageAtIndex(0), 0, g.BehaviourServices());
    g.behaviour->AcceptMessage();
    ASSERT_TRUE(g.rig.rest.RunUntil([&] { return g.open.empty(); }, 600.0));
    EXPECT_TRUE(g.events.empty());
    // The single request is the one from Sync: a refused claim neither logs a gift nor resyncs the
    // inbox.
    EXPECT_EQ(g.rig.rest.backend.RequestsTo("api/game/clubs/inbox").size(), 1u);
}

}  // namespace
}  // namespace QZ::Clubs
