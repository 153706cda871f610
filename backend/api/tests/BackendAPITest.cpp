// The game API facade's calls over the REST client against the fixture backend: the path, body,
// quiet flag, retries and change context of each call; the calls that refuse before sending;
// the managers an easy race's reply reaches, in order; and the stat task's end.

#include "backend/api/testing/ApiRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// Both parameters are taken by value, so the coroutine keeps its own share of the flag and can set
// it even after the caller's copy is gone. The flag turns true only once the inner task has
// finished; an exception from that task would skip the mark.
kiln::Task AwaitThenMark(kiln::Task inner, std::shared_ptr<bool> done) {
    co_await std::move(inner);
    *done = true;
}

// The name is more than a label: the loop below compares it to pick the change context it expects,
// so renaming the OpenCrate or StartEasyRace row changes what is checked.
struct CallRow {
    const char* name;
    std::function<void()> call;
    std::string path;
    std::string method;
    std::string body;
    bool quiet;
};

// Runs the rows one after another on a single logged-in rig. Each is checked twice: at the request
// handler, for the quiet flag, retries and context, and at the backend, for the method and body
// that arrived.
TEST(BackendAPITest, EachCallSendsItsPathBodyAndOptions) {
    ApiRig rig;
    rig.LogIn();
    auto raceEntry = std::shared_ptr<const ChangeContext>();
    // Kept in a variable because the loop checks that this very object, not an equal copy, travels
    // with the OpenCrate request.
    auto callerContext = ChangeContext::Builder().WithCurrencyDecreaseReason("CrateOpen").Build();

    // Bodies are compared as exact text, so key order counts and need not follow the argument
    // order. EndEasyRace(true, 120, {"b1","b2"}, {1,0}, false, 2, true) sends won, both boost
    // lists, then score 120, ftueOver false, series 2 and hasBestLap true. The numbered series
    // flags build their stat name from the argument: series 3 with delta 7 becomes "seriesFlags3"
    // and 7.
    const std::vector<CallRow> rows = {
        {"UnlockCrate", [] { BackendAPI::UnlockCrate("rec-1", nullptr); }, "api/game/unlockcrate", "POST",
         R"({"crateRecordId":"rec-1"})", false},
        {"OpenCrate", [&] { BackendAPI::OpenCrate("crate-1", "rec-1", true, nullptr, callerContext); },
         "api/game/opencrate", "POST", R"({"crateId":"crate-1","recordId":"rec-1","usePremium":true})", false},
        {"OpenFreeCrate", [] { BackendAPI::OpenFreeCrate(nullptr); }, "api/game/opencrate", "POST",
         R"({"crateId":null,"recordId":null,"usePremium":false})", false},
        {"OpenRaceCrate", [] { BackendAPI::OpenRaceCrate(nullptr); }, "api/game/openracecrate", "POST", "{}", false},
        {"OpenFTUECrate", [] { BackendAPI::OpenFTUECrate(nullptr, nullptr); }, "api/game/claim_ftue_crate", "POST", "{}",
         true},
        {"SetServerFTUEFlag",
         [] { BackendAPI::SetServerFTUEFlag(EFTUEServerFlag::EasyRaces, EFTUEFlagState::Completed, nullptr, nullptr); },
         "api/user/setftueflag", "POST", R"({"flagName":"EasyRaces","flagState":"Completed"})", false},
        {"SetServerFTUEFlag started",
         [] { BackendAPI::SetServerFTUEFlag(EFTUEServerFlag::HasSeenDrsTutorial, EFTUEFlagState::Started, nullptr, nullptr); },
         "api/user/setftueflag", "POST", R"({"flagName":"HasSeenDrsTutorial","flagState":"Started"})", false},
        {"StartEasyRace", [] { BackendAPI::StartEasyRace(3, nullptr, nullptr); }, "api/game/startftuematch_v2", "POST",
         R"({"series":3})", false},
        {"EndEasyRace",
         [] { BackendAPI::EndEasyRace(true, 120, {"b1", "b2"}, {1, 0}, false, 2, true, nullptr, nullptr); },
         "api/game/endftuematch_v2", "POST",
         R"({"won":true,"boostsEquipped":["b1","b2"],"boostsUsed":[1,0],"score":120,"ftueOver":false,"series":2,"hasBestLap":true})",
         false},
        {"PurchaseLivery", [] { BackendAPI::PurchaseLivery("livery-9", nullptr, nullptr); }, "api/game/unlocklivery",
         "POST", R"({"liveryId":"livery-9"})", false},
        {"GetLatestStoreContent", [] { BackendAPI::GetLatestStoreContent(nullptr); }, "api/game/storecontent", "GET", "",
         true},
        {"DebugAddCrateRecord", [] { BackendAPI::DebugAddCrateRecord("crate-2"); }, "debug/api/content/addcrate", "POST",
         R"({"crateId":"crate-2"})", false},
        {"Debug_ChangeFreeCrates", [] { BackendAPI::Debug_ChangeFreeCrates(4); },
         "debug/api/content/crates/setuserfreecrates", "POST", R"({"crateCount":4})", true},
        {"SetStat", [] { BackendAPI::SetStat("racePoints", -5); }, "debug/api/user/updatestats", "POST",
         R"({"stats":["racePoints"],"deltas":[-5]})", false},
        {"Debug_ChangeCCPoints", [] { BackendAPI::Debug_ChangeCCPoints(12); }, "debug/api/user/updatestats", "POST",
         R"({"stats":["softCurrency2"],"deltas":[12]})", false},
        {"Debug_ChangeSeriesFlags", [] { BackendAPI::Debug_ChangeSeriesFlags(3, 7, nullptr); },
         "debug/api/user/updatestats", "POST", R"({"stats":["seriesFlags3"],"deltas":[7]})", false},
        {"Debug_ChangeCurrentSeries", [] { BackendAPI::Debug_ChangeCurrentSeries(4); }, "debug/api/user/updatestats",
         "POST", R"({"stats":["currentSeries"],"deltas":[4]})", false},  // no save: highest series 0
        {"Debug_ChangeCrateTimeReduction", [] { BackendAPI::Debug_ChangeCrateTimeReduction(25); },
         "debug/api/content/cratetimereduction", "POST", R"({"crateTimeReduction":25})", false},
        {"Debug_ChangePlayerProfileFrame", [] { BackendAPI::Debug_ChangePlayerProfileFrame("frame-gold"); },
         "debug/api/user/setuserprofileframe", "POST", R"({"profileFrame":"frame-gold"})", false},
        {"Debug_UnlockAllOffers", [] { BackendAPI::Debug_UnlockAllOffers(); }, "debug/api/user/triggersystemics", "POST",
         "{}", false},
        {"Debug_SetRacesCompleted", [] { BackendAPI::Debug_SetRacesCompleted(10, nullptr); },
         "debug/api/user/setracescompleted", "POST", R"({"racesCompleted":10})", false},
        {"Debug_SetRacesWon", [] { BackendAPI::Debug_SetRacesWon(5, nullptr); }, "debug/api/user/setraceswon", "POST",
         R"({"racesWon":5})", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Several rows share a path, such as the ones that post to updatestats, so the wait below
        // counts up from what is already there. With one earlier request the row waits for the
        // second; without this count the old request would satisfy the wait at once.
        const size_t before = rig.rest.backend.RequestsTo(row.path).size();
        const size_t handled = rig.handler->calls.size();
        row.call();
        // Checked before the rig runs any further, so the call must reach the handler
        // synchronously and exactly once. It is an ASSERT because calls.back() below would
        // otherwise read an older row's entry or an empty list.
        ASSERT_EQ(rig.handler->calls.size(), handled + 1);
        // Sending happens later than handling, so the rig has to run until the backend has seen
        // the request. Stopping here on failure keeps back() off an empty list.
        ASSERT_TRUE(rig.RunUntilSent(row.path, before + 1));
        const auto sent = rig.rest.backend.RequestsTo(row.path).back();
        EXPECT_EQ(sent.method, row.method);
        EXPECT_EQ(sent.body, row.body);
        const HandledCall& call = rig.handler->calls.back();
        EXPECT_EQ(call.quiet, row.quiet);
        // The same for every row, quiet or not.
        EXPECT_EQ(call.maxRetries, 3);
        // The name is turned into a std::string so that the text is compared and not the addresses
        // of two literals.
        if (std::string(row.name) == "OpenCrate") {
            // Comparing shared pointers compares the objects they point at by identity.
            EXPECT_EQ(call.requestContext, callerContext);
        } else if (std::string(row.name) == "StartEasyRace") {
            // StartEasyRace takes no context from its caller, so this one is made inside the call.
            // Both reasons are set, covering a balance that moves either way.
            ASSERT_TRUE(call.requestContext);
            EXPECT_EQ(call.requestContext->CurrencyIncreaseReason(), "RaceEntry");
            EXPECT_EQ(call.requestContext->CurrencyDecreaseReason(), "RaceEntry");
        } else {
            // The remaining calls must pass no context at all, rather than an empty one.
            EXPECT_FALSE(call.requestContext);
        }
    }
    // The premium crate open reported its rush spend (none known here); the offers unlock restarted.
    EXPECT_NE(std::find(rig.recorder.calls.begin(), rig.recorder.calls.end(), "Restart"), rig.recorder.calls.end());
    // Comes last so that the log it inspects already holds what all the rows wrote.
    rig.ExpectNoSecretsLogged();
}

// Each refusal must run the failure callback once, log its reason, and leave both the handler and
// the backend untouched.
TEST(BackendAPITest, CallsThatCannotBeSentFailWithoutSending) {
    ApiRig rig;
    rig.LogIn();
    // The action takes the failure callback as a parameter so that the loop can pass in a fresh
    // counter for each row.
    struct Refusal {
        const char* name;
        std::function<void(BackendAPI::Action)> call;
        std::string path;
        std::string logged;
    };
    const std::vector<Refusal> refusals = {
        {"three equipped boosts",
         [](BackendAPI::Action fail) {
             // Only the equipped list has the wrong length; the used list holds its two entries,
             // so the logged reason can only come from the equipped check. The next row turns this
             // round.
             BackendAPI::EndEasyRace(true, 1, {"a", "b", "c"}, {0, 0}, false, 1, false, nullptr, fail);
         },
         "api/game/endftuematch_v2", "boostsEquipped should have exactly 2 boosts"},
        {"one used boost",
         [](BackendAPI::Action fail) { BackendAPI::EndEasyRace(true, 1, {"a", "b"}, {0}, false, 1, false, nullptr, fail); },
         "api/game/endftuematch_v2", "boostsUsed should have exactly 2 boosts"},
        {"flag state without wire text",
         [](BackendAPI::Action fail) {
             // Started and Completed are sent by name in the test above; NotStarted is the state
             // that stops the call, and the log still names both flag and state.
             BackendAPI::SetServerFTUEFlag(EFTUEServerFlag::EasyRaces, EFTUEFlagState::NotStarted, nullptr, fail);
         },
         "api/user/setftueflag", "Failed to set FTUE flag EasyRaces to state NotStarted"},
        {"livery purchasing off",
         [&rig](BackendAPI::Action fail) {
             // The flag lives on the shared recorder and is not switched back, so a row added
             // after this one would also run with purchasing off.
             rig.recorder.inGameCurrencyPurchasing = false;
             BackendAPI::PurchaseLivery("livery-1", nullptr, fail);
         },
         "api/game/unlocklivery",
         "Livery Purchasing prohibited due to InGameCurrencyPurchasingEnabled feature flag set to false."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        int failures = 0;
        refusal.call([&failures] { ++failures; });
        // Nothing runs the rig between the call and this check, so the failure callback must be
        // invoked before the call returns.
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(rig.Logged(refusal.logged));
    }
    // A request queued by mistake would only show up at the backend after some running time, so
    // the rig gets that time before the lists are checked for emptiness.
    rig.rest.RunFor(1.0);
    // Looks at the whole list rather than a difference, which works because logging in adds no
    // entry to it.
    EXPECT_TRUE(rig.handler->calls.empty());
    for (const auto& refusal : refusals) EXPECT_TRUE(rig.rest.backend.RequestsTo(refusal.path).empty());

    // Null callbacks are skipped.
    BackendAPI::EndEasyRace(true, 1, {}, {}, false, 1, false, nullptr, nullptr);
}

TEST(BackendAPITest, RepliesReachTheManagersInOrderBeforeTheCaller) {
    ApiRig rig;
    rig.LogIn();
    // Used only near the end of this test, where a premium open of rec-7 looks up its rush cost.
    rig.recorder.rushCosts["rec-7"] = 30;

    // Carries all the sections that EndEasyRace hands on. The single empty leaderboard entry
    // becomes the "1" and easyRacesCount becomes the "2" in the expected lines.
    ScriptedReply endRace = ApiRig::Reply(R"({"ftueProgress":{"ftueFlags":{"EasyRaces":2},"easyRacesCount":2,"easyRacesWinCount":1},)"
                   R"("leaderboardEntries":[{}],"weeklyEventPlayerData":{},"pitPassPlayerData":{}})");
    rig.rest.backend.Script("api/game/endftuematch_v2", endRace);
    std::shared_ptr<EndEasyRaceResponse> received;
    BackendAPI::EndEasyRace(false, 80, {"b1", "b2"}, {0, 2}, true, 1, false,
                            [&](const std::shared_ptr<EndEasyRaceResponse>& reply) {
                                // The test's own marker goes into the managers' list, so its place
                                // at the end proves that the managers were served before the
                                // caller.
                                rig.recorder.calls.push_back("caller");
                                received = reply;
                            },
                            nullptr);
    ASSERT_TRUE(rig.rest.RunUntil([&] { return received != nullptr; }));
    // The whole list is compared, so an extra, missing or swapped call fails as well as a wrong
    // value.
    EXPECT_EQ(rig.recorder.calls,
              (std::vector<std::string>{"SetFlagsFromServer", "UpdateEasyRacesStateFromServer 2",
                                        "SetWeeklyLeagueLeaderboardFromServer 1", "SetWeeklyLeaguePlayerDataFromServer",
                                        "UpdateActivePitPassPlayerData", "caller"}));

    // Without an active pit pass its data is not handed on; a failure logs and reaches the caller.
    rig.recorder.calls.clear();
    // Set before the second call, which otherwise repeats the first with the same reply, so that
    // any difference comes from this flag.
    rig.recorder.activePitPass = false;
    rig.rest.backend.Script("api/game/endftuematch_v2", endRace);
    // Without the reset the wait below would end at once on the first call's reply.
    received.reset();
    BackendAPI::EndEasyRace(false, 80, {"b1", "b2"}, {0, 2}, true, 1, false,
                            [&](const std::shared_ptr<EndEasyRaceResponse>& reply) { received = reply; }, nullptr);
    ASSERT_TRUE(rig.rest.RunUntil([&] { return received != nullptr; }));
    // Of the six lines above, two are gone: the pit pass update, and "caller", which this callback
    // does not add. That leaves 4.
    EXPECT_EQ(rig.recorder.calls.size(), 4u);

    ScriptedReply refused = ApiRig::Reply(R"({"message":"series locked"})", 400);
    rig.rest.backend.Script("api/game/startftuematch_v2", refused);
    int failures = 0;
    // With no success callback, the counter can only move through the failure path.
    BackendAPI::StartEasyRace(9, nullptr, [&] { ++failures; });
    ASSERT_TRUE(rig.rest.RunUntil([&] { return failures > 0; }));
    EXPECT_TRUE(rig.Logged("Failed to start an easy race. Error code: 400. Description: "));

    // A premium open reports the rush spend first; a plain one reports none.
    rig.recorder.calls.clear();
    // The cost of 30 comes from the rushCosts entry for rec-7; the second call differs only in its
    // premium argument and must add no line.
    BackendAPI::OpenCrate("crate-1", "rec-7", true, nullptr, nullptr);
    BackendAPI::OpenCrate("crate-1", "rec-7", false, nullptr, nullptr);
    // Compared without running the rig, so the spend is reported while OpenCrate is being called
    // and does not wait for the backend's answer.
    EXPECT_EQ(rig.recorder.calls, (std::vector<std::string>{"CurrencySpent 1 30 CrateCooldownSkip"}));

    // The debug crate: a null record is only a warning; a record reaches the crate slots.
    ScriptedReply noCrate = ApiRig::Reply(R"({"crateRecord":null})");
    // Two replies are scripted on one path, for the two identical calls that follow.
    rig.rest.backend.Script("debug/api/content/addcrate", noCrate);
    ScriptedReply crate = ApiRig::Reply(R"({"crateRecord":{"id":"cr-1","crateId":"crate-3","slotIndex":1}})");
    rig.rest.backend.Script("debug/api/content/addcrate", crate);
    BackendAPI::DebugAddCrateRecord("crate-3");
    BackendAPI::DebugAddCrateRecord("crate-3");
    ASSERT_TRUE(rig.rest.RunUntil([&] {
        // The list still holds the CurrencySpent line, so the wait looks at the last line and not
        // at the first. The empty test comes first because back() on an empty vector is undefined.
        return !rig.recorder.calls.empty() && rig.recorder.calls.back() == "SetCrateRecordFromServerRecordAndRefreshSlots cr-1";
    }));
    EXPECT_TRUE(rig.Logged("Null crate returned - slots full?"));
}

// Every way a stat request can end must also end the task that awaits it; a task that never
// resumed would leave its flag false and fail the wait.
TEST(BackendAPITest, TheStatTaskEndsOnAnswerFailureAndRefusal) {
    ApiRig rig;
    // Before login the request handler refuses the request: the task ends at once and says so.
    auto refusedDone = std::make_shared<bool>(false);
    // Must come before LogIn(), since the refusal under test depends on the rig being logged out.
    rig.runner->StartCoroutine(AwaitThenMark(BackendAPI::Debug_ChangeSoftCurrencyAsync(100), refusedDone));
    // True straight after the start, with no running in between: the refused task finishes without
    // ever waiting.
    EXPECT_TRUE(*refusedDone);
    EXPECT_TRUE(rig.Logged("SetStatAsync: the request to change softCurrency was refused before it was queued"));

    rig.LogIn();
    auto answered = std::make_shared<bool>(false);
    rig.runner->StartCoroutine(AwaitThenMark(BackendAPI::Debug_ChangeLegacyPointsAsync(-3), answered));
    // Here the request was accepted, so the task has to be suspended until the reply arrives. This
    // separates it from the refused case, which is done at this point.
    EXPECT_FALSE(*answered);
    ASSERT_TRUE(rig.rest.RunUntil([&] { return *answered; }));
    // A negative change goes out as a signed delta, -3, under the stat name that the shortcut
    // supplies.
    EXPECT_EQ(rig.LastBody("debug/api/user/updatestats"), R"({"stats":["legacyPoints"],"deltas":[-3]})");

    ScriptedReply refused = ApiRig::Reply(R"({"message":"no such stat"})", 400);
    rig.rest.backend.Script("debug/api/user/updatestats", refused);
    auto failed = std::make_shared<bool>(false);
    // The backend does answer this one, but with an error status; the task only has to end, and
    // nothing is asserted about the log.
    rig.runner->StartCoroutine(AwaitThenMark(BackendAPI::SetStatAsync("nonsense", 1), failed));
    ASSERT_TRUE(rig.rest.RunUntil([&] { return *failed; }));

    // Statuses the REST client ends without any callback end the task all the same.
    for (int status : {418, 423, 426}) {
        SCOPED_TRACE(status);
        rig.rest.backend.Script("debug/api/user/updatestats", ApiRig::Reply("{}", status));
        // A new flag for each status, so that one already set by the previous round cannot satisfy
        // the wait.
        auto silent = std::make_shared<bool>(false);
        rig.runner->StartCoroutine(AwaitThenMark(BackendAPI::SetStatAsync("softCurrency", 1), silent));
        // No callback arrives to wake the task for these statuses, so its end has to come from the
        // request finishing in some other way.
        ASSERT_TRUE(rig.rest.RunUntil([&] { return *silent; }));
    }
    // The wording differs from the refusal before login: there the request was never queued, here
    // it was sent and brought no answer. The stat name matches the one used in the loop.
    EXPECT_TRUE(rig.Logged("SetStatAsync: the request to change softCurrency ended without an answer"));

    // The series-flags shortcut runs its callback on success.
    int called = 0;
    // The table test passes null for this callback, so this is where it is seen to run. It
    // captures a local by reference, and the wait below keeps that local alive until the callback
    // has run.
    BackendAPI::Debug_ChangeSeriesFlags(2, 5, [&] { ++called; });
    ASSERT_TRUE(rig.rest.RunUntil([&] { return called == 1; }));
}

}  // namespace
}  // namespace pitlune::testing
