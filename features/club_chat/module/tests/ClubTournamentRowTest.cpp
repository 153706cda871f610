// Row 40 answers the boot's first-screen questions from the tournament manager's event model:
// the pending results by event, and a claim of one of them that reaches the server with that
// event and hands back the manager's claim model; an event without a pending result is refused
// without a request.

#include "features/club_chat/module/ClubTournamentRow.h"

#include "foundation/QZCoroutineScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitlune {
namespace {

using namespace QZ::ClubTournaments;

class FixedClock final : public ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return {2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc}; }
};

// Records each claim and answers it at once with an empty reply.
class AnsweringNetwork final : public IClubTournamentNetworkHandler {
public:
    bool ClaimPrizes(const base::Guid& eventId, std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeResponse>&)> ok,
                     Failure) override {
        claimed.push_back(eventId);
        ok(std::make_shared<ClubTournamentClaimPrizeResponse>());
        return true;
    }
    bool Sync(std::function<void(const std::shared_ptr<ClubTournamentSyncResponse>&)>, Failure) override { return false; }
    std::vector<base::Guid> claimed;
};

const base::Guid kFirst = base::Guid::Parse("00000000-0000-0000-0000-000000000001");
const base::Guid kSecond = base::Guid::Parse("00000000-0000-0000-0000-000000000002");

struct ClubTournamentRowRig {
    std::shared_ptr<AnsweringNetwork> network = std::make_shared<AnsweringNetwork>();
    std::unique_ptr<ClubTournamentRow> row;
    ClubTournamentRowRig() {
        ClubTournamentServices services;
        services.time = std::make_shared<FixedClock>();
        services.scheduler = std::make_shared<QZCoroutineScheduler>();
        services.network = network;
        row = std::make_unique<ClubTournamentRow>(std::move(services));
        row->RefreshImplementation(true);
        ClubTournamentInfoDTO section;
        section.clubTournamentPendingResults.emplace();
        for (const base::Guid& id : {kFirst, kSecond}) {
            auto result = std::make_shared<ClubTournamentMemberResultDTO>();
            result->eventId = id;
            section.clubTournamentPendingResults->push_back(result);
        }
        row->ParseTournament(section);
    }
};

TEST(ClubTournamentRowTest, TheBootSeesThePendingResultsAndClaimsOneByItsEvent) {
    ClubTournamentRowRig rig;
    const auto model = rig.row->EventModel();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->HasResults);
    ASSERT_EQ(model->Results.size(), 2u);
    EXPECT_EQ(model->Results[1].TournamentId, kSecond.ToString());

    std::shared_ptr<const ClubTournamentPrizeInfo> prizes;
    bool failed = false;
    rig.row->ClaimPrizes(model->Results[1], [&](std::shared_ptr<const ClubTournamentPrizeInfo> p) { prizes = std::move(p); },
                         [&] { failed = true; });
    EXPECT_EQ(rig.network->claimed, std::vector<base::Guid>{kSecond});
    ASSERT_TRUE(prizes);
    EXPECT_FALSE(failed);
    EXPECT_EQ(prizes->TournamentId, kSecond.ToString());
    EXPECT_NE(prizes->Claim, nullptr);  // the manager's claim model, for the results screen
    EXPECT_EQ(rig.row->SectionsReceived(), 1);
}

TEST(ClubTournamentRowTest, AnEventWithoutAPendingResultFailsWithoutARequest) {
    ClubTournamentRowRig rig;
    bool failed = false, succeeded = false;
    rig.row->ClaimPrizes(ClubTournamentResult{"00000000-0000-0000-0000-000000000009"},
                         [&](std::shared_ptr<const ClubTournamentPrizeInfo>) { succeeded = true; }, [&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(rig.network->claimed.empty());
    // The dummy manager (feature off) holds no pending result either.
    rig.row->RefreshImplementation(false);
    const auto model = rig.row->EventModel();
    EXPECT_TRUE(!model || model->Results.empty());
}

}  // namespace
}  // namespace pitlune
