// The test binaries' watch over analytics: every event, user update and data-platform object a
// recording provider keeps is searched, as its JSON text, for the secrets the fixtures issued
// (testing/backend's IssuedSecrets); a payload that holds one fails the running test. Linking
// pitlune_issued_secret_provider_watch into a test binary installs it before the first test.

#include <gtest/gtest.h>

#include "analytics/QuarnAnalytics.h"
#include "testing/backend/IssuedSecrets.h"

namespace Quarn::Analytics::test {

namespace {

void InspectPayload(const char* provider, const std::string& eventName, const EventParameters& payload) {
    const std::string text = eventName + " " + payload.dump(-1, ' ', false, EventParameters::error_handler_t::replace);
    if (const auto secret = pitlune::testing::IssuedSecrets::FoundIn(text)) {
        ADD_FAILURE() << "the " << provider << " provider was given a secret the fixtures issued (" << *secret
                      << "): " << text;
    }
}

class InstallProviderWatch final : public ::testing::Environment {
public:
    void SetUp() override { NamedRecordingProvider::SetInspector(InspectPayload); }
    void TearDown() override { NamedRecordingProvider::SetInspector({}); }
};

[[maybe_unused]] ::testing::Environment* const k_installed = ::testing::AddGlobalTestEnvironment(new InstallProviderWatch);

}  // namespace

}  // namespace Quarn::Analytics::test
