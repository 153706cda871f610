/*
 * Checks that the backend address comes from an environment variable when that holds text, and
 * from the built-in default otherwise.
 */
#include "sim/race/BackendSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using pitlune::BackendSettings;

TEST(BackendSettingsTest, TheEnvironmentOverridesTheBuiltInAddressWhenNotEmpty) {
    struct Case {
        const char* value;  // nullptr: unset
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "http://game-backend:3000"},
        {"", "http://game-backend:3000"},
        {"https://staging.example:8443", "https://staging.example:8443"},
    };
    for (const Case& test : cases) {
        if (test.value) {
            // The final 1 lets setenv replace the value the previous case left behind.
            setenv(BackendSettings::k_clusterUrlVariable, test.value, 1);
        } else {
            unsetenv(BackendSettings::k_clusterUrlVariable);
        }
        EXPECT_EQ(BackendSettings::DefaultClusterUrl(), test.expected);
    }
    // The environment belongs to the whole process, so the last case's address would otherwise
    // reach later tests.
    unsetenv(BackendSettings::k_clusterUrlVariable);
}

}  // namespace
