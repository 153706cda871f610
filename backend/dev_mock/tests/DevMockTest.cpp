/*
 * Exercises the mock, the configuration check and the response recorder against real files in a
 * temporary folder. The fixture writes three small JSON files and registers a reply type of its
 * own, MockReply; Ask then sends a request through a mock and sorts the outcome into names or
 * failures. Error lines from the mock and its repository land in one shared list, so tests can
 * check their order as well as their text.
 */
#include "backend/dev_mock/ResponseRecorder.h"
#include "backend/dev_mock/RestApiMock.h"

#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pitlune {

struct MockReply {
    std::string name;
};

// Must come before the first use of the request and registry templates with MockReply. The text
// from Name() has to equal the type name that Config fills in, because validation looks it up.
template <>
struct ReplyDecoder<MockReply> {
    static std::string Name() { return "MockReply"; }
    static std::shared_ptr<MockReply> Decode(std::string_view json) {
        // at() throws when "name" is absent and get() throws when it is not text. The file
        // broken.json, which has only "nom", relies on this to count as undecodable.
        return std::make_shared<MockReply>(MockReply{nlohmann::json::parse(json).at("name").get<std::string>()});
    }
};

namespace dev_mock {
namespace {

class DevMockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder name, so the tests of this fixture do not
        // share files.
        folder = std::filesystem::temp_directory_path() /
                 ("pitlune-mock-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "mocks");
        Write("mocks/first.json", R"({"name":"first"})");
        Write("mocks/second.json", R"({"name":"second"})");
        Write("mocks/broken.json", R"({"nom":1})");
        // The registry outlives each test; registering again is harmless because it keeps a set of
        // names.
        ResponseTypeRegistry::Global().Register<MockReply>();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The temporary stream is closed at the end of the statement, so the text is on disk on
    // return. The parent folder must already exist, since a stream does not create it.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(folder / relative) << text; }

    // Gives an enabled configuration with a known type; a max of 0 leaves it without a limit.
    static SerialisableRestApiResponseConfig Config(std::string name, std::string path, std::string file, int64_t max = 0) {
        SerialisableRestApiResponseConfig config;
        config._configName = std::move(name);
        config._endpointNameClass = std::move(path);
        config._responsePathString = std::move(file);
        config._responseClassName = "MockReply";
        config._maxActivationsCount = max;
        return config;
    }

    // The log captures this fixture, so the mock must not outlive the test. Mock and repository
    // get the same log, which puts their lines into errors in the order they occur.
    RestApiMock MakeMock(std::vector<SerialisableRestApiResponseConfig> configs) {
        auto context = std::make_shared<SerialisableRestApiContext>();
        context->_mockResponseConfigs = std::move(configs);
        auto log = [this](const std::string& line) { errors.push_back(line); };
        return RestApiMock(std::make_shared<RestApiResponseRepository>(context, folder, log), log);
    }

    struct Result {
        std::vector<std::string> names;
        std::vector<std::pair<int32_t, std::string>> failures;
    };
    // The record lives on the stack and its callbacks refer to result, which works only because
    // the mock keeps no hold on either after Execute. A null reply would be noted as "none".
    void Ask(RestApiMock& mock, const std::string& path, Result& result) {
        RESTAPIRequestGeneric<MockReply> record(
            "", std::nullopt, {}, [&](const std::shared_ptr<MockReply>& r) { result.names.push_back(r ? r->name : "none"); },
            [&](int32_t s, const std::string& m) { result.failures.emplace_back(s, m); }, 0);
        mock.Execute(path, record);  // answered before it returns
    }

    std::filesystem::path folder;
    std::vector<std::string> errors;
};

TEST_F(DevMockTest, LimitedConfigurationsGiveWayInOrderAndPathsMatchExactly) {
    SerialisableRestApiResponseConfig disabled = Config("off", "api/x", "mocks/first.json");
    disabled._isEnabled = false;
    // The disabled entry is passed over although it comes first. Entry a answers requests one and
    // two, its count of 2 then reaches its maximum, and b, which has no limit, answers three and
    // four.
    auto mock = MakeMock({disabled, Config("a", "api/x", "mocks/first.json", 2), Config("b", "api/x", "mocks/second.json")});
    Result result;
    for (int i = 0; i < 4; ++i) Ask(mock, "api/x", result);
    EXPECT_EQ(result.names, (std::vector<std::string>{"first", "first", "second", "second"}));
    EXPECT_TRUE(mock.CanExecute("api/x"));
    EXPECT_FALSE(mock.CanExecute("API/X"));
    Ask(mock, "API/X", result);
    // A fatal check, so that the test stops here rather than index an empty list on the next line.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0], std::make_pair(404, std::string("Cannot execute mock network request for API/X")));
}

TEST_F(DevMockTest, MissingOrUndecodableFilesFailWith500AndLeaveTheCount) {
    const auto missing = Config("gone", "api/y", "mocks/none.json");
    const auto broken = Config("bad", "api/z", "mocks/broken.json");
    auto mock = MakeMock({missing, broken});
    Result result;
    Ask(mock, "api/y", result);
    // One missing file gives three lines: the repository's, then two from Execute. They are
    // checked before the second request, which adds lines of its own.
    EXPECT_EQ(errors, (std::vector<std::string>{"Response file not found for gone, endpoint: api/y",
                                                "No raw response found for gone, endpoint: api/y",
                                                "Failed to deserialise gone response for api/y"}));
    Ask(mock, "api/z", result);
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0], std::make_pair(500, std::string("Failed to deserialise gone response for api/y")));
    EXPECT_EQ(result.failures[1].first, 500);
    // Both counts are 0 by different routes: the missing file never raises its count, while the
    // broken one raises it to 1 and takes it back.
    EXPECT_EQ(mock.ActivationCount(missing), 0);
    EXPECT_EQ(mock.ActivationCount(broken), 0);
    EXPECT_TRUE(result.names.empty());
}

TEST_F(DevMockTest, ValidationNamesEachInvalidConfiguration) {
    SerialisableRestApiResponseConfig unknown = Config("u", "api/u", "mocks/first.json");
    unknown._responseClassName = "NoSuchReply";
    // The type is known here, so this entry fails on its empty path without a line of its own and
    // shows up only in the summary, as "Endpoint: None".
    SerialisableRestApiResponseConfig noPath = Config("p", "", "mocks/first.json");
    SerialisableRestApiContext context;
    context._mockResponseConfigs = {Config("ok", "api/ok", "mocks/first.json"), unknown, noPath};
    std::vector<std::string> lines;
    ValidateContext(context, [&](const std::string& l) { lines.push_back(l); });
    ASSERT_FALSE(lines.empty());
    // The unknown type is logged while the list is being walked, so its line comes before the
    // summary, which is last.
    EXPECT_EQ(lines.front(), "Failed to find type NoSuchReply");
    EXPECT_EQ(lines.back(),
              "Invalid IRestApiResponseConfig(s) found:\nEndpoint: api/u, Response: mocks/first.json, ResponseClassName: "
              "NoSuchReply\nEndpoint: None, Response: mocks/first.json, ResponseClassName: MockReply");
    context._mockResponseConfigs = {Config("ok", "api/ok", "mocks/first.json")};
    lines.clear();
    ValidateContext(context, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(lines, std::vector<std::string>{"All response configs are valid"});
}

// The backend's reply records are known by their simple names without any registration here;
// interfaces and plain records are not.
TEST_F(DevMockTest, TheBackendsReplyRecordsAreKnownTypes) {
    for (const char* name : {"ContentLatestResponse", "LoginResponse", "SyncResponse", "QuarnResponse"}) {
        SerialisableRestApiResponseConfig config = Config(name, "api/x", "mocks/first.json");
        config._responseClassName = name;
        // The empty log is allowed: IsValid tests it before each call.
        EXPECT_TRUE(config.IsValid({})) << name;
    }
    for (const char* name : {"ICardRecordsResponse", "FeatureFlagInfoDTO", "ContentLatest"}) {
        EXPECT_FALSE(ResponseTypeRegistry::Global().Contains(name)) << name;
    }
}

TEST_F(DevMockTest, RecorderWritesNamedFilesOnlyWhileRecording) {
    auto context = std::make_shared<SerialisableResponseRecorderContext>();
    // The clock is fixed, so the time in the file name can be predicted and both replies below get
    // the same one.
    base::DateTime at = base::DateTime::ParseIso("2024-03-04T09:05:03Z");
    auto factory = std::make_shared<SerialisableResponseRecordFactory>(folder, [&] { return at; });
    auto log = [this](const std::string& line) { errors.push_back(line); };
    auto repository = std::make_shared<ResponseRecorderRepository>(factory, context, log);
    ResponseRecorder recorder(repository, log);

    // Recording has not been switched on yet, so this call must leave neither a record nor a
    // folder.
    recorder.RecordResponse("https://h/x/a/b/c/d", "GET", 200, "{}");
    EXPECT_TRUE(context->Records().empty());
    EXPECT_FALSE(std::filesystem::exists(factory->ResponsesDirPath()));

    context->_isRecording = true;
    recorder.RecordResponse("https://h/x/a/b/c/d", "GET", 200, R"({"first":1})");
    recorder.RecordResponse("https://h/x/a/b/c/d", "GET", 200, R"({"second":2})");
    // A blank address is logged as an error and adds no record, which is why four calls give three
    // records.
    recorder.RecordResponse(" ", "GET", 200, "{}");
    recorder.RecordResponse("https://h/../../etc", "GET", 200, "{}");
    ASSERT_EQ(context->Records().size(), 3u);
    const auto& record = context->Records()[0];
    EXPECT_EQ(record._responseFilePath, "Data/MockNetworking/Responses/response_a.b.c.d--2024-03-04_09-05-03.json");
    // Two replies in the same second share the file: the later body stands.
    EXPECT_EQ(record.Body(folder, log), R"({"second":2})");
    // The third record comes from the address with parent steps; its stored path must not contain
    // them.
    EXPECT_EQ(context->Records()[2]._responseFilePath.find(".."), std::string::npos);
    EXPECT_EQ(repository->GetRecord("https://h/never"), std::nullopt);
    EXPECT_EQ(errors, std::vector<std::string>{"Url is null or empty"});
}

}  // namespace
}  // namespace dev_mock
}  // namespace pitlune
