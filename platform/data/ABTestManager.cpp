/*
 * Keeps the current case of each A/B test, restores it from the player preferences at start, and
 * tells registered callbacks when it changes. The catalogue supplies the tests, and the manager
 * finds them by name through a lookup that Init fills; until then queries give false or 0, and
 * callbacks registered through the manager are ignored. Changes made through the manager pass
 * SetABTestCase, which refuses unknown cases before the test itself notifies its callbacks. Cases
 * are written to the preferences only while remote values are ignored; otherwise a change lasts
 * until the next Init.
 */
#include "platform/data/ABTestManager.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "platform/data/IPlatformDataServices.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace pitlune {

namespace {

// The boot's first step initialises the tests before the platform wakes the player-preferences
// component, whose local store is none until then: the cases the override stored in the last run
// would read as their defaults. Until the component exists they are read from the local store as
// it lies on disk (a cloud store installs itself only when the component wakes, so there is no
// other place they can be). None once the component exists: it is read as every other value.
std::unique_ptr<const Prefs> ABTestManagerStoreOnDisk() {
    if (QuarnPlayerPrefs::Exists() && QuarnPlayerPrefs::LocalPrefs() != nullptr) return nullptr;
    return std::make_unique<const Prefs>(QuarnPlayerPrefs::k_sLocalPrefsName, false);
}

}  // namespace

ScriptableObjectABTest::ScriptableObjectABTest(std::string identifier, int32_t defaultCase, std::vector<int32_t> possibleCases)
    : m_identifier(std::move(identifier)), m_defaultCase(defaultCase), m_possibleCases(std::move(possibleCases)) {}

bool ScriptableObjectABTest::IsKnownPossibleCase(int32_t possibleCase) const {
    return std::find(m_possibleCases.begin(), m_possibleCases.end(), possibleCase) != m_possibleCases.end();
}

// An empty callback is ignored. One owner may register several times, and each registration is an
// entry of its own. The owner pointer is only compared, never followed.
void ScriptableObjectABTest::AddOnCaseChangedCallback(const void* owner, ABTestCaseChangedCallback onCaseChanged) {
    if (onCaseChanged) m_onValueChanged.emplace_back(owner, std::move(onCaseChanged));
}

void ScriptableObjectABTest::RemoveOnCaseChangedCallback(const void* owner) {
    // The latest registration of that owner goes, as a multicast removal drops its last match.
    for (auto it = m_onValueChanged.rbegin(); it != m_onValueChanged.rend(); ++it) {
        if (it->first == owner) {
            // A reverse iterator's base() lies one past the element it refers to, so it is
            // advanced first. With owners A, B, A, removing A finds index 2: it.base() is the end,
            // while std::next(it).base() is index 2. The erase invalidates the iterators, hence
            // the return straight after.
            m_onValueChanged.erase(std::next(it).base());
            return;
        }
    }
}

// Sets the case without notifying anyone and drops the callbacks, so whoever wants to hear of
// changes has to register again after each Init.
void ScriptableObjectABTest::Init(int32_t initialValue) {
    m_case = initialValue;
    m_onValueChanged.clear();
}

// The new case is stored before the callbacks run, so a callback that asks the test for its case
// gets the new one. Nothing here compares old and new; the manager filters out equal cases
// beforehand.
void ScriptableObjectABTest::SetCase(int32_t caseNumber) {
    const int32_t oldCase = m_case;
    m_case = caseNumber;
    // A copy, so a callback may remove itself or others while being called.
    const auto callbacks = m_onValueChanged;
    for (const auto& [owner, callback] : callbacks) callback(oldCase, caseNumber);
}

ScriptableObjectABTestCatalogue::ScriptableObjectABTestCatalogue(std::vector<std::unique_ptr<ScriptableObjectABTest>> abTests)
    : m_abTests(std::move(abTests)) {
    // The view holds plain pointers to tests the catalogue owns. They stay valid when the
    // catalogue is moved, as on return from Load, because the tests themselves do not move.
    for (const auto& test : m_abTests) m_view.push_back(test.get());
}

// Loads the whole catalogue or nothing: the first bad entry throws a FormatException that names
// the file.
ScriptableObjectABTestCatalogue ScriptableObjectABTestCatalogue::Load(const std::filesystem::path& file) {
    const auto fail = [&file](const std::string& why) {
        return base::FormatException("The A/B test catalogue " + file.string() + " " + why + ".");
    };
    const std::optional<std::string> text = base::ReadWholeFile(file);
    if (!text) throw fail("could not be read");
    // Parsing without exceptions turns malformed text into a value that is not an object, so the
    // next check rejects it along with a missing list.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("abTests") || !json["abTests"].is_array()) throw fail("has no \"abTests\" list");
    std::vector<std::unique_ptr<ScriptableObjectABTest>> tests;
    for (const auto& entry : json["abTests"]) {
        if (!entry.is_object() || !entry.contains("identifier") || !entry["identifier"].is_string() ||
            entry["identifier"].get<std::string>().empty()) {
            throw fail("has a test without an identifier");
        }
        int32_t defaultCase = 0;
        // A test that lists no cases has 0 and 1, which IsABTestEnabled reads as off and on.
        std::vector<int32_t> possibleCases{0, 1};
        if (entry.contains("defaultCase")) {
            if (!entry["defaultCase"].is_number_integer()) throw fail("has a non-integer default case");
            defaultCase = entry["defaultCase"].get<int32_t>();
        }
        if (entry.contains("possibleCases")) {
            if (!entry["possibleCases"].is_array()) throw fail("has possible cases that are not a list");
            // A given list replaces 0 and 1 and does not extend them. If it is empty,
            // SetABTestCase refuses any change of case for that test.
            possibleCases.clear();
            for (const auto& possible : entry["possibleCases"]) {
                if (!possible.is_number_integer()) throw fail("has a non-integer possible case");
                possibleCases.push_back(possible.get<int32_t>());
            }
        }
        // Two tests with the same identifier are accepted here; ABTestManager::Init is where a
        // duplicate throws.
        tests.push_back(std::make_unique<ScriptableObjectABTest>(entry["identifier"].get<std::string>(), defaultCase,
                                                                 std::move(possibleCases)));
    }
    return ScriptableObjectABTestCatalogue(std::move(tests));
}

// A null catalogue is replaced by an empty one, so the other methods can use m_abTestCatalogue
// without a check.
ABTestManager::ABTestManager(std::shared_ptr<IABTestCatalogue> abTestCatalogue)
    : m_abTestCatalogue(abTestCatalogue ? std::move(abTestCatalogue) : std::make_shared<ScriptableObjectABTestCatalogue>()) {}

std::vector<const IReadOnlyABTest*> ABTestManager::ABTests() const {
    const auto& tests = m_abTestCatalogue->ABTests();
    return {tests.begin(), tests.end()};
}

void ABTestManager::Init() {
    m_abTestLookup.clear();
    const std::unique_ptr<const Prefs> onDisk = ABTestManagerStoreOnDisk();
    // The override flag is read from the same place as the cases below, so that both come from the
    // same run.
    m_ignoreRemoteValues = onDisk ? onDisk->GetBool(k_ignoreRemoteValuesPrefsKey, false)
                                  : QuarnPlayerPrefs::GetBool(k_ignoreRemoteValuesPrefsKey, false, true);
    for (IABTest* test : m_abTestCatalogue->ABTests()) {
        const std::string& name = test->Identifier().Name();
        if (m_abTestLookup.count(name) > 0) {
            throw base::ArgumentException("An item with the same key has already been added. Key: " + name);
        }
        // The default case applies when nothing is stored under the test's key, as after the
        // override was turned off and the keys deleted.
        const int32_t value = onDisk ? onDisk->GetInt(CreateABTestPrefsKey(test->Identifier()), test->DefaultCase())
                                     : ReadABTestValueFromPrefs(*test);
        m_logger.Log(fmt::format("Initializing ABTest {0} with initial value {1}.", name, value));
        test->Init(value);
        // The lookup borrows the test, and the catalogue, which the manager shares in owning, has
        // to keep it alive.
        m_abTestLookup.emplace(name, test);
    }
    m_initialised = true;
}

// A null identifier and an unknown name both give null, so callers need a single check.
IABTest* ABTestManager::TryFindABTest(const IABTestIdentifier* identifier) const {
    if (identifier == nullptr) return nullptr;
    const auto found = m_abTestLookup.find(identifier->Name());
    return found == m_abTestLookup.end() ? nullptr : found->second;
}

bool ABTestManager::IsABTestEnabled(const IABTestIdentifier* abTestIdentifier) const {
    const IABTest* test = TryFindABTest(abTestIdentifier);
    return test != nullptr && test->Case() > 0;
}

// An unknown test gives 0, which a caller can't tell from a test whose case really is 0.
int32_t ABTestManager::GetABTestCase(const IABTestIdentifier* abTestIdentifier) const {
    const IABTest* test = TryFindABTest(abTestIdentifier);
    return test ? test->Case() : 0;
}

void ABTestManager::SetABTestCase(const IABTestIdentifier* abTestIdentifier, int32_t abTestCase) {
    IABTest* test = TryFindABTest(abTestIdentifier);
    // Worked out before the test is checked, so that the error below can be logged for a null
    // identifier too.
    const std::string name = abTestIdentifier ? abTestIdentifier->Name() : std::string("null");
    if (test == nullptr) {
        m_logger.LogError(fmt::format("Failed to find ABTest with identifier {0} when setting case {1}.", name, abTestCase));
        return;
    }
    const int32_t oldCase = test->Case();
    // Comes before the check of possible cases, so setting the current case again neither logs,
    // notifies nor saves.
    if (abTestCase == oldCase) return;
    if (!test->IsKnownPossibleCase(abTestCase)) {
        m_logger.LogError(fmt::format(
            "Found ABTest with identifier {0}, but attempting to set case {1} which is not a known possible case.", name, abTestCase));
        return;
    }
    m_logger.Log(fmt::format("Changing ABTest with identifier {0} from case {1} to {2}.", name, oldCase, abTestCase));
    // Has to precede the write, which stores whatever case the test holds at that moment.
    test->SetCase(abTestCase);
    if (m_ignoreRemoteValues) {
        WriteABTestValueToPrefs(*test);
        SaveLocalPrefs();
    }
}

void ABTestManager::AddOnCaseChangedCallback(const IABTestIdentifier* identifier, const void* owner,
                                             ABTestCaseChangedCallback callback) {
    // If the test is not found, the callback is dropped without a message.
    if (IABTest* test = TryFindABTest(identifier)) test->AddOnCaseChangedCallback(owner, std::move(callback));
}

void ABTestManager::RemoveOnCaseChangedCallback(const IABTestIdentifier* identifier, const void* owner) {
    if (IABTest* test = TryFindABTest(identifier)) test->RemoveOnCaseChangedCallback(owner);
}

void ABTestManager::SetIgnoreRemoteValues(bool value) {
    // The work is done even when the value does not change.
    m_ignoreRemoteValues = value;
    // Turning the override on stores the current case of each test, so the next start begins with
    // them. Turning it off deletes the flag and the stored cases, but the cases in memory stay
    // until they are changed or Init runs again.
    if (value) {
        QuarnPlayerPrefs::SetBool(k_ignoreRemoteValuesPrefsKey, true, true);
        for (const IABTest* test : m_abTestCatalogue->ABTests()) WriteABTestValueToPrefs(*test);
    } else {
        QuarnPlayerPrefs::DeleteKey(k_ignoreRemoteValuesPrefsKey, true);
        for (const IABTest* test : m_abTestCatalogue->ABTests()) DeleteABTestValueFromPrefs(*test);
    }
    // One save after the whole group of changes, not one for each key.
    SaveLocalPrefs();
}

std::string ABTestManager::CreateABTestPrefsKey(const IABTestIdentifier& identifier) {
    // Reading, writing, deleting and the early read from disk all build their key here. With a
    // different prefix or test name, cases stored earlier would no longer be found.
    return std::string(k_rootPrefsKey) + identifier.Name();
}

int32_t ABTestManager::ReadABTestValueFromPrefs(const IABTest& test) {
    return QuarnPlayerPrefs::GetInt(CreateABTestPrefsKey(test.Identifier()), test.DefaultCase(), true);
}

void ABTestManager::WriteABTestValueToPrefs(const IABTest& test) {
    QuarnPlayerPrefs::SetInt(CreateABTestPrefsKey(test.Identifier()), test.Case(), true);
}

void ABTestManager::DeleteABTestValueFromPrefs(const IABTest& test) {
    QuarnPlayerPrefs::DeleteKey(CreateABTestPrefsKey(test.Identifier()), true);
}

void ABTestManager::SaveLocalPrefs() {
    // Without a local store there is nothing to save, and the call does nothing.
    if (Prefs* prefs = QuarnPlayerPrefs::LocalPrefs()) prefs->Save(false);
}

void QZABTestingExtensions::SetABTestsFromRemoteConfigManager(IABTestManager& abTestManager,
                                                             const IRemoteConfigManager* remoteConfig) {
    // Until a fetch has completed the tests keep the cases they have, so calling this too early
    // changes nothing and it has to be called again later.
    if (remoteConfig == nullptr || !remoteConfig->IsFetchComplete()) return;
    SetABTestsFromRemoteConfigData(abTestManager, remoteConfig->FetchedData());
}

}  // namespace pitlune
