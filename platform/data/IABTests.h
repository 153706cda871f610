#pragma once
// Interface header: the game's client-side experiments as the features see them (ABTestManager.h builds them).
// An experiment has an identifier, a default case and its possible cases; at run time one
// current case (an integer) that the remote configuration assigns and a local override can
// freeze. Features read the case or register to be told when it changes (old case, new case).

#include "backend/remote_config/RemoteConfigData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

class IRemoteConfigManager;

// Two identifiers name the same test when their names are equal (ordinal comparison).
class IABTestIdentifier {
public:
    virtual ~IABTestIdentifier() = default;
    virtual const std::string& Name() const = 0;
};

// A test named by a plain string, for lookups by name.
class ABTestName final : public IABTestIdentifier {
public:
    explicit ABTestName(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const override { return m_name; }

private:
    std::string m_name;
};

// Called with the old case, then the new case.
using ABTestCaseChangedCallback = std::function<void(int32_t oldCase, int32_t newCase)>;

class IReadOnlyABTest {
public:
    virtual ~IReadOnlyABTest() = default;
    virtual const IABTestIdentifier& Identifier() const = 0;
    virtual int32_t DefaultCase() const = 0;
    virtual int32_t Case() const = 0;
    virtual const std::vector<int32_t>& PossibleCases() const = 0;
    virtual bool IsKnownPossibleCase(int32_t possibleCase) const = 0;
    // Callbacks are told apart by their owner: a removal drops one registration of that owner.
    virtual void AddOnCaseChangedCallback(const void* owner, ABTestCaseChangedCallback onCaseChanged) = 0;
    virtual void RemoveOnCaseChangedCallback(const void* owner) = 0;
};

class IABTest : public IReadOnlyABTest {
public:
    // Sets the current case and drops every case-changed callback registered before.
    virtual void Init(int32_t initialValue) = 0;
    // Stores the case, then calls the callbacks with (old case, new case).
    virtual void SetCase(int32_t caseNumber) = 0;
};

class IABTestCatalogue {
public:
    virtual ~IABTestCatalogue() = default;
    virtual const std::vector<IABTest*>& ABTests() const = 0;
};

// The registry of the game's experiments. The operations beyond Init answer as for an empty
// registry unless overridden, so a stand-in that only records Init stays valid.
class IABTestManager {
public:
    virtual ~IABTestManager() = default;
    virtual bool IgnoreRemoteValues() const { return false; }
    virtual void SetIgnoreRemoteValues(bool value) { (void)value; }
    virtual std::vector<const IReadOnlyABTest*> ABTests() const { return {}; }
    virtual void Init() = 0;
    // True when the test is registered and its current case is greater than 0.
    virtual bool IsABTestEnabled(const IABTestIdentifier* abTestIdentifier) const {
        (void)abTestIdentifier;
        return false;
    }
    // The current case; 0 for an unregistered or null identifier.
    virtual int32_t GetABTestCase(const IABTestIdentifier* abTestIdentifier) const {
        (void)abTestIdentifier;
        return 0;
    }
    virtual void SetABTestCase(const IABTestIdentifier* abTestIdentifier, int32_t abTestCase) {
        (void)abTestIdentifier;
        (void)abTestCase;
    }
    // An unregistered identifier is ignored without a message.
    virtual void AddOnCaseChangedCallback(const IABTestIdentifier* identifier, const void* owner,
                                          ABTestCaseChangedCallback callback) {
        (void)identifier;
        (void)owner;
        (void)callback;
    }
    virtual void RemoveOnCaseChangedCallback(const IABTestIdentifier* identifier, const void* owner) {
        (void)identifier;
        (void)owner;
    }
};

// Applying the remote configuration's cases to the registry.
struct QZABTestingExtensions {
    // Unless the override is on, each test, in catalogue order, takes the integer stored under
    // its name; a test the data omits, or gives as anything but an integer, takes its default case.
    // Inline, so the game's layer applies the cases through the interface alone.
    static void SetABTestsFromRemoteConfigData(IABTestManager& abTestManager, const RemoteConfigData& data) {
        if (abTestManager.IgnoreRemoteValues()) return;
        for (const IReadOnlyABTest* test : abTestManager.ABTests()) {
            const IABTestIdentifier& identifier = test->Identifier();
            abTestManager.SetABTestCase(&identifier, data.GetInt(identifier.Name(), test->DefaultCase()));
        }
    }
    // The same with the manager's fetched data once its fetch is complete; otherwise nothing.
    static void SetABTestsFromRemoteConfigManager(IABTestManager& abTestManager, const IRemoteConfigManager* remoteConfig);
};

}  // namespace pitlune
