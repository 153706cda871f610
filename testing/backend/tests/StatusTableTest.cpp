/*
 * Checks how the REST client ends, retries or times out a request, judged by what a fixture HTTPS
 * server received and what the caller was told. The usual path is to script replies for a path,
 * send, drive the rig until a callback or event arrives, then compare counts, messages and gaps.
 * Scripted replies are used up one per request to their path, after which the server answers with
 * success; so scripting has to precede the send, and a failure script must outlast the retries it
 * is meant to defeat. Several tests keep running after the result, so that a second callback or
 * stray attempt would show.
 */
#include "backend/rest/testing/RestRig.h"

namespace pitlune::testing {
namespace {

// Leaving the body out keeps the optional unset, which is a different value from an empty string;
// the 204 case below sets "" explicitly for that reason.
ScriptedReply Status(int status, std::optional<std::string> body = std::nullopt) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Virtual seconds the wire stood idle between exchanges i-1 and i: the sleep after an attempt.
double Gap(const RestRig& rig, size_t i) { return rig.exchangeStarts.at(i) - rig.exchangeEnds.at(i - 1); }

// The window is lopsided: a sleep of 1.0 accepts 0.999 to 1.05, leaving room for frame steps after
// the sleep ends. The index must be at least 1, as exchange 0 has no predecessor and at() would
// throw.
void ExpectGap(const RestRig& rig, size_t i, double sleep) {
    EXPECT_GE(Gap(rig, i), sleep - 0.001) << "exchange " << i;
    EXPECT_LE(Gap(rig, i), sleep + 0.05) << "exchange " << i;
}

TEST(StatusTableTest, BackOffGrowsWithFailuresAndResetsAfterASuccess) {
    RestRig rig;
    rig.Start();
    rig.backend.Script("api/a", Status(502));
    rig.backend.Script("api/a", Status(503));
    rig.backend.Script("api/a", Status(502));
    // Takes four exchanges: the three scripted failures, then the server's ordinary success, which
    // ends the request within its default budget.
    auto a = rig.Send("api/a");
    ASSERT_TRUE(rig.RunUntil([&] { return a->calls > 0; }));
    EXPECT_TRUE(a->succeeded);
    // Queued before any further frame runs, so the gap ahead of b is the client's own sleep and
    // not time the test let pass.
    auto b = rig.Send("api/b");
    ScriptedReply cut;
    cut.truncate = true;
    // Leading spaces are legal in JSON, so these 302 bytes would parse if they arrived whole. What
    // fails the exchange is the cut, not the content.
    cut.body = std::string(300, ' ') + "{}";
    rig.backend.Script("api/c", cut);
    ASSERT_TRUE(rig.RunUntil([&] { return b->calls > 0; }));
    auto c = rig.Send("api/c");
    auto d = rig.Send("api/d");
    // d is queued behind c, so its callback also means that c has had its cut reply and its retry.
    ASSERT_TRUE(rig.RunUntil([&] { return d->calls > 0; }));
    EXPECT_TRUE(c->succeeded);
    // a a a a b c c d: 1, 2, 3 s after the failures, 0.2 s after a success, 1 s after a body cut short.
    ASSERT_EQ(rig.exchangeStarts.size(), 8u);
    ExpectGap(rig, 1, 1.0);
    ExpectGap(rig, 2, 2.0);
    ExpectGap(rig, 3, 3.0);
    ExpectGap(rig, 4, 0.2);
    ExpectGap(rig, 5, 0.2);
    // Gap 6 follows the cut reply to c. It is 1 s and not 4 s because the successes of a and b in
    // between set the failure count back to zero.
    ExpectGap(rig, 6, 1.0);
    ExpectGap(rig, 7, 0.2);
    // The 503 and 502 retries drop the nonce: the next attempt takes the latest one.
    const auto sent = rig.backend.RequestsTo("api/a");
    EXPECT_NE(sent[0].Header("Quarn-Nonce"), sent[1].Header("Quarn-Nonce"));
}

// A budget of 3 means three retries after the first attempt, so four requests; with requeueing
// restricted it means three requests in total. The caller gets the server's own status and text,
// unlike an unreachable host, which ends with status 0 and a general message.
TEST(StatusTableTest, RetryBudgetAndTheLastServerErrorsMessage) {
    for (bool restricted : {false, true}) {
        RestRig rig;
        auto& client = rig.Start();
        client.SetRestrictMaxRequestRequeue(restricted);
        // Six replies outnumber the four attempts of the longer leg, so it is the budget that
        // stops the client and not a success after the script runs out.
        rig.backend.ScriptTimes("api/x", 6, Status(500, R"({"message":"boom"})"));
        auto x = rig.Send("api/x", Payload::object(), 3);
        ASSERT_TRUE(rig.RunUntil([&] { return x->calls > 0; }, 30.0));
        rig.RunFor(2.0);
        EXPECT_EQ(rig.backend.RequestsTo("api/x").size(), restricted ? 3u : 4u);
        EXPECT_EQ(x->calls, 1);
        EXPECT_EQ(x->status, 500);
        // The message is the status line, a newline, then the "message" field of the JSON body.
        EXPECT_EQ(x->message, "500 Internal Server Error\nboom");
    }
}

// Runs the whole table through one client, so the event counts at the end cover every case
// together. A status that wrongly raised an event would push a total past one.
TEST(StatusTableTest, FailuresAndSilentStatusesEndAsTheTableSays) {
    struct Case {
        int status;
        std::string body;
        // With 0 here, the two fields below are not compared.
        int calls;  // 0: ends without callback
        int32_t failStatus;
        std::string message;
    };
    // The text is taken from a different place for each status: 409 gives its "conflict" field or
    // nothing, 403 ignores the body, 401 passes the body on unparsed, and 404 adds "message" to
    // the status line when the body is JSON that has one.
    const std::vector<Case> cases = {
        {409, R"({"conflict":"slot taken"})", 1, 409, "slot taken"},
        {409, R"({"message":"x"})", 1, 409, ""},
        {403, R"({"message":"banned"})", 1, 403, "403 Forbidden"},
        {401, R"({"message":"Bad token"})", 1, 401, R"({"message":"Bad token"})"},
        {404, R"({"message":"gone"})", 1, 404, "404 Not Found\ngone"},
        {404, "not json", 1, 404, "404 Not Found"},
        {418, "{}", 0, 0, ""},
        {426, "{}", 0, 0, ""},
        {423, R"({"conflict":"race","lockedUntil":"2030-01-02T03:04:05Z"})", 0, 0, ""},
    };
    RestRig rig;
    auto& client = rig.Start();
    int upgrades = 0;
    std::vector<std::pair<MultiDeviceErrorType, base::DateTime>> locks;
    auto u = rig.facade->UpgradeRequired.Subscribe([&] { ++upgrades; });
    auto m = rig.facade->MultideviceError.Subscribe([&](MultiDeviceErrorType t, base::DateTime at) { locks.emplace_back(t, at); });
    for (const auto& c : cases) {
        rig.backend.Script("api/t", Status(c.status, c.body));
        auto outcome = rig.Send("api/t");
        // Silent statuses give no callback to wait for, so the request counter serves as the
        // second way out. The pointer difference is the case's index, which needs c to be a
        // reference into the vector: 418 sits at index 6, so the wait ends when the counter reads
        // 7.
        rig.RunUntil([&] { return outcome->calls > 0 || client.NumRequests() == static_cast<int>(&c - &cases[0]) + 1; });
        // Leaves time for a callback that should not come, or for a second one.
        rig.RunFor(0.3);
        EXPECT_EQ(outcome->calls, c.calls) << c.status << " " << c.body;
        EXPECT_FALSE(outcome->succeeded);
        if (c.calls) {
            EXPECT_EQ(outcome->status, c.failStatus) << c.body;
            EXPECT_EQ(outcome->message, c.message) << c.body;
        }
    }
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(client.IsUpgradeRequired());
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].first, MultiDeviceErrorType::Race);
    EXPECT_EQ(locks[0].second, base::DateTime::ParseIso("2030-01-02T03:04:05Z").ToUniversalTime());
    // One request per case: none of these statuses is retried.
    EXPECT_EQ(rig.backend.RequestsTo("api/t").size(), cases.size());
}

TEST(StatusTableTest, AMultiDeviceLockWithoutAReadableTimeUsesThirtySeconds) {
    RestRig rig;
    rig.Start();
    std::vector<std::pair<MultiDeviceErrorType, base::DateTime>> locks;
    auto m = rig.facade->MultideviceError.Subscribe([&](MultiDeviceErrorType t, base::DateTime at) { locks.emplace_back(t, at); });
    // "soon" cannot be read as a date, which forces the fallback, while the "conflict" value still
    // selects the error type.
    rig.backend.Script("api/t", Status(423, R"({"conflict":"session","lockedUntil":"soon"})"));
    const base::DateTime before = base::DateTime::UtcNow();
    rig.Send("api/t");
    ASSERT_TRUE(rig.RunUntil([&] { return !locks.empty(); }));
    EXPECT_EQ(locks[0].first, MultiDeviceErrorType::Session);
    // The reference time is taken before the send, so the result is 30 s plus however long the
    // exchange took; the upper bound allows ten seconds for that.
    const double ahead = (locks[0].second - before).TotalSeconds();
    EXPECT_GE(ahead, 29.0);
    EXPECT_LE(ahead, 40.0);
}

// The body's text decides the path: a 401 saying "Expired token" leads to a refresh and a retry,
// whereas "Bad token" in the table above fails at once. The caller sees one success and nothing of
// the detour.
TEST(StatusTableTest, AnExpiredTokenIsRefreshedAheadOfTheRetriedRequest) {
    RestRig rig;
    rig.backendStore->SetString("RESTAPITokenProd", FixtureBackend::MakeToken({{"userId", "u"}}));
    rig.backendStore->SetInt("RESTAPITokenTypeProd", 5);
    auto& client = rig.Start();
    rig.backend.Script("api/e", Status(401, R"({"message":"Expired token"})"));
    auto e = rig.Send("api/e");
    ASSERT_TRUE(rig.RunUntil([&] { return e->calls > 0; }));
    EXPECT_TRUE(e->succeeded);
    EXPECT_EQ(e->calls, 1);
    const auto requests = rig.backend.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "api/e");
    EXPECT_EQ(requests[1].path, "api/refresh");
    EXPECT_EQ(requests[2].path, "api/e");
    // The stored token was made directly by the test and not issued by the server, so the first
    // issued token is the one from the refresh.
    const std::string fresh = rig.backend.IssuedTokens().at(0);
    EXPECT_EQ(requests[2].Header("Authorization"), "Bearer " + fresh);
    // The retried record dropped its nonce and took the one the refresh reply carried.
    EXPECT_EQ(requests[2].Header("Quarn-Nonce"), rig.backend.IssuedNonces().at(0));
    EXPECT_EQ(rig.backendStore->GetString("RESTAPITokenProd", ""), fresh);
    EXPECT_EQ(client.State(), RESTAPIConnectionState::Access);
    rig.ExpectNoSecretsLogged();
}

// When the refresh itself is answered with 401, the client must not refresh again or retry the
// waiting request. Both end together, with one login failure and one network event.
TEST(StatusTableTest, ARefusedRefreshFailsOnceWithTheRequestsWaitingForIt) {
    RestRig rig;
    rig.backendStore->SetString("RESTAPITokenProd", FixtureBackend::MakeToken({{"userId", "u"}}));
    rig.backendStore->SetInt("RESTAPITokenTypeProd", 5);
    rig.Start();
    int loginFailures = 0;
    auto f = rig.facade->ServerLogInFail.Subscribe([&](auto, auto, auto) { ++loginFailures; });
    // Five refusals for each path mean that a client caught in a refresh loop would keep being
    // refused, and the request counts below would expose it.
    rig.backend.ScriptTimes("api/e", 5, Status(401, R"({"message":"Expired token"})"));
    rig.backend.ScriptTimes("api/refresh", 5, Status(401, R"({"message":"Expired token"})"));
    auto e = rig.Send("api/e");
    ASSERT_TRUE(rig.RunUntil([&] { return e->calls > 0; }));
    rig.RunFor(5.0);
    EXPECT_EQ(e->calls, 1);
    EXPECT_EQ(e->status, 401);
    EXPECT_EQ(rig.backend.RequestsTo("api/refresh").size(), 1u);
    EXPECT_EQ(rig.backend.RequestsTo("api/e").size(), 1u);
    EXPECT_EQ(loginFailures, 1);
    ASSERT_EQ(rig.EventCount(GameEventCode::Network_RequestFailed), 1);
    for (const auto& [code, parameter] : rig.events) {
        if (code != GameEventCode::Network_RequestFailed) continue;
        // any_cast needs the exact stored type and throws otherwise, so these casts also pin the
        // event's layout: an int32_t status at index 0 and a std::string path at index 2.
        const auto& list = std::any_cast<const std::vector<std::any>&>(parameter);
        EXPECT_EQ(std::any_cast<int32_t>(list.at(0)), 401);
        // The event names the refresh as the failed request, not the api/e call that was waiting
        // for it.
        EXPECT_EQ(std::any_cast<std::string>(list.at(2)), "api/refresh");
    }
}

TEST(StatusTableTest, EveryTwoHundredStatusTakesTheSuccessRow) {
    RestRig rig;
    rig.Start();
    for (int status : {201, 204}) {
        ScriptedReply reply = Status(status, status == 204 ? std::optional<std::string>() : R"({"value":7})");
        if (status == 204) reply.body = "";
        rig.backend.Script("api/ok", reply);
        auto ok = rig.Send("api/ok");
        ASSERT_TRUE(rig.RunUntil([&] { return ok->calls > 0; }));
        EXPECT_TRUE(ok->succeeded) << status;
        if (status == 201) {
            // A fatal check, because the next line dereferences the reply.
            ASSERT_NE(ok->reply, nullptr);
            EXPECT_EQ(ok->reply->value, 7);
        } else {
            EXPECT_EQ(ok->reply, nullptr);  // an empty body is no reply: the game's handler fails it with -1
        }
    }
}

TEST(StatusTableTest, ResetsAndMalformedStatusLinesAreUnreachableUntilTheBudgetEnds) {
    for (auto fault : {FixtureBackend::RawFault::Reset, FixtureBackend::RawFault::MalformedStatusLine}) {
        RestRig rig;
        auto& client = rig.Start();
        // Redirected after the start and before the send, so both attempts meet the raw fault.
        client.SetHost(rig.backend.RawUrl(fault));
        auto x = rig.Send("api/x", Payload::object(), 1);
        ASSERT_TRUE(rig.RunUntil([&] { return x->calls > 0; }));
        EXPECT_EQ(x->status, 0);
        EXPECT_EQ(x->message, "Max Retries Attempted. All Failed.");
        // A budget of 1 gives the first attempt and one retry, two in total. No usable HTTP status
        // was received, hence the 0 above.
        EXPECT_EQ(rig.backend.Requests().size(), 2u);
        if (fault == FixtureBackend::RawFault::MalformedStatusLine) {
            const bool logged = std::any_of(rig.logLines.begin(), rig.logLines.end(), [](const std::string& l) {
                return l.find("Invalid response status: HTTP/1.1 200. Url: ") != std::string::npos;
            });
            EXPECT_TRUE(logged);
        }
    }
}

TEST(StatusTableTest, AReplyHeldPastTheTimeOutEndsWithoutALateCallback) {
    RestRig rig;
    rig.busyFramesPerSecond = 60.0;
    rig.Start();
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("api/slow", held);
    auto slow = rig.Send("api/slow", Payload::object(), 0);
    const double start = rig.Now();
    // The 40 s limit lies beyond the 33.5 s bound below, so a time-out that comes somewhat late
    // fails on the measured time instead of on the wait.
    ASSERT_TRUE(rig.RunUntil([&] { return slow->calls > 0; }, 40.0));
    EXPECT_GE(rig.Now() - start, 31.0);
    EXPECT_LE(rig.Now() - start, 33.5);
    EXPECT_EQ(slow->status, 0);
    EXPECT_EQ(slow->message, "Max Retries Attempted. All Failed.");
    // The server answers a request the client has already given up on; the callback count must
    // stay at one.
    rig.backend.ReleaseHeld();
    rig.RunFor(1.0);
    EXPECT_EQ(slow->calls, 1);
}

// The time limit counts from the send: a record sent in an hour-long frame (the app back from
// the background) waits its 31 s after it, and its reply, handled once by the server, is taken.
TEST(StatusTableTest, ASendInALongFrameIsTimedFromTheSendNotFromTheFramesStart) {
    RestRig rig;
    rig.busyFramesPerSecond = 60.0;
    rig.Start();
    auto warm = rig.Send("api/warm", Payload::object(), 0);
    ASSERT_TRUE(rig.RunUntil([&] { return warm->calls > 0; }));
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("api/late", held);
    // The budget of 1 matters: a time-out counted from the wrong moment would cause a retry, and
    // the server would see a second request.
    auto late = rig.Send("api/late", Payload::object(), 1);
    // The jump comes after the record is queued and before the frame that sends it. Timed from the
    // frame's start, the record would be 3600 s old at once, far past its 31 s.
    rig.host.GetClock()->Advance(3600.0);
    rig.Frame();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.backend.RequestsTo("api/late").empty(); }, 10.0));
    // 20 s is well inside the limit, so the record must still be waiting here.
    rig.RunFor(20.0);
    EXPECT_EQ(late->calls, 0) << late->message;
    rig.backend.ReleaseHeld();
    ASSERT_TRUE(rig.RunUntil([&] { return late->calls > 0; }, 10.0));
    EXPECT_TRUE(late->succeeded) << late->status << " " << late->message;
    EXPECT_EQ(rig.backend.RequestsTo("api/late").size(), 1u);
}

TEST(StatusTableTest, CertificatesFromAnotherCaOrForAnotherNameAreRefused) {
    for (auto kind : {TestCertificates::ServerKind::OtherCa, TestCertificates::ServerKind::OtherName}) {
        RestRig rig(kind);
        rig.Start();
        auto x = rig.Send("api/x", Payload::object(), 0);
        ASSERT_TRUE(rig.RunUntil([&] { return x->calls > 0; }));
        EXPECT_EQ(x->status, 0);
        // The refusal happens before any HTTP request is passed on, so the server has nothing to
        // list.
        EXPECT_TRUE(rig.backend.Requests().empty());
    }
}

TEST(StatusTableTest, NoncesComeFromTheRawTextScan) {
    RestRig rig;
    auto& client = rig.Start();
    auto first = rig.Send("api/n");
    ASSERT_TRUE(rig.RunUntil([&] { return first->calls > 0; }));
    const std::string issued = rig.backend.IssuedNonces().back();
    EXPECT_EQ(client.NextSessionNonce(), issued);
    // Both bodies are valid JSON with the right key, yet neither replaces the nonce: one has a
    // space after the colon, the other has capital letters. Parsing the body instead of scanning
    // its text would accept them and change this behaviour.
    for (const char* body : {R"({"nextSessionNonce": "abcdef"})", R"({"nextSessionNonce":"ABCDEF"})"}) {
        rig.backend.Script("api/n", Status(200, body));
        auto next = rig.Send("api/n");
        ASSERT_TRUE(rig.RunUntil([&] { return next->calls > 0; }));
        EXPECT_EQ(client.NextSessionNonce(), issued) << body;
    }
    auto last = rig.Send("api/n");
    ASSERT_TRUE(rig.RunUntil([&] { return last->calls > 0; }));
    // Sending a nonce does not use it up: the one from the first reply still goes out with the
    // fourth request.
    EXPECT_EQ(rig.backend.RequestsTo("api/n").back().Header("Quarn-Nonce"), issued);
}

TEST(StatusTableTest, AbandoningFailsEachQueuedRecordOnceAndForgetsTheNonce) {
    RestRig rig;
    auto& client = rig.Start();
    bool open = true;
    // The gate holds a reference to the flag, so the test can close it to keep records queued and
    // open it again later.
    rig.facade->AddRequestBlockingLogic([&] { return open; });
    auto first = rig.Send("api/n");
    ASSERT_TRUE(rig.RunUntil([&] { return first->calls > 0; }));
    open = false;
    std::vector<std::shared_ptr<Outcome>> queued = {rig.Send("api/p"), rig.Send("api/q"), rig.Send("api/r")};
    rig.RunFor(1.0);
    EXPECT_EQ(client.NumRequestsQueued(), 3);
    // The lookup ignores case: the record was sent as "api/q".
    EXPECT_TRUE(rig.facade->IsRequestActiveOrQueued("API/Q"));
    // The callbacks run inside this call; the checks below follow without another frame.
    client.AbandonAllRequests(true);
    for (const auto& o : queued) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_EQ(o->status, 499);
        EXPECT_EQ(o->message, "Client abandoned the request");
    }
    EXPECT_EQ(client.NumRequestsQueued(), 0);
    EXPECT_FALSE(client.NextSessionNonce().has_value());
    EXPECT_FALSE(client.IsLoggedIn());
    open = true;
    rig.RunFor(1.0);
    // With the gate open again, just the first request has reached the server, so the abandoned
    // records were dropped from the queue and not merely reported as failed.
    EXPECT_EQ(rig.backend.Requests().size(), 1u);
}

// Keeps each body exactly as the client hands it over, so secrets must have been masked before the
// call.
struct CapturingRecorder : IResponseRecorder {
    std::vector<std::string> bodies;
    void RecordResponse(const std::string&, const std::string&, int32_t, const std::string& body) override {
        bodies.push_back(body);
    }
};

TEST(StatusTableTest, TheRaceKeyAndTokensNeverReachLogsOrRecordedReplies) {
    RestRig rig;
    auto recorder = std::make_shared<CapturingRecorder>();
    // Facade and client are built by hand instead of through Start, because the recorder has to go
    // in through the client's constructor.
    rig.facade = std::make_unique<QuarnBackend>();
    rig.client = std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, rig.backend.BaseUrl(),
                                                        std::vector<std::shared_ptr<IOfflineRequestCache>>{},
                                                        rig.Settings(), recorder);
    rig.facade->Init(rig.client);
    // The spaces around the colon after "key" matter: masking has to find the value in this
    // spelling too.
    rig.backend.Script("api/game/matchmake",
                       Status(200, R"({"key" : "race-secret-123","server":"10.0.0.1","nextSessionNonce":"ab-12"})"));
    auto match = rig.Send("api/game/matchmake");
    rig.facade->LogInWithDeviceId();
    // Waits for the login as well, so that tokens have been issued and the loop below has
    // something to search for.
    ASSERT_TRUE(rig.RunUntil([&] { return match->calls > 0 && rig.client->IsLoggedIn(); }));
    ASSERT_FALSE(recorder->bodies.empty());
    for (const auto& body : recorder->bodies) {
        EXPECT_EQ(body.find("race-secret-123"), std::string::npos);
        for (const auto& token : rig.backend.IssuedTokens()) EXPECT_EQ(body.find(token), std::string::npos);
    }
    // Shows that the value was replaced within a recorded body, so the absence above is not due to
    // the reply being left out.
    EXPECT_NE(recorder->bodies.front().find("<masked>"), std::string::npos);
    rig.ExpectNoSecretsLogged({"race-secret-123"});
}

}  // namespace
}  // namespace pitlune::testing
