#include "platform/data/ABTestManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "base/Exceptions.h"
#include "engine/testing/TestWorld.h"
#include "foundation/logging/testing/LogTestSupport.h"

namespace pitlune {
namespace {

using ::testing::ElementsAre;

const ABTestName k_first("FTUEConfigABTest");
const ABTestName k_second("StoreLayoutTest");
const ABTestName k_unknown("NoSuchTest");

// Two tests: the first-run one (default 0, cases 0..2) and one whose authored default is 1.
std::shared_ptr<ScriptableObjectABTestCatalogue> TwoTests() {
    std::vector<std::unique_ptr<ScriptableObjectABTest>> tests;
    tests.push_back(std::make_unique<ScriptableObjectABTest>(k_first.Name(), 0, std::vector<int32_t>{0, 1, 2}));
    tests.push_back(std::make_unique<ScriptableObjectABTest>(k_second.Name(), 1, std::vector<int32_t>{1, 2}));
    return std::make_shared<ScriptableObjectABTestCatalogue>(std::move(tests));
}

// The engine on a virtual clock, the player preferences in the world's folder, the log hub
// recorded.
class ABTestManagerTest : public ::testing::Test {
protected:
    ABTestManagerTest() {
        QZLogUtil::Destroy();
        recorder = std::make_shared<test::RecordingHandler>();
        QZLogUtil::Get().SetHandlerFactory([r = recorder](LoggerType) { return r; });
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
        PrefsSettings prefs;
        prefs.folder = world.DataFolder();
        prefs.deviceIdentifier = "device-1";
        Prefs::SetDefaultSettings(prefs);
        QuarnPlayerPrefs::Create();
    }
    ~ABTestManagerTest() override {
        QuarnPlayerPrefs::Destroy();
        Prefs::SetDefaultSettings({});
        QZLogUtil::Destroy();
    }
    // The manager's own lines since the last call.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const auto calls = recorder->Calls();
        for (std::size_t i = m_seen; i < calls.size(); ++i) {
            if (calls[i].find("|IABTestManager|") != std::string::npos) lines.push_back(calls[i]);
        }
        m_seen = calls.size();
        return lines;
    }
    // A new start: the preferences reloaded from their file and a fresh manager. In the boot's
    // order the manager is initialised before the preferences' component wakes.
    std::unique_ptr<ABTestManager> Restart(bool bootOrder = false) {
        QuarnPlayerPrefs::Destroy();
        if (!bootOrder) QuarnPlayerPrefs::Create();
        auto manager = std::make_unique<ABTestManager>(catalogue);
        manager->Init();
        if (bootOrder) QuarnPlayerPrefs::Create();
        return manager;
    }

    kiln::testing::TestWorld world;
    std::shared_ptr<test::RecordingHandler> recorder;
    std::shared_ptr<ScriptableObjectABTestCatalogue> catalogue = TwoTests();
    std::size_t m_seen = 0;
};

TEST_F(ABTestManagerTest, InitTakesDefaultsDropsEarlierCallbacksAndAnswersQueries) {
    ABTestManager manager(catalogue);
    int heard = 0;
    catalogue->ABTests()[0]->AddOnCaseChangedCallback(this, [&](int32_t, int32_t) { ++heard; });
    manager.Init();
    EXPECT_THAT(Lines(), ElementsAre("Log|IABTestManager|Initializing ABTest FTUEConfigABTest with initial value 0.",
                                     "Log|IABTestManager|Initializing ABTest StoreLayoutTest with initial value 1."));
    manager.SetABTestCase(&k_first, 1);
    EXPECT_EQ(heard, 0);  // registered before Init

    const std::tuple<const IABTestIdentifier*, int32_t, bool> cases[] = {
        {&k_first, 1, true}, {&k_second, 1, true}, {&k_unknown, 0, false}, {nullptr, 0, false}};
    for (const auto& [identifier, expectedCase, enabled] : cases) {
        EXPECT_EQ(manager.GetABTestCase(identifier), expectedCase) << (identifier ? identifier->Name() : "null");
        EXPECT_EQ(manager.IsABTestEnabled(identifier), enabled) << (identifier ? identifier->Name() : "null");
    }
    // The callback operations ignore an unregistered identifier.
    manager.AddOnCaseChangedCallback(&k_unknown, this, [&](int32_t, int32_t) { ++heard; });
    manager.RemoveOnCaseChangedCallback(nullptr, this);
    EXPECT_EQ(manager.ABTests().size(), 2u);
    EXPECT_EQ(manager.ABTests()[1]->Identifier().Name(), "StoreLayoutTest");
}

TEST_F(ABTestManagerTest, EnabledOnlyForCasesFromOneUp) {
    std::vector<std::unique_ptr<ScriptableObjectABTest>> tests;
    tests.push_back(std::make_unique<ScriptableObjectABTest>("Wide", 0, std::vector<int32_t>{-1, 0, 1, 7}));
    ABTestManager manager(std::make_shared<ScriptableObjectABTestCatalogue>(std::move(tests)));
    manager.Init();
    const ABTestName wide("Wide");
    for (const auto& [caseNumber, enabled] : {std::pair{-1, false}, std::pair{0, false}, std::pair{1, true}, std::pair{7, true}}) {
        manager.SetABTestCase(&wide, caseNumber);
        EXPECT_EQ(manager.IsABTestEnabled(&wide), enabled) << caseNumber;
    }
}

TEST_F(ABTestManagerTest, SettingACaseLogsCallsBackOrRefuses) {
    ABTestManager manager(catalogue);
    manager.Init();
    std::vector<std::pair<int32_t, int32_t>> heard;
    manager.AddOnCaseChangedCallback(&k_first, this, [&](int32_t o, int32_t n) { heard.emplace_back(o, n); });
    (void)Lines();

    struct Case {
        const IABTestIdentifier* test;
        int32_t newCase;
        std::vector<std::string> lines;
        int32_t caseAfter;
        std::size_t callbacks;
    };
    const Case cases[] = {
        {&k_first, 0, {}, 0, 0},  // the current case again: nothing at all
        {&k_first, 5, {"LogError|IABTestManager|Found ABTest with identifier FTUEConfigABTest, but attempting to set case 5 which is not a known possible case."}, 0, 0},
        {&k_unknown, 1, {"LogError|IABTestManager|Failed to find ABTest with identifier NoSuchTest when setting case 1."}, 0, 0},
        {&k_first, 2, {"Log|IABTestManager|Changing ABTest with identifier FTUEConfigABTest from case 0 to 2."}, 2, 1},
        {&k_first, 1, {"Log|IABTestManager|Changing ABTest with identifier FTUEConfigABTest from case 2 to 1."}, 1, 2},
    };
    for (const Case& c : cases) {
        manager.SetABTestCase(c.test, c.newCase);
        EXPECT_EQ(Lines(), c.lines) << c.test->Name() << " " << c.newCase;
        EXPECT_EQ(manager.GetABTestCase(&k_first), c.caseAfter) << c.newCase;
        EXPECT_EQ(heard.size(), c.callbacks) << c.newCase;
    }
    EXPECT_THAT(heard, ElementsAre(std::pair{0, 2}, std::pair{2, 1}));
    // Without the override nothing reaches the preferences.
    EXPECT_FALSE(QuarnPlayerPrefs::HasKey("IABTestManager.FTUEConfigABTest"));

    manager.RemoveOnCaseChangedCallback(&k_first, this);
    manager.SetABTestCase(&k_first, 0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ABTestManagerTest, RemoteDataSetsCasesAndAnOmittedOrNonIntegerValueGivesTheDefaultCase) {
    struct Case {
        const char* json;
        bool ignoreRemote;
        int32_t first;
        int32_t second;
    };
    // The second test's authored default is 1; 0 is not among its cases.
    const Case cases[] = {
        {R"({"FTUEConfigABTest": 2, "StoreLayoutTest": 2})", false, 2, 2},
        {R"({})", false, 0, 1},
        {R"({"FTUEConfigABTest": "1", "StoreLayoutTest": "2"})", false, 0, 1},
        {R"({"FTUEConfigABTest": 1.0, "StoreLayoutTest": null})", false, 0, 1},
        {R"({"FTUEConfigABTest": 9, "StoreLayoutTest": 2})", false, 0, 2},  // 9 refused, the case stays
        {R"({"FTUEConfigABTest": 2, "StoreLayoutTest": 2})", true, 0, 1},  // the override holds the cases
    };
    for (const Case& c : cases) {
        ABTestManager manager(catalogue);
        manager.Init();
        if (c.ignoreRemote) manager.SetIgnoreRemoteValues(true);
        QZABTestingExtensions::SetABTestsFromRemoteConfigData(manager, RemoteConfigData::Parse(c.json));
        EXPECT_EQ(manager.GetABTestCase(&k_first), c.first) << c.json;
        EXPECT_EQ(manager.GetABTestCase(&k_second), c.second) << c.json;
        manager.SetIgnoreRemoteValues(false);
    }
}

TEST_F(ABTestManagerTest, AnOverrideIsKeptAcrossTwoStartsAndSwitchingItOffLeavesNoKeys) {
    {
        ABTestManager manager(catalogue);
        manager.Init();
        manager.SetABTestCase(&k_first, 1);
        manager.SetIgnoreRemoteValues(true);
        manager.SetABTestCase(&k_second, 2);
    }
    // The first start in the boot's order (the tests before the preferences), the second after them.
    for (int start = 0; start < 2; ++start) {
        auto manager = Restart(start == 0);
        EXPECT_TRUE(manager->IgnoreRemoteValues()) << start;
        EXPECT_EQ(manager->GetABTestCase(&k_first), 1) << start;
        EXPECT_EQ(manager->GetABTestCase(&k_second), 2) << start;
        QZABTestingExtensions::SetABTestsFromRemoteConfigData(*manager, RemoteConfigData::Parse(R"({"FTUEConfigABTest": 2})"));
        EXPECT_EQ(manager->GetABTestCase(&k_first), 1) << start;
    }
    Restart(true)->SetIgnoreRemoteValues(false);
    auto manager = Restart(true);
    EXPECT_FALSE(manager->IgnoreRemoteValues());
    EXPECT_EQ(manager->GetABTestCase(&k_first), 0);
    EXPECT_EQ(manager->GetABTestCase(&k_second), 1);
    for (const char* key : {"IABTestManager.IgnoreRemoteValues", "IABTestManager.FTUEConfigABTest", "IABTestManager.StoreLayoutTest"}) {
        EXPECT_FALSE(QuarnPlayerPrefs::HasKey(key)) << key;
    }
}

TEST_F(ABTestManagerTest, ADuplicateIdentifierFailsInit) {
    std::vector<std::unique_ptr<ScriptableObjectABTest>> tests;
    tests.push_back(std::make_unique<ScriptableObjectABTest>("Twice"));
    tests.push_back(std::make_unique<ScriptableObjectABTest>("Twice"));
    ABTestManager manager(std::make_shared<ScriptableObjectABTestCatalogue>(std::move(tests)));
    EXPECT_THROW(manager.Init(), base::ArgumentException);
}

TEST_F(ABTestManagerTest, TheShippedCatalogueHoldsTheFirstRunTestAndABrokenOneIsRefused) {
    const auto shipped = ScriptableObjectABTestCatalogue::Load(std::string(PITLUNE_SOURCE_DIR) + "/data/client/ab_tests.json");
    ASSERT_FALSE(shipped.ABTests().empty());
    const IABTest& first = *shipped.ABTests()[0];
    EXPECT_EQ(first.Identifier().Name(), "FTUEConfigABTest");
    EXPECT_TRUE(first.IsKnownPossibleCase(first.DefaultCase()));

    const std::filesystem::path bad = world.DataFolder() / "ab_tests.json";
    for (const char* text : {"", "[]", R"({"abTests": [{"identifier": ""}]})", R"({"abTests": [{"identifier": "A", "possibleCases": ["0"]}]})",
                             R"({"abTests": [{"identifier": "A", "defaultCase": 1.5}]})"}) {
        std::ofstream(bad) << text;
        EXPECT_THROW((void)ScriptableObjectABTestCatalogue::Load(bad), base::FormatException) << text;
    }
    EXPECT_THROW((void)ScriptableObjectABTestCatalogue::Load(world.DataFolder() / "missing.json"), base::FormatException);
    std::ofstream(bad) << R"({"abTests": [{"identifier": "A"}]})";
    const auto defaults = ScriptableObjectABTestCatalogue::Load(bad);
    EXPECT_EQ(defaults.ABTests()[0]->DefaultCase(), 0);
    EXPECT_EQ(defaults.ABTests()[0]->PossibleCases(), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace pitlune
