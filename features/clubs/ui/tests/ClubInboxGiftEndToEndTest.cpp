// A clubmate gift claimed from its row in the inbox hub, over the real REST client against the
// fixture backend on the headless host's virtual clock: the claim raises the balance, the inbox
// resyncs with the gift claimed and the count up, the gift is logged; respawned, the row shows
// it claimed, and the hub's closing hides it from the inbox.
#include "backend/api/testing/ApiRig.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubNetworkRequestHandler.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/clubs/ui/ClubInboxRow.h"
#include "foundation/QZStaticCoroutine.h"
#include "testing/backend/FixtureClubLeague.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace QZ::Clubs;
using pitlune::EventRouter;
using pitlune::PopupNames;
using pitlune::clubs_ui::ClubInboxRow;

TEST(ClubInboxGiftEndToEndTest, AClaimFromTheHubsRowPaysResyncsLogsAndTheClosingHubHidesIt) {
    pitlune::testing::ApiRig rig;
    rig.rest.backend.EnableGameSide();
    rig.LogIn();
    const std::string quarnId = rig.rest.backend.PlayerIds().back();
    auto league = pitlune::testing::FixtureClubLeague::Current();
    auto pitPass = std::make_shared<pitlune::PitPassDTO>();
    pitPass->pitPassEvent = std::make_shared<pitlune::PitPassEventDTO>();
    pitPass->pitPassEvent->id = *base::Guid::TryParse("00000000-0000-4000-8000-00000000aaaa");
    pitPass->pitPassEvent->index = 7;
    pitPass->pitPassEvent->endDate = base::DateTime::UtcNow().AddDays(3.0);
    {
        std::lock_guard lock(league->mutex);
        league->AddGift(quarnId, pitPass->pitPassEvent->id.ToString(), "Mate");
    }
    pitlune::Save save;
    ClubsInboxServices services;
    services.save = [&save]() -> pitlune::Save& { return save; };
    services.isUserInClub = [] { return true; };
    services.currentPitPass = [pitPass] { return pitPass; };
    auto inbox = std::make_unique<QZClubsInboxManager>(std::move(services));
    inbox->SyncInbox();
    ASSERT_TRUE(rig.RunUntilSent("api/game/clubs/inbox", 1));
    ASSERT_EQ(inbox->ActiveMessageCount(), 1);

    std::set<PopupNames> open;
    std::vector<std::string> logged;
    InboxBehaviourServices s;
    s.openPopup = [&open](PopupNames name, auto) { open.insert(name); };
    s.closePopup = [&open](PopupNames name) { open.erase(name); };
    s.hideMessage = [&inbox](const base::Guid& id, const base::DateTime& expiry) { inbox->HideMessage(id, expiry); };
    s.networkClaimClubmateGift = [](const base::Guid& id, const std::string& club) {
        QZClubNetworkRequestHandler road;  // the game's request handler, as the club manager's road
        QZClubManager::ClaimClubmateGift(road, id, club);
    };
    s.syncInbox = [&inbox] { inbox->SyncInbox(); };
    s.currentPitPass = [pitPass] { return pitPass; };
    s.logClubGiftReceived = [&logged](const std::string&, const std::string& sender, const std::string& source,
                                      const std::string& index, int32_t count) {
        logged.push_back(sender + "/" + source + "/" + index + "/" + std::to_string(count));
    };
    {
        ClubInboxRow row(ClubInboxRow::Inbox{[&inbox](int32_t i) { return inbox->GetInboxMessageAtIndex(i); },
                                             [&inbox] { return inbox->CurrentClaimedGifts; }},
                         s);
        ASSERT_TRUE(row.SetIndex(0, true));
        EXPECT_EQ(row.TriggersSet(), std::vector<std::string>{"PitPassGiftClaim"});
        const int64_t before = rig.rest.backend.Profile(quarnId).value("softCurrency", int64_t{0});
        row.OnClickAccept();
        EXPECT_TRUE(open.contains(PopupNames::LoadingPopup));
        ASSERT_TRUE(rig.rest.RunUntil([&] { return open.empty(); }));
        EXPECT_EQ(rig.rest.backend.Profile(quarnId).value("softCurrency", int64_t{0}), before + league->giftPayout);
        EXPECT_EQ(rig.rest.backend.RequestsTo("api/game/clubs/inbox").size(), 2u);
        EXPECT_EQ(inbox->CurrentClaimedGifts, 1);
        EXPECT_EQ(logged, std::vector<std::string>{"Mate/Inbox/7/1"});

        // The hub respawns its rows after the sync: the row shows the gift claimed; the hub closes.
        ASSERT_TRUE(row.SetIndex(0, true));
        EXPECT_EQ(row.TriggersSet().back(), "PitPassGiftClaimed");
        EXPECT_EQ(inbox->ActiveMessageCount(), 1);
        EventRouter::Global().RouteEvent(pitlune::QuarnUIEventCode::OnPopupClosed, pitlune::EventParameter(PopupNames::InboxHub));
        EXPECT_EQ(inbox->ActiveMessageCount(), 0);
    }
    inbox.reset();
    pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}

}  // namespace
