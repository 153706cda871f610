#pragma once
// The authored A/B tests, their catalogue (data/client's "ab_tests.json") and the registry
// the game reaches through IABTestManager. While the override flag is on, the cases are kept
// in the player preferences (cloud store when available) so the next start restores them.

#include "platform/data/IABTests.h"

#include "app/core/QZLogger.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// One authored test: it is its own identifier.
class ScriptableObjectABTest final : public IABTest, public IABTestIdentifier {
public:
    ScriptableObjectABTest(std::string identifier, int32_t defaultCase = 0, std::vector<int32_t> possibleCases = {0, 1});

    const std::string& Name() const override { return m_identifier; }
    const IABTestIdentifier& Identifier() const override { return *this; }
    int32_t DefaultCase() const override { return m_defaultCase; }
    int32_t Case() const override { return m_case; }
    const std::vector<int32_t>& PossibleCases() const override { return m_possibleCases; }
    bool IsKnownPossibleCase(int32_t possibleCase) const override;
    void AddOnCaseChangedCallback(const void* owner, ABTestCaseChangedCallback onCaseChanged) override;
    void RemoveOnCaseChangedCallback(const void* owner) override;
    void Init(int32_t initialValue) override;
    void SetCase(int32_t caseNumber) override;

private:
    std::string m_identifier;
    int32_t m_defaultCase;
    std::vector<int32_t> m_possibleCases;
    int32_t m_case = 0;
    std::vector<std::pair<const void*, ABTestCaseChangedCallback>> m_onValueChanged;
};

// The authored tests in authored order.
class ScriptableObjectABTestCatalogue final : public IABTestCatalogue {
public:
    static constexpr std::string_view k_fileName = "ab_tests.json";

    explicit ScriptableObjectABTestCatalogue(std::vector<std::unique_ptr<ScriptableObjectABTest>> abTests = {});
    // Reads {"abTests": [{"identifier", "defaultCase", "possibleCases"}...]}; a file that is
    // missing or does not read so raises base::FormatException naming the file.
    static ScriptableObjectABTestCatalogue Load(const std::filesystem::path& file);

    const std::vector<IABTest*>& ABTests() const override { return m_view; }

private:
    std::vector<std::unique_ptr<ScriptableObjectABTest>> m_abTests;
    std::vector<IABTest*> m_view;
};

class ABTestManager final : public IABTestManager {
public:
    static constexpr std::string_view k_logSectionName = "IABTestManager";
    static constexpr std::string_view k_rootPrefsKey = "IABTestManager.";
    static constexpr std::string_view k_ignoreRemoteValuesPrefsKey = "IABTestManager.IgnoreRemoteValues";

    // An empty catalogue when none is given.
    explicit ABTestManager(std::shared_ptr<IABTestCatalogue> abTestCatalogue = nullptr);

    bool IgnoreRemoteValues() const override { return m_ignoreRemoteValues; }
    void SetIgnoreRemoteValues(bool value) override;
    std::vector<const IReadOnlyABTest*> ABTests() const override;
    // Loads every test's stored case (its default when none); a second test with an
    // identifier already registered raises base::ArgumentException.
    void Init() override;
    bool IsInitialised() const { return m_initialised; }
    bool IsABTestEnabled(const IABTestIdentifier* abTestIdentifier) const override;
    int32_t GetABTestCase(const IABTestIdentifier* abTestIdentifier) const override;
    void SetABTestCase(const IABTestIdentifier* abTestIdentifier, int32_t abTestCase) override;
    void AddOnCaseChangedCallback(const IABTestIdentifier* identifier, const void* owner,
                                  ABTestCaseChangedCallback callback) override;
    void RemoveOnCaseChangedCallback(const IABTestIdentifier* identifier, const void* owner) override;

private:
    IABTest* TryFindABTest(const IABTestIdentifier* identifier) const;
    static std::string CreateABTestPrefsKey(const IABTestIdentifier& identifier);
    static int32_t ReadABTestValueFromPrefs(const IABTest& test);
    static void WriteABTestValueToPrefs(const IABTest& test);
    static void DeleteABTestValueFromPrefs(const IABTest& test);
    static void SaveLocalPrefs();

    QZLogger m_logger{std::string(k_logSectionName)};
    std::shared_ptr<IABTestCatalogue> m_abTestCatalogue;
    std::map<std::string, IABTest*, std::less<>> m_abTestLookup;
    bool m_ignoreRemoteValues = false;
    bool m_initialised = false;
};

}  // namespace pitlune
