// The season change-over the rows give the game's error handling for a 442 it can follow: the
// burst of 442s a rollover brings runs one clean-up, one refresh and one restart through the
// game's season refresh handler, whose rewards then wait in the save for the next boot; a failed
// clean-up sends no refresh and the next 442 starts again; an outcome that finds no game stores
// nothing.

#include "features/season/module/SeasonModule.h"

#include "app/game/SeasonRefreshHandler.h"
#include "backend/persistence/Save.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Json = SeasonRefreshHandler::Json;

struct StarterRig {
    StarterRig() {
        SeasonRefreshHandler::Services s;
        s.currentSave = [this] { return &save; };
        s.writeSave = [this] { calls.push_back("write"); };
        s.isScoreHubOpen = [this] { return hubOpen; };
        s.highestMilestoneIndex = [](float progress) { return progress >= 50.0f ? 3 : -1; };
        s.clearContentCache = [this] { calls.push_back("clearCache"); };
        s.restart = [this] {
            calls.push_back("restart");
            // The requests still in flight in the old session answer 442 too.
            for (int i = 0; i < 3; ++i) starter(*handler);
        };
        handler = std::make_unique<SeasonRefreshHandler>(std::move(s));
        current = handler.get();
        starter = MakeSeasonChangeOverStarter([this] { return current; }, &requests);
    }
    size_t Count(const std::string& url) const { return requests.CountTo(url); }
    // A change-over keeps itself alive until its request is answered, as the REST client always
    // does in the end; a case that leaves one in flight answers it before the rig goes.
    void AnswerTheLastAsFailed() { requests.Fail(requests.calls.size() - 1, 503, "gone"); }

    Save save;
    bool hubOpen = false;
    std::vector<std::string> calls;
    testing::RecordingRequestHandler requests;
    std::unique_ptr<SeasonRefreshHandler> handler;
    SeasonRefreshHandler* current = nullptr;
    std::function<void(SeasonRefreshHandler&)> starter;
};

std::shared_ptr<SeasonRefreshResponse> RefreshReply() {
    auto r = std::make_shared<SeasonRefreshResponse>();
    r->results = std::make_shared<SeasonScoreProgressDataDTO>();
    r->results->milestonePercentage = 64.5f;
    r->milestone = std::make_shared<SeasonMilestoneDTO>();
    r->milestone->portraitFrame = "frame-7";
    r->milestone->crateTimeReduction = 15;
    r->milestone->ccPoints = 120;
    auto card = std::make_shared<CardRecordDTO>();
    card->cardId = "driver-1";
    card->amount = 2;
    r->awardedCards = std::vector{card};
    r->user = std::make_shared<QZUserAppProfile>();
    r->user->softCurrency = 700;
    return r;
}

TEST(SeasonChangeOverStarter, TenQueued442sRunOneCleanUpOneRefreshAndOneRestart) {
    for (const bool hubOpen : {false, true}) {
        SCOPED_TRACE(hubOpen ? "score hub open" : "season in progress");
        StarterRig rig;
        rig.hubOpen = hubOpen;
        for (int i = 0; i < 10; ++i) rig.starter(*rig.handler);
        ASSERT_EQ(rig.requests.calls.size(), 1u);
        EXPECT_EQ(rig.requests.Last().Url, "api/game/cleanupseason");

        rig.requests.Succeed(0, std::make_shared<CleanUpSeasonResponse>());
        ASSERT_EQ(rig.requests.calls.size(), 2u);
        EXPECT_EQ(rig.requests.Last().Url, "api/game/refreshseason");
        rig.starter(*rig.handler);  // while the refresh is in flight
        rig.requests.Succeed(1, RefreshReply());

        // One restart; the 442s that reach the handling while it runs start nothing.
        EXPECT_EQ(rig.Count("api/game/cleanupseason"), 1u);
        EXPECT_EQ(rig.Count("api/game/refreshseason"), 1u);
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"write", "clearCache", "restart"}));

        // The rewards wait in the save for the next boot's first screen.
        ASSERT_FALSE(rig.save.CachedSeasonRewards.IsNull());
        const Json rewards = Json::parse(rig.save.CachedSeasonRewards.Text());
        EXPECT_EQ(rewards["Frame"].get<std::string>(), "frame-7");
        EXPECT_FLOAT_EQ(rewards["CrateReductionTime"].get<float>(), 15.0f);
        EXPECT_EQ(rewards["CCPoints"].get<int64_t>(), hubOpen ? 0 : 120);
        EXPECT_FLOAT_EQ(rewards["MilestonePercentage"].get<float>(), hubOpen ? 0.0f : 64.5f);
        ASSERT_EQ(rewards["NewStarterCards"].size(), 2u);
        EXPECT_EQ(rewards["NewStarterCards"][1]["Amount"].get<int64_t>(), 700);
        EXPECT_EQ(rig.save.LastSeasonMilestoneIndex, 3);

        // The change-over is over: the next session's 442 may start one again.
        rig.starter(*rig.handler);
        EXPECT_EQ(rig.Count("api/game/cleanupseason"), 2u);
        rig.AnswerTheLastAsFailed();
    }
}

TEST(SeasonChangeOverStarter, AFailedCleanUpSendsNoRefreshAndAnOutcomeWithoutAGameStoresNothing) {
    StarterRig rig;
    rig.starter(*rig.handler);
    rig.requests.Fail(0, 500, "down");
    EXPECT_EQ(rig.Count("api/game/refreshseason"), 0u);
    EXPECT_EQ(rig.calls, std::vector<std::string>{"clearCache"});

    // The player stays in the session; the next 442 starts a new change-over.
    rig.starter(*rig.handler);
    ASSERT_EQ(rig.requests.calls.size(), 2u);
    rig.requests.Succeed(1, std::make_shared<CleanUpSeasonResponse>());
    // The game went away while the refresh was in flight: nothing is stored, nothing restarts.
    rig.current = nullptr;
    rig.requests.Succeed(2, RefreshReply());
    EXPECT_EQ(rig.calls, std::vector<std::string>{"clearCache"});
    EXPECT_TRUE(rig.save.CachedSeasonRewards.IsNull());
    rig.starter(*rig.handler);
    EXPECT_EQ(rig.Count("api/game/cleanupseason"), 3u);
    rig.AnswerTheLastAsFailed();
}

}  // namespace
}  // namespace pitlune
