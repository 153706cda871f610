#include "backend/dev_mock/RestApiMock.h"
#include "backend/rest/testing/RestRig.h"

#include <fstream>

namespace pitlune::testing {
namespace {

TEST(RestApiDecoratorTest, MockedPathsAnswerAtOnceAndOthersReachTheBackend) {
    RestRig rig;
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-decorator-" + FixtureBackend::MakeNonce());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "probe.json") << R"({"value":9})";
    auto context = std::make_shared<dev_mock::SerialisableRestApiContext>();
    dev_mock::SerialisableRestApiResponseConfig config;
    config._configName = "probe";
    config._endpointNameClass = "api/mocked";
    config._responsePathString = "probe.json";
    config._responseClassName = "ProbeReply";
    context->_mockResponseConfigs = {config};
    std::vector<std::string> errors;
    auto log = [&](const std::string& l) { errors.push_back(l); };
    auto mock = std::make_shared<dev_mock::RestApiMock>(
        std::make_shared<dev_mock::RestApiResponseRepository>(context, folder, log), log);

    rig.client = std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, rig.backend.BaseUrl(),
                                                        std::vector<std::shared_ptr<IOfflineRequestCache>>{}, rig.Settings());
    rig.facade = std::make_unique<QuarnBackend>();
    rig.facade->Init(std::make_shared<dev_mock::RestApiDecorator>(mock, rig.client));
    int upgrades = 0;
    auto u = rig.facade->UpgradeRequired.Subscribe([&] { ++upgrades; });

    auto mocked = rig.Send("api/mocked");
    ASSERT_TRUE(mocked->succeeded);  // before any frame ran
    EXPECT_EQ(mocked->reply->value, 9);
    ScriptedReply upgrade;
    upgrade.status = 426;
    upgrade.body = "{}";
    rig.backend.Script("api/real", upgrade);
    auto real = rig.Send("api/real");
    std::optional<Payload> untyped;
    bool untypedDone = false;
    rig.facade->Execute("api/mocked", Payload::object(), [&](const std::optional<Payload>& p) { untyped = p; untypedDone = true; });
    ASSERT_TRUE(rig.RunUntil([&] { return untypedDone && upgrades == 1; }));
    EXPECT_EQ(real->calls, 0);
    // The untyped request is never mocked: the backend answered it.
    EXPECT_EQ(rig.backend.RequestsTo("api/mocked").size(), 1u);
    EXPECT_TRUE(errors.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::testing
