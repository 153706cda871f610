// Creator codes: the verdicts on an applied code (and a reply without one), the sync's state
// clearing an expired saved code or taking another valid one, and the flag switching between
// the real manager and the dummy.

#include "features/store/creator/DevadCreatorCodes.h"
#include "features/store/tests/PurchaseTestKit.h"
#include "testing/backend/FixtureSpinCreator.h"

#include "base/JsonWire.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

using namespace pitlune::store;

// Runs the creator-code wrapper inside a rig that stands in for everything around it: a save held
// by value, a scripted network handler, a recording logger, and lists that keep what each callback
// was given. A test sets up replies, calls Apply or Sync, then compares the lists and the save.
// ScriptedHandler answers inside the call, so the outcome can be checked on the next line. The
// last test instead passes no handler and has to run the fixture backend until a reply arrives.
// The order of the recorded entries matters, since the tests compare whole lists and read the
// latest log line.
struct RecordingLogger : ILogger {
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { errors.push_back(m); }
    void LogException(const std::exception& e) override { errors.push_back(e.what()); }
    std::vector<std::string> lines, errors;
};

// Answers each apply with the next scripted reply body, or a failure status when it is a number.
struct ScriptedHandler : IDevadCreatorCodeNetworkHandler {
    void ApplyCode(const std::string& code, std::function<void(const std::shared_ptr<DevadApplyCodeReply>&)> onSuccess,
                   FailureCallbackFn onFailure) override {
        codes.push_back(code);
        // The code is recorded first, so the first call has size 1 and reads script[0]. at()
        // throws when a test causes more requests than it scripted, which shows up an unexpected
        // request.
        const nlohmann::ordered_json next = script.at(codes.size() - 1);
        if (next.is_number()) {
            onFailure(next.get<int32_t>(), "down");
        } else {
            // The body goes through text and ReadWire instead of a hand-filled struct, so a reply
            // of {} reaches the wrapper just as the wire reader leaves a missing verdict.
            onSuccess(base::ReadWire<DevadApplyCodeReply>(next.dump(), "ApplyCodeResponse"));
        }
    }
    std::vector<nlohmann::ordered_json> script;
    std::vector<std::string> codes;
};

// The service lambdas capture this, so a rig has to stay where it was built; moving it would leave
// the callbacks pointing at the old object.
struct CreatorRig {
    CreatorRig() {
        DevadServices services;
        services.currentSave = [this] { return &save; };
        services.writeSave = [this] {
            ++writes;
            return true;
        };
        services.route = [this](DevadEventCode code, const std::any& payload) {
            // any_cast throws std::bad_any_cast unless the payload holds exactly this type, so
            // these two lines also check what the wrapper routes: a bool for the status and a
            // shared_ptr for the model.
            if (code == DevadEventCode::FeatureStatusChanged) statuses.push_back(std::any_cast<bool>(payload));
            if (code == DevadEventCode::ModelChanged) models.push_back(std::any_cast<std::shared_ptr<DevadModel>>(payload));
        };
        services.codeEntered = [this](const std::string& code, bool valid) { entered.emplace_back(code, valid); };
        services.codeExpired = [this](const std::string& code, const std::string&) { expired.push_back(code); };
        // Built in the constructor's body, when all the recording members exist: creating the
        // wrapper already routes a status, which statuses has to catch.
        wrapper = std::make_unique<DevadCreatorCodeManagerWrapper>(services, handler, logger);
        wrapper->RefreshImplementation(true);
    }
    void Apply(const std::string& code) {
        wrapper->ApplyCode(
            code, [this](const std::shared_ptr<DevadModel>& model) { succeeded.push_back(model); },
            [this](int32_t status, const std::string& description) { failed.emplace_back(status, description); });
    }
    void Sync(const nlohmann::ordered_json& devad) {
        wrapper->SetModelFromDTO(base::ReadWire<DevadDTO>(devad.dump(), "devad"));
    }

    Save save;
    std::shared_ptr<ScriptedHandler> handler = std::make_shared<ScriptedHandler>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::unique_ptr<DevadCreatorCodeManagerWrapper> wrapper;
    // Counts calls to writeSave. A changed save with an unchanged count would mean the code was
    // altered in memory but not written.
    int writes = 0;
    std::vector<bool> statuses;
    std::vector<std::shared_ptr<DevadModel>> models;
    std::vector<std::pair<std::string, bool>> entered;
    std::vector<std::string> expired;
    std::vector<std::shared_ptr<DevadModel>> succeeded;
    std::vector<std::pair<int32_t, std::string>> failed;
};

TEST(CreatorCodes, AValidCodeWithNoModelYetIsStoredSavedAndAnnouncedTwice) {
    CreatorRig rig;
    rig.handler->script = {{{"resultCode", 0}, {"offerReceipts", nlohmann::ordered_json::array()}}};
    rig.Apply("RACER7");
    // ASSERT, not EXPECT, because succeeded[0] is read below and would be out of range on an empty
    // list.
    ASSERT_EQ(rig.succeeded.size(), 1u);
    EXPECT_TRUE(rig.failed.empty());
    EXPECT_EQ(rig.handler->codes, (std::vector<std::string>{"RACER7"}));
    ASSERT_EQ(rig.models.size(), 2u);  // the new empty model, then the filled one
    const auto& model = rig.succeeded[0];
    EXPECT_TRUE(model->CurrentCreatorValid);
    EXPECT_EQ(model->CurrentCreator->Code(), "RACER7");
    // The scripted reply names no creator, so the model can take its code only from what was
    // applied, and the name stays empty.
    EXPECT_EQ(model->CurrentCreator->Name(), "");
    EXPECT_TRUE(rig.wrapper->HasDevadModel());
    EXPECT_EQ(rig.save.m_appliedDevadCode, "RACER7");
    EXPECT_EQ(rig.writes, 1);
    EXPECT_EQ(rig.entered, (std::vector<std::pair<std::string, bool>>{{"RACER7", true}}));
    EXPECT_EQ(rig.logger->lines.back(), "Successfully applied code RACER7.");
}

TEST(CreatorCodes, RefusedUnknownAndMissingVerdictsFailAndChangeNothing) {
    struct Case {
        nlohmann::ordered_json reply;
        int32_t status;
        std::string description;
        // True just for resultCode 1, the verdict on the code itself. The other cases say nothing
        // about the code, so codeEntered must stay silent.
        bool reportedEntered;
    };
    // A verdict may come as a number or as a name. An answered request that is refused gets status
    // 400 from the wrapper, while a failed one keeps its own status and text, here 503 and "down".
    const std::vector<Case> cases = {
        {{{"resultCode", 1}}, 400, "Invalid code provided.", true},
        {{{"resultCode", "DevadDisabled"}}, 400, "Failure to reach Devad API.", false},
        {{{"resultCode", 7}}, 400, "Failure to apply code.", false},
        {nlohmann::ordered_json::object(), 400, "Failure to apply code.", false},  // no verdict is not a valid code
        {503, 503, "down", false},                                                  // the request itself failed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        CreatorRig rig;
        // An earlier code is in place so that a refusal that cleared or replaced it would show.
        rig.save.m_appliedDevadCode = "OLD";
        rig.handler->script = {c.reply};
        rig.Apply("NEWCODE");
        EXPECT_TRUE(rig.succeeded.empty());
        EXPECT_EQ(rig.failed, (std::vector<std::pair<int32_t, std::string>>{{c.status, c.description}}));
        EXPECT_EQ(rig.save.m_appliedDevadCode, "OLD");
        EXPECT_EQ(rig.writes, 0);
        EXPECT_TRUE(rig.models.empty());
        EXPECT_FALSE(rig.wrapper->HasDevadModel());
        EXPECT_EQ(rig.entered.size(), c.reportedEntered ? 1u : 0u);
    }
}

TEST(CreatorCodes, SyncClearsAnExpiredSavedCodeOnceAndTakesAnotherValidCode) {
    CreatorRig rig;
    rig.save.m_appliedDevadCode = "ALPHA";
    // The same letters in other case are another code: nothing expires.
    rig.Sync({{"currentCreatorValid", false}, {"currentCreator", {{"code", "alpha"}}}});
    EXPECT_EQ(rig.save.m_appliedDevadCode, "ALPHA");
    EXPECT_EQ(rig.writes, 0);
    // The model is replaced and announced by every sync the manager takes, even when the saved
    // code is left alone.
    EXPECT_EQ(rig.models.size(), 1u);

    // Now both conditions hold: the creator is marked invalid and its code equals the saved one
    // letter for letter.
    rig.Sync({{"groupId", "g"}, {"currentCreatorValid", false}, {"currentCreator", {{"code", "ALPHA"}, {"name", "A"}}}});
    EXPECT_EQ(rig.save.m_appliedDevadCode, "");
    EXPECT_EQ(rig.expired, (std::vector<std::string>{"ALPHA"}));
    EXPECT_EQ(rig.writes, 1);
    rig.Sync({{"currentCreatorValid", false}, {"currentCreator", {{"code", "ALPHA"}}}});  // once only
    EXPECT_EQ(rig.expired.size(), 1u);
    EXPECT_EQ(rig.writes, 1);

    rig.Sync({{"currentCreatorValid", true}, {"currentCreator", {{"code", "BRAVO"}}},
              {"topCreators", {{{"code", "T1"}, {"name", "Top"}}}}});
    EXPECT_EQ(rig.save.m_appliedDevadCode, "BRAVO");
    EXPECT_EQ(rig.writes, 2);
    // The log writes the word "empty" for a saved code of "", which the expiry above left behind.
    EXPECT_EQ(rig.logger->lines.back(), "Changed current applied code from empty to BRAVO.");
    ASSERT_EQ(rig.wrapper->GetDevadModel()->TopCreators().size(), 1u);
    EXPECT_TRUE(rig.wrapper->GetDevadModel()->HasCreatorCode());

    rig.Sync({{"currentCreatorValid", true}, {"currentCreator", {{"code", "BRAVO"}}}});  // the same: no write
    rig.Sync({{"currentCreatorValid", false}});  // no current creator: an empty one, neither check applies
    EXPECT_EQ(rig.save.m_appliedDevadCode, "BRAVO");
    EXPECT_EQ(rig.writes, 2);
    // The save and the model may differ: BRAVO stays saved while the latest model has no creator
    // code.
    EXPECT_FALSE(rig.wrapper->GetDevadModel()->HasCreatorCode());
}

TEST(CreatorCodes, TheFlagSwitchesToTheDummyAndBackKeepingTheModel) {
    CreatorRig rig;
    EXPECT_EQ(rig.statuses, (std::vector<bool>{false, true}));  // the dummy at creation, then the flag
    rig.wrapper->RefreshImplementation(true);                    // no change: nothing routed
    rig.Sync({{"currentCreatorValid", true}, {"currentCreator", {{"code", "CHARLIE"}}}});
    // Holding the pointer lets the end of the test check for the same object, since comparing
    // shared_ptrs compares addresses, not contents.
    const auto model = rig.wrapper->GetDevadModel();

    rig.wrapper->RefreshImplementation(false);
    EXPECT_EQ(rig.statuses, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(rig.wrapper->HasDevadModel());
    // While the flag is off GetDevadModel still returns a model that can be dereferenced, though
    // HasDevadModel says there is none.
    EXPECT_FALSE(rig.wrapper->GetDevadModel()->HasCreatorCode());
    rig.Sync({{"currentCreatorValid", true}, {"currentCreator", {{"code", "DELTA"}}}});  // ignored while off
    rig.Apply("ECHO");
    EXPECT_TRUE(rig.handler->codes.empty());  // no request while off
    EXPECT_EQ(rig.failed, (std::vector<std::pair<int32_t, std::string>>{{503, "Service unavailable."}}));

    rig.wrapper->RefreshImplementation(true);
    EXPECT_EQ(rig.statuses.back(), true);
    EXPECT_EQ(rig.wrapper->GetDevadModel(), model);
    // DELTA arrived while the dummy was in place, so it must not have reached the save.
    EXPECT_EQ(rig.save.m_appliedDevadCode, "CHARLIE");
}

// The real apply request against the fixture backend: each verdict, and a reply without one.
TEST(CreatorCodes, EachVerdictFromTheBackend) {
    ApiRig rig;
    rig.rest.backend.EnableGameSide();
    rig.LogIn();
    Save save;
    DevadServices services;
    services.currentSave = [&] { return &save; };
    services.writeSave = [] { return true; };
    services.route = [](DevadEventCode, const std::any&) {};
    // With a null handler the requests go to the fixture backend, which the count at the end of
    // the test confirms.
    DevadCreatorCodeManagerWrapper wrapper(services, nullptr, std::make_shared<RecordingLogger>());
    wrapper.RefreshImplementation(true);
    const std::vector<std::pair<std::string_view, std::string>> cases = {
        {"SOMEONE", "Invalid code provided."},
        {kFixtureDisabledCreatorCode, "Failure to reach Devad API."},
        {kFixtureNoVerdictCreatorCode, "Failure to apply code."},
        {kFixtureValidCreatorCode, ""},
    };
    for (const auto& [code, description] : cases) {
        SCOPED_TRACE(std::string(code));
        // Stays empty until a callback runs, which keeps "no answer yet" apart from success,
        // recorded as "".
        std::optional<std::string> result;
        wrapper.ApplyCode(
            std::string(code), [&](const std::shared_ptr<DevadModel>&) { result = ""; },
            [&](int32_t status, const std::string& d) { result = std::to_string(status) + " " + d; });
        ASSERT_TRUE(rig.rest.RunUntil([&] { return result.has_value(); }));
        // SOMEONE must give "400 Invalid code provided.", and the valid code, listed last so that
        // it is the one left in the save, must give "".
        EXPECT_EQ(*result, description.empty() ? "" : "400 " + description);
    }
    EXPECT_EQ(save.m_appliedDevadCode, kFixtureValidCreatorCode);
    EXPECT_TRUE(rig.rest.backend.RequestsTo("api/user/devad").size() == cases.size());
}

}  // namespace
}  // namespace pitlune::testing
